#include "common/exit_status.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace arven::tools {

int told(const char* program, int status, const std::string& message) {
  std::cerr << program << ": " << message
            << (message.empty() || message.back() != '\n' ? "\n" : "");
  return status;
}

Failure failure(int status, std::string message) { return {status, std::move(message)}; }

int ended(const char* program, const Ended& command) {
  const int status =
      command.why() ? told(program, command.status(), *command.why()) : command.status();
  // std::cout shares standard output's buffer (it is synchronised with stdio): what is still
  // there goes out now, and a failure of any earlier write is remembered by the stream.
  errno = 0;
  const bool cout = static_cast<bool>(std::cout.flush());
  const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) || !cout;
  if (!lost || (status != kExitOk && status != kExitNotMet)) return status;
  const int why = errno;
  return told(program, kExitOutput,
              std::string("cannot write to standard output") +
                  (why ? std::string(": ") + std::strerror(why) : std::string()));
}

}  // namespace arven::tools
