#include "console/channels_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace arven {

namespace {

// Writes beyond this size go out at once instead of collecting in memory.
constexpr std::size_t kFlushSize = 1 << 16;
// Nothing the program reads comes near this; a device that never ends (/dev/zero) stops here.
constexpr std::size_t kReadLimit = std::size_t{16} << 20;

std::string reason(int err) { return std::strerror(err); }

// The directory part of a name, "." when it has none.
std::string directoryOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Writes everything, or returns the errno of the first failure. Neither a pipe whose reader went
// away (SIGPIPE) nor a file-size limit (SIGXFSZ) may end the program: both signals are held back
// while writing, so the write reports EPIPE or EFBIG instead, and a signal it raised is taken.
int writeAll(int fd, const char* data, std::size_t size) {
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
  }
  if (err == EPIPE || err == EFBIG) {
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

// Makes a rename durable; the data itself was synced before the rename.
void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string temporaryNameFor(const std::string& name) {
  const auto slash = name.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // Hidden, so the listing of design files never shows a file left by a power cut.
  return dir + "." + base + ".tmp";
}

bool OutputFile::fail(int err) {
  error_ = reason(err);
  abandon();
  return false;
}

bool OutputFile::open(const std::string& name) {
  abandon();
  error_.clear();
  writeErrno_ = 0;
  if (name.empty()) return fail(ENOENT);

  target_ = name;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      // A device (the parallel port) or a FIFO: written directly. Not blocking in open, so a FIFO
      // without a reader fails at once instead of hanging the program.
      fd_ = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd_ < 0) return fail(errno);
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      return true;
    }
    // Opened for writing now, through a symbolic link as the shell would: a file the user may
    // not write is refused before anything is written (a rename would need only the directory's
    // permission), and the same inode is overwritten later, so its links and owner stay.
    targetFd_ = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (targetFd_ < 0) return fail(errno);
    struct stat opened {};
    if (::fstat(targetFd_, &opened) != 0) return fail(errno);
    if (!S_ISREG(opened.st_mode)) return fail(EEXIST);  // swapped for something else meanwhile
    // The temporary copy goes beside the file a symbolic link points at.
    struct stat lst {};
    if (::lstat(name.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
      if (char* real = ::realpath(name.c_str(), nullptr)) {
        target_ = real;
        std::free(real);
      }
    }
  } else if (errno != ENOENT) {
    return fail(errno);
  } else if (name.rfind("/dev/", 0) == 0) {
    // A missing device (no parallel port on this machine) is not made into a file.
    return fail(ENOENT);
  }

  const std::string temp = temporaryNameFor(target_);
  // Read back by commit() when it is copied into an existing file; private until then.
  const mode_t tempMode = targetFd_ >= 0 ? 0600 : 0666;
  fd_ = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, tempMode);
  if (fd_ < 0) return fail(errno);  // temp_ still empty: nothing of ours to remove
  temp_ = temp;
  return true;
}

bool OutputFile::flush() {
  if (buffer_.empty() || writeErrno_) return writeErrno_ == 0;
  writeErrno_ = writeAll(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
  return writeErrno_ == 0;
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0 || writeErrno_) return;
  buffer_.append(bytes);
  // A device gets each line as it is finished: a printer prints while the report is written,
  // and a port that fails is found out before the report says it is done.
  if (buffer_.size() >= kFlushSize || (temp_.empty() && buffer_.find('\n') != std::string::npos))
    flush();
}

std::string OutputFile::writeError() const {
  return writeErrno_ ? reason(writeErrno_) : std::string();
}

namespace {

// Copies the finished temporary file over the start of the existing file and cuts it to length.
// Not atomic: the file is partly new until the copy is done, so the complete temporary copy is
// only removed after the file is synced. The room a longer file needs is claimed first, so a
// full disk or a size limit refuses the copy before any old byte is overwritten.
int copyInPlace(int from, int to) {
  struct stat src {};
  if (::fstat(from, &src) != 0) return errno;
  if (src.st_size > 0 && ::fallocate(to, FALLOC_FL_KEEP_SIZE, 0, src.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return errno;
  }
  if (::lseek(from, 0, SEEK_SET) != 0) return errno;
  off_t size = 0;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    if (const int err = writeAll(to, chunk, static_cast<std::size_t>(n))) return err;
    size += n;
  }
  if (::ftruncate(to, size) != 0) return errno;
  if (::fsync(to) != 0) return errno;
  return 0;
}

}  // namespace

bool OutputFile::commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = reason(EBADF);
    return false;
  }
  if (!flush()) return fail(writeErrno_);
  if (!temp_.empty() && ::fsync(fd_) != 0) return fail(errno);
  if (targetFd_ >= 0) {
    if (const int err = copyInPlace(fd_, targetFd_)) return fail(err);
    const int target = targetFd_;
    targetFd_ = -1;
    if (::close(target) != 0) return fail(errno);
    abandon();  // the temporary copy has served
    return true;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno);
  if (temp_.empty()) return true;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
  temp_.clear();
  syncDirectory(directoryOf(target_));
  return true;
}

void OutputFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  if (targetFd_ >= 0) ::close(targetFd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
  fd_ = -1;
  targetFd_ = -1;
  temp_.clear();
  buffer_.clear();
}

bool readWholeFile(const std::string& name, std::string& text, std::string& error) {
  text.clear();
  if (name.empty()) {
    error = reason(ENOENT);
    return false;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = reason(errno);
    return false;
  }
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  char chunk[8192];
  while (!err) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno == EAGAIN ? 0 : errno;  // a FIFO with nothing waiting: read what there is
      break;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > kReadLimit) err = EFBIG;
  }
  ::close(fd);
  if (err) {
    text.clear();
    error = reason(err);
    return false;
  }
  return true;
}

}  // namespace arven
