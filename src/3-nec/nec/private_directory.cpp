#include "nec/private_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace arven::nec {

namespace {

constexpr char kPrefix[] = "arven-analyze.";
constexpr std::size_t kRandomLength = 6;  // mkdtemp's XXXXXX

bool privateName(const char* name) {
  const std::size_t prefix = sizeof kPrefix - 1;
  return std::strlen(name) == prefix + kRandomLength && std::strncmp(name, kPrefix, prefix) == 0;
}

bool empty(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_empty(dir, ec) || ec;
}

}  // namespace

void removeAbandonedPrivateDirectories(const std::filesystem::path& base) {
  DIR* listing = ::opendir(base.c_str());
  if (!listing) return;
  while (const dirent* e = ::readdir(listing)) {
    if (!privateName(e->d_name)) continue;
    const std::filesystem::path dir = base / e->d_name;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Its owner locks it before putting anything in it: one that is locked is in use, and an
    // empty one may be a moment old, not yet locked.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        !empty(dir)) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
    ::close(fd);
  }
  ::closedir(listing);
}

PrivateDirectory::PrivateDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  removeAbandonedPrivateDirectories(base);
  std::string pattern = base + "/" + kPrefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  lock_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A sweep looking at it this moment lets go at once: the wait is short and bounded by it.
  while (lock_ >= 0 && ::flock(lock_, LOCK_EX) != 0 && errno == EINTR) {
  }
  if (lock_ < 0) {
    ::rmdir(pattern.c_str());
    return;
  }
  path_ = pattern;
}

PrivateDirectory::~PrivateDirectory() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace arven::nec
