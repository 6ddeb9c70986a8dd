#include "report/parallel_port.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace arven {

bool openParallelPort(Channels& channels, int channel, const std::string& path,
                      std::string& error) {
  channels.closeChannel(channel);
  // A device name that is not there is a missing port. Opening it like a file would create a
  // plain file of that name in /dev and report success with nothing printed.
  struct stat st {};
  if (path.rfind("/dev/", 0) == 0 && ::stat(path.c_str(), &st) != 0) {
    error = "LPT1 (" + path + "): " + std::strerror(errno);
    return false;
  }
  if (!channels.openForOutput(channel, path)) {
    const std::string reason = channels.lastError(channel);
    error = "LPT1 (" + path + "): " + (reason.empty() ? std::string("cannot be opened") : reason);
    return false;
  }
  return true;
}

}  // namespace arven
