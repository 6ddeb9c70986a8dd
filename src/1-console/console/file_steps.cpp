#include "console/file_steps.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

int descriptorNamed(const std::string& name) {
  if (name == "/dev/stdin") return 0;
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    int fd = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9' || fd > 100000000) return -1;
      fd = fd * 10 + (name[i] - '0');
    }
    return fd;
  }
  return -1;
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

int identityOf(const std::string& name, FileIdentity& id) {
  if (const int fd = descriptorNamed(name); fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    id = {st.st_dev, st.st_ino, {}};
    return 0;
  }
  std::string target;
  if (const int err = finalTarget(name, target)) return err;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    id = {st.st_dev, st.st_ino, {}};
    return 0;
  }
  if (errno != ENOENT) return errno;
  if (::stat(directoryOf(target).c_str(), &st) != 0) return errno;
  const auto slash = target.rfind('/');
  id = {st.st_dev, st.st_ino, slash == std::string::npos ? target : target.substr(slash + 1)};
  return 0;
}

namespace {

bool terminationPending() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP})
    if (sigismember(&pending, sig) == 1) return true;
  return false;
}

}  // namespace

int lockWithin(int fd, std::chrono::milliseconds limit, int operation) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  std::chrono::nanoseconds pause = std::chrono::milliseconds(2);
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    // A signal the program holds back to end cleanly ends the wait at once; one it catches
    // ends the sleep, and is acted on by the program when the write has ended.
    if (terminationPending()) return EINTR;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return ETIME;
    // The holder is another program: waited for in growing steps, not spun on.
    const auto step = std::min<Clock::duration>(pause, left);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(step);
    const timespec sleep{static_cast<time_t>(seconds.count()),
                         static_cast<long>((step - seconds).count())};
    ::nanosleep(&sleep, nullptr);
    pause = std::min<std::chrono::nanoseconds>(pause * 2, std::chrono::milliseconds(100));
  }
}

std::string lockHolder(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "another program";
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return "another program";
  long holder = 0;
  char line[256];
  while (holder == 0 && std::fgets(line, sizeof line, locks)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiting lock's line has "->".
    char kind[16], mode[16], access[16], file[64];
    long pid = 0;
    if (std::strstr(line, "->") ||
        std::sscanf(line, "%*s %15s %15s %15s %ld %63s", kind, mode, access, &pid, file) != 5)
      continue;
    if (std::strcmp(kind, "FLOCK") == 0 && std::strcmp(file, wanted) == 0 && pid != ::getpid())
      holder = pid;
  }
  std::fclose(locks);
  if (holder <= 0) return "another program";
  std::string name;
  if (FILE* comm = std::fopen(("/proc/" + std::to_string(holder) + "/comm").c_str(), "re")) {
    char text[64] = {};
    if (std::fgets(text, sizeof text, comm)) name = text;
    std::fclose(comm);
  }
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return (name.empty() ? std::string("a program") : name) + " (process " + std::to_string(holder) +
         ")";
}

namespace {

constexpr char kHiddenPrefix[] = ".arven-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr std::size_t kRandomDigits = 12;

bool isTemporaryName(const char* name) {
  const std::size_t prefix = sizeof kHiddenPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  if (std::strlen(name) != prefix + kRandomDigits + suffix) return false;
  if (std::strncmp(name, kHiddenPrefix, prefix) != 0) return false;
  if (std::strcmp(name + prefix + kRandomDigits, kTemporarySuffix) != 0) return false;
  return std::all_of(name + prefix, name + prefix + kRandomDigits,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Whether the name in dirFd still names the file open as fd.
bool stillNamed(int dirFd, const char* name, int fd) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

void removeStaleTemporaries(const std::string& dir) {
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return;
  const int dirFd = ::dirfd(listing);
  while (const dirent* e = ::readdir(listing)) {
    if (!isTemporaryName(e->d_name)) continue;
    const UniqueFd fd(
        ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer is still at work
    if (stillNamed(dirFd, e->d_name, fd.get())) ::unlinkat(dirFd, e->d_name, 0);
  }
  ::closedir(listing);
}

std::string randomDigits() {
  unsigned char random[kRandomDigits / 2] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto mixed = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                       static_cast<unsigned long long>(::clock());
    for (std::size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(mixed >> (8 * i));
  }
  char hex[kRandomDigits + 1];
  for (std::size_t i = 0; i < sizeof random; ++i)
    std::snprintf(hex + 2 * i, 3, "%02x", static_cast<unsigned>(random[i]));
  return hex;
}

namespace {

// A hidden name of fixed length that no legal name's length can push past the limit.
std::string freshName(const std::string& dir) {
  return (dir == "/" ? std::string() : dir) + "/" + kHiddenPrefix + randomDigits() +
         kTemporarySuffix;
}

constexpr int kNameTries = 100;

// Locks a hidden file just made under name: false when a sweep of leftovers took it first (it
// then goes, and another name is tried).
bool holdFresh(int fd, const std::string& name) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  return stillNamed(AT_FDCWD, name.c_str(), fd);
}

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
    // Locked before it gets a name, so a sweep of leftovers never sees it free.
    if (::flock(nameless, LOCK_EX | LOCK_NB) != 0) return errno;
    return 0;
  }
  // Any failure of a nameless file is tried again with a name: file systems without them answer
  // in several ways (EOPNOTSUPP, EISDIR, EINVAL, and EPERM in a removed directory), and a real
  // obstacle gives the named file's own, plainer reason.
  for (int i = 0; i < kNameTries; ++i) {
    const std::string name = freshName(dir);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      UniqueFd made(fd);
      if (!holdFresh(fd, name)) continue;
      temp.fd = std::move(made);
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

int linkUnderFreshName(const std::string& existing, std::string& name, UniqueFd& lock,
                       std::chrono::milliseconds wait, std::string& heldBy,
                       const std::string& given) {
  std::string holder;
  for (int i = 0; i < kNameTries; ++i) {
    const std::string fresh = given.empty() ? freshName(directoryOf(existing)) : given;
    if (::link(existing.c_str(), fresh.c_str()) != 0) {
      if (errno != EEXIST || !given.empty()) return errno;
      continue;
    }
    // Held through a descriptor of its own; a file the user may only write is opened so.
    int fd = ::open(fresh.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      fd = ::open(fresh.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      ::unlink(fresh.c_str());
      return err;
    }
    UniqueFd held(fd);
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
      // Held by a sweep of leftovers for a moment, or by the writer that put this file in place
      // and has not finished its set: its turn is waited for, and it is named.
      holder = lockHolder(fd);
      if (const int err = lockWithin(fd, wait, LOCK_SH)) {
        ::unlink(fresh.c_str());
        heldBy = holder;
        return err;
      }
    }
    if (!stillNamed(AT_FDCWD, fresh.c_str(), fd)) {
      holder.clear();  // it was a sweep, which removed the name first
      continue;
    }
    lock = std::move(held);
    name = fresh;
    heldBy = holder;
    return 0;
  }
  return EEXIST;
}

bool noHardLinks(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS || err == EMLINK;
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

int syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;  // the rename itself went through the same path
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (err == EINVAL || err == ENOTSUP || err == EROFS || err == EBADF) err = 0;
  return err;
}

}  // namespace arven::file_steps
