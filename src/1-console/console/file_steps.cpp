#include "console/file_steps.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

namespace arven::file_steps {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::string directoryOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

int finalTarget(const std::string& name, std::string& target) {
  std::string path = name;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      target = path;  // nothing there yet (a missing directory fails when the file is made)
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      return 0;
    }
    if (hops >= 40) return ELOOP;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) return ENOENT;
    const auto slash = path.rfind('/');
    path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
}

namespace {

// A hidden name of fixed length that no legal name's length can push past the limit.
std::string freshName(const std::string& dir) {
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto mixed = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                       static_cast<unsigned long long>(::clock());
    for (std::size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(mixed >> (8 * i));
  }
  char hex[13];
  for (std::size_t i = 0; i < sizeof random; ++i)
    std::snprintf(hex + 2 * i, 3, "%02x", static_cast<unsigned>(random[i]));
  return (dir == "/" ? std::string() : dir) + "/.arven-" + hex + ".tmp";
}

constexpr int kNameTries = 100;

}  // namespace

Temporary::~Temporary() {
  if (!name.empty()) ::unlink(name.c_str());
}

int makeTemporary(const std::string& dir, mode_t mode, Temporary& temp) {
  temp.dir = dir;
  temp.name.clear();
  // A nameless file is given its name through /proc (linkat with AT_EMPTY_PATH needs a
  // privilege): without /proc it could never be put in place.
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  const int nameless = canName ? ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
  if (nameless >= 0) {
    temp.fd.reset(nameless);
    return 0;
  }
  // Any failure of a nameless file is tried again with a name: file systems without them answer
  // in several ways (EOPNOTSUPP, EISDIR, EINVAL, and EPERM in a removed directory), and a real
  // obstacle gives the named file's own, plainer reason.
  for (int i = 0; i < kNameTries; ++i) {
    const std::string name = freshName(dir);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      temp.fd.reset(fd);
      temp.name = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int nameTemporary(Temporary& temp) {
  if (!temp.name.empty()) return 0;
  const std::string self = "/proc/self/fd/" + std::to_string(temp.fd.get());
  for (int i = 0; i < kNameTries; ++i) {
    const std::string name = freshName(temp.dir);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(temp.fd.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
      temp.name = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int renameTemporary(Temporary& temp, const std::string& name) {
  if (const int err = nameTemporary(temp)) return err;
  if (::rename(temp.name.c_str(), name.c_str()) != 0) return errno;
  temp.name.clear();
  return 0;
}

int linkUnderFreshName(const std::string& existing, std::string& name) {
  for (int i = 0; i < kNameTries; ++i) {
    const std::string fresh = freshName(directoryOf(existing));
    if (::link(existing.c_str(), fresh.c_str()) == 0) {
      name = fresh;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int copyMetadata(int from, int to, const struct stat& st) {
  struct stat now {};
  if (::fstat(to, &now) != 0) return errno;
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
      ::fchown(to, st.st_uid, st.st_gid) != 0)
    return errno;
  const ssize_t listSize = ::flistxattr(from, nullptr, 0);
  if (listSize < 0 && errno != ENOTSUP) return errno;
  if (listSize > 0) {
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got < 0) return errno;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const char* attr = names.data() + at;
      at += std::char_traits<char>::length(attr) + 1;
      const ssize_t size = ::fgetxattr(from, attr, nullptr, 0);
      if (size < 0) return errno;
      std::vector<char> value(static_cast<std::size_t>(size));
      const ssize_t read = ::fgetxattr(from, attr, value.data(), value.size());
      if (read < 0) return errno;
      if (::fsetxattr(to, attr, value.data(), static_cast<std::size_t>(read), 0) != 0) return errno;
    }
  }
  if (::fchmod(to, st.st_mode & 07777) != 0) return errno;
  return 0;
}

int writeAll(int fd, const char* data, std::size_t size, std::size_t* written) {
  sigset_t held, old;
  sigemptyset(&held);
  sigaddset(&held, SIGPIPE);
  sigaddset(&held, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &held, &old);
  int err = 0;
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    if (written) *written += static_cast<std::size_t>(n);
  }
  if (err == EPIPE || err == EFBIG) {
    // The signal the failed write raised is taken here, unless it was held already.
    sigset_t pending;
    sigpending(&pending);
    for (const int sig : {SIGPIPE, SIGXFSZ}) {
      if (sigismember(&old, sig) || !sigismember(&pending, sig)) continue;
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, sig);
      const timespec now{0, 0};
      sigtimedwait(&one, nullptr, &now);
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return err;
}

int writeAllAt(int fd, std::string_view bytes, off_t offset) {
  if (::lseek(fd, offset, SEEK_SET) != offset) return errno;
  return writeAll(fd, bytes.data(), bytes.size());
}

int readAllAt(int fd, std::string& bytes) {
  bytes.clear();
  char chunk[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    bytes.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
}

void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace arven::file_steps
