#include "console/channels_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/file_writer_journal.hpp"

namespace arven {

using file_steps::Temporary;

namespace {

// Writes beyond this size go out at once instead of collecting in memory.
constexpr std::size_t kFlushSize = 1 << 16;
// Nothing the program reads comes near this; a device that never ends (/dev/zero) stops here.
constexpr std::size_t kReadLimit = std::size_t{16} << 20;

std::string reason(int err) { return std::strerror(err); }

int makeDirectories(const std::string& dir) {
  if (dir.empty()) return ENOENT;
  for (std::size_t at = 1; at <= dir.size(); ++at) {
    if (at != dir.size() && dir[at] != '/') continue;
    if (::mkdir(dir.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

bool sameContent(int fd, const std::string& path) {
  std::string here, there;
  const file_steps::UniqueFd other(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return other && file_steps::readAllAt(fd, here) == 0 &&
         file_steps::readAllAt(other.get(), there) == 0 && here == there;
}

// A backup an earlier save left (it was cut short): its name, unless the file holds exactly its
// bytes, in which case it is removed (nothing is lost with it).
std::string leftoverBackup(int fd, const std::string& target, const struct stat& file) {
  for (const std::string& path :
       {backupNameBeside(target, file), backupNameInStateDirectory(target, file)}) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) continue;
    if (sameContent(fd, path)) {
      ::unlink(path.c_str());
      continue;
    }
    return path;
  }
  return {};
}

std::string cutShortReason(const std::string& backup) {
  return "an earlier save of it did not end cleanly; its old version is kept whole in " + backup;
}

// Gives the only old version of a file a name no sweep of leftovers takes: renamed, or where
// even that fails, linked or copied there (the hidden name it had is lost with the run's lock).
bool keepOutOfSweep(const std::string& aside, const std::string& kept) {
  if (::rename(aside.c_str(), kept.c_str()) == 0) return true;
  if (::link(aside.c_str(), kept.c_str()) == 0) {
    ::unlink(aside.c_str());
    return true;
  }
  const file_steps::UniqueFd from(::open(aside.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  std::string bytes;
  if (!from || file_steps::readAllAt(from.get(), bytes) != 0) return false;
  const file_steps::UniqueFd to(
      ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  struct stat st {};
  if (!to || file_steps::writeAll(to.get(), bytes.data(), bytes.size()) != 0 ||
      ::fstat(from.get(), &st) != 0 || file_steps::copyMetadata(from.get(), to.get(), st) != 0 ||
      ::fsync(to.get()) != 0) {
    ::unlink(kept.c_str());
    return false;
  }
  ::unlink(aside.c_str());
  return true;
}

// Puts the old content back into a file written in place.
int restore(int fd, const std::string& old) {
  if (const int err = file_steps::writeAllAt(fd, old, 0)) return err;
  if (::ftruncate(fd, static_cast<off_t>(old.size())) != 0) return errno;
  if (::fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() { abandon(); }

bool OutputFile::fail(int err) { return failWith(reason(err)); }

bool OutputFile::failWith(std::string why) {
  error_ = std::move(why);
  abandon();
  return false;
}

bool OutputFile::open(const std::string& name) {
  abandon();
  error_.clear();
  writeErrno_ = 0;
  existed_ = false;
  notPutBack_.clear();
  sent_ = given_ = 0;
  device_ = descriptor_ = fifo_ = false;
  name_ = name;
  if (name.empty()) return fail(ENOENT);
  notices_.clear();
  laterNotices_.clear();
  placedAs_ = {};
  if (const int fd = file_steps::descriptorNamed(name); fd >= 0) return openDescriptor(fd);
  if (const int err = file_steps::finalTarget(name, target_)) return fail(err);

  struct stat st {};
  if (::stat(target_.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail(errno);
    // A missing device (no parallel port on this machine) is not made into a file.
    if (target_.rfind("/dev/", 0) == 0) return fail(ENOENT);
    tidyDirectory();
    temp_ = std::make_unique<Temporary>();
    if (const int err = file_steps::makeTemporary(file_steps::directoryOf(target_), 0666, *temp_))
      return fail(err);
    mode_ = Mode::Replace;
    return true;
  }
  existed_ = true;
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (!S_ISREG(st.st_mode) && devicesAtWrite_) {
    // Looked at, not opened: opening a FIFO and closing it again ends its reader's input.
    device_ = true;
    fifo_ = S_ISFIFO(st.st_mode);
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
    mode_ = Mode::Device;
    return true;
  }
  if (!S_ISREG(st.st_mode)) {
    // A device (the parallel port) or a FIFO: written directly. Not blocking, so a FIFO without
    // a reader fails at once and a device that stops taking bytes is waited for with a bound.
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (targetFd_ < 0) return fail(errno);
    mode_ = Mode::Device;
    device_ = true;
    return true;
  }
  // Opened for writing now, as the shell would: a file the user may not write is refused before
  // anything is written (a rename would need only the directory's permission).
  targetFd_ = ::open(target_.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (targetFd_ < 0 && errno == EACCES)
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (targetFd_ < 0) return fail(errno);
  if (::fstat(targetFd_, &old_) != 0) return fail(errno);
  if (!S_ISREG(old_.st_mode)) return fail(EEXIST);  // swapped for something else meanwhile
  tidyDirectory();
  // A backup left by a save that was cut short is told now, unless that save is still going on.
  if (::flock(targetFd_, LOCK_SH | LOCK_NB) == 0) {
    const std::string left = leftoverBackup(targetFd_, target_, old_);
    ::flock(targetFd_, LOCK_UN);
    if (!left.empty()) return failWith(cutShortReason(left));
  }
  mode_ = old_.st_nlink == 1 && startReplacement(old_) ? Mode::Replace : Mode::InPlace;
  return true;
}

bool OutputFile::replacement(std::string& target, dev_t& dev, ino_t& ino) const {
  if (mode_ != Mode::Replace || !temp_) return false;
  struct stat st {};
  if (::fstat(temp_->fd.get(), &st) != 0) return false;
  char* dir = ::realpath(file_steps::directoryOf(target_).c_str(), nullptr);
  if (!dir) return false;
  const auto slash = target_.rfind('/');
  target =
      std::string(dir) + "/" + (slash == std::string::npos ? target_ : target_.substr(slash + 1));
  std::free(dir);
  dev = st.st_dev;
  ino = st.st_ino;
  return true;
}

std::string OutputFile::keptLocked() const {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kLockWaitLimit).count();
  return " kept it locked for " + std::to_string(seconds) + " seconds";
}

bool OutputFile::stillStands() const {
  if (placedAs_.st_ino == 0) return true;
  struct stat now {};
  return ::stat(target_.c_str(), &now) == 0 && now.st_dev == placedAs_.st_dev &&
         now.st_ino == placedAs_.st_ino;
}

// A descriptor the process already holds is written through a copy of it, at its own position:
// after what the program printed to it, and without replacing the file behind it.
bool OutputFile::openDescriptor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failWith("descriptor " + std::to_string(fd) + " is not open");
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY)
    return failWith("descriptor " + std::to_string(fd) + " is open for reading only");
  targetFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (targetFd_ < 0) return fail(errno);
  existed_ = true;
  mode_ = Mode::Device;
  device_ = descriptor_ = true;
  return true;
}

// A device or FIFO looked at by open() is opened when its first bytes go out.
bool OutputFile::openDevice() {
  if (targetFd_ >= 0) return true;
  targetFd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (targetFd_ >= 0) return true;
  writeErrno_ = errno;
  return false;
}

// Temporaries of runs killed part way go before they pile up (live ones are locked); backups of
// files since gone are told, once.
void OutputFile::tidyDirectory() {
  const std::string dir = file_steps::directoryOf(target_);
  // A set of outputs a killed run left part placed is completed or put back first: the sweep
  // below would otherwise take the new files it names.
  std::vector<std::string> recovered;
  recoverInterruptedSets(dir, recovered);
  file_steps::removeStaleTemporaries(dir);
  notices_ = tellBackupsOfFilesGone(dir);
  notices_.insert(notices_.end(), recovered.begin(), recovered.end());
}

bool OutputFile::startReplacement(const struct stat& old) {
  auto temp = std::make_unique<Temporary>();
  if (file_steps::makeTemporary(file_steps::directoryOf(target_), 0600, *temp) != 0) return false;
  if (file_steps::copyMetadata(targetFd_, temp->fd.get(), old) != 0) return false;
  temp_ = std::move(temp);
  ::close(targetFd_);  // the replacement carries all that identified the old file
  targetFd_ = -1;
  return true;
}

bool OutputFile::flush() {
  if (buffer_.empty() || writeErrno_) return writeErrno_ == 0;
  if (mode_ == Mode::Device) {
    if (!openDevice()) return false;
    writeErrno_ = writeToDevice(targetFd_, buffer_, stallLimit_, deviceWait_, &sent_);
  } else if (mode_ == Mode::Replace)
    writeErrno_ = file_steps::writeAll(temp_->fd.get(), buffer_.data(), buffer_.size());
  else
    return true;  // written in place as a whole by place()
  buffer_.clear();
  return writeErrno_ == 0;
}

void OutputFile::write(std::string_view bytes) {
  if (mode_ == Mode::Closed || writeErrno_) return;
  buffer_.append(bytes);
  given_ += bytes.size();
  // A device gets each line as it is finished: a printer prints while the report is written,
  // and a port that fails is found out before the report says it is done.
  if (buffer_.size() >= kFlushSize ||
      (mode_ == Mode::Device && buffer_.find('\n') != std::string::npos))
    flush();
}

std::string OutputFile::writeError() const {
  if (writeErrno_ == ETIME && mode_ == Mode::Device) return deviceStallReason(stallLimit_);
  if (writeErrno_ == ENXIO && fifo_) return "it is a FIFO that no program is reading";
  return writeErrno_ ? reason(writeErrno_) : std::string();
}

bool OutputFile::prepare() {
  if (mode_ == Mode::Closed) {
    if (error_.empty()) error_ = reason(EBADF);
    return false;
  }
  if (prepared_) return true;
  if (!flush()) {
    const std::string why = writeError();
    return failWith(why);
  }
  if (mode_ == Mode::Replace) {
    if (::fsync(temp_->fd.get()) != 0) return fail(errno);
    if (const int err = file_steps::nameTemporary(*temp_)) return fail(err);
  } else if (mode_ == Mode::InPlace) {
    if (!prepareInPlace()) return false;
  }
  prepared_ = true;
  return true;
}

// Everything short of touching the file: the turn among writers of it, the old content read
// and kept whole in a synced backup, the room for the new content claimed where the file system
// can.
bool OutputFile::prepareInPlace() {
  if (const int err = file_steps::lockWithin(targetFd_, kLockWaitLimit)) {
    if (err != ETIME) return fail(err);
    return failWith(file_steps::lockHolder(targetFd_) + keptLocked());
  }
  if (const std::string left = leftoverBackup(targetFd_, target_, old_); !left.empty())
    return failWith(cutShortReason(left));
  if (const int err = file_steps::readAllAt(targetFd_, oldContent_))
    return fail(err == EBADF ? EACCES : err);  // a file the user may write but not read
  Temporary copy;
  std::string backup = backupNameBeside(target_, old_);
  int err = file_steps::makeTemporary(file_steps::directoryOf(target_), 0600, copy);
  if (err == EACCES || err == EPERM || err == EROFS) {
    backup = backupNameInStateDirectory(target_, old_);
    err = backup.empty() ? err : makeDirectories(file_steps::directoryOf(backup));
    if (!err) err = file_steps::makeTemporary(file_steps::directoryOf(backup), 0600, copy);
    if (err) return failWith(noPlaceForBackup(err));
  }
  if (!err) err = file_steps::writeAll(copy.fd.get(), oldContent_.data(), oldContent_.size());
  if (!err && ::fsync(copy.fd.get()) != 0) err = errno;
  if (!err) err = file_steps::renameTemporary(copy, backup);
  if (err) return fail(err);
  backup_ = backup;
  file_steps::syncDirectory(file_steps::directoryOf(backup_));
  if (!buffer_.empty() &&
      ::fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(buffer_.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return fail(errno);
  return true;
}

bool OutputFile::place(bool keepOld) {
  keepOld_ = keepOld;
  if (!prepare()) return false;
  switch (mode_) {
    case Mode::Device: {
      if (!openDevice()) return failWith(writeError());  // an empty output still ends the input
      const int fd = targetFd_;
      targetFd_ = -1;
      if (::close(fd) != 0) return fail(errno);
      break;
    }
    case Mode::Replace: {
      if (keepOld_ && old_.st_ino != 0) {
        // The old file stays reachable under a hidden name until every file is in place; a
        // file system without hard links keeps a synced copy of it instead.
        std::string heldBy;
        int err = file_steps::linkUnderFreshName(target_, oldLink_, oldLock_, kLockWaitLimit,
                                                 heldBy, asideName_);
        if (err == ETIME) return failWith(heldBy + keptLocked() + " (it was writing it too)");
        if (err && file_steps::noHardLinks(err)) err = copyOldAside();
        if (err) return fail(err);
        if (!heldBy.empty())
          laterNotices_.push_back(heldBy + " was writing " + name_ +
                                  " at the same time; this run's " + name_ +
                                  " replaced the one it wrote");
      }
      if (const int err = file_steps::renameTemporary(*temp_, target_)) return fail(err);
      ::fstat(temp_->fd.get(), &placedAs_);
      placed_ = true;
      if (const int err = file_steps::syncDirectory(file_steps::directoryOf(target_)))
        laterNotices_.push_back("syncing the directory of " + name_ + " failed (" + reason(err) +
                                "): " + name_ +
                                " is written, but until the system writes that directory a "
                                "power loss can bring back its old version");
      break;
    }
    case Mode::InPlace: {
      placed_ = true;  // from here the file may be partly new: a failure puts the old back
      int err = file_steps::writeAllAt(targetFd_, buffer_, 0);
      if (!err && ::ftruncate(targetFd_, static_cast<off_t>(buffer_.size())) != 0) err = errno;
      if (!err && ::fsync(targetFd_) != 0) err = errno;
      if (err) return fail(err);
      break;
    }
    case Mode::Closed:
      break;
  }
  return true;
}

// The replaced file copied whole, with its owner, mode and attributes, under a fresh hidden name:
// putting it back is then one rename, as with a link.
int OutputFile::copyOldAside() {
  const file_steps::UniqueFd old(
      ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!old) return errno;
  struct stat st {};
  if (::fstat(old.get(), &st) != 0) return errno;
  std::string bytes;
  if (const int err = file_steps::readAllAt(old.get(), bytes)) return err;
  auto copy = std::make_unique<Temporary>();
  if (const int err = file_steps::makeTemporary(file_steps::directoryOf(target_), 0600, *copy))
    return err;
  if (const int err = file_steps::writeAll(copy->fd.get(), bytes.data(), bytes.size())) return err;
  if (const int err = file_steps::copyMetadata(old.get(), copy->fd.get(), st)) return err;
  if (::fsync(copy->fd.get()) != 0) return errno;
  if (const int err = file_steps::nameTemporary(*copy)) return err;
  if (!asideName_.empty()) {
    if (::rename(copy->name.c_str(), asideName_.c_str()) != 0) return errno;
    copy->name = asideName_;
  }
  file_steps::syncDirectory(file_steps::directoryOf(target_));
  oldCopy_ = std::move(copy);
  return 0;
}

void OutputFile::keptAside(const std::string& kept) {
  notPutBack_ = "the old " + name_ + " is kept in " + kept + "; the new one is in " + name_;
}

void OutputFile::finish() {
  if (!oldLink_.empty()) ::unlink(oldLink_.c_str());
  oldLink_.clear();
  oldLock_.reset();
  oldCopy_.reset();  // removes the copy
  if (!backup_.empty()) {
    ::unlink(backup_.c_str());
    file_steps::syncDirectory(file_steps::directoryOf(backup_));
  }
  backup_.clear();
  placed_ = false;
  abandon();
}

bool OutputFile::commit() {
  if (!place(false)) return false;
  finish();
  return true;
}

void OutputFile::undo() {
  if (!placed_) return;
  placed_ = false;
  if (mode_ == Mode::Replace) {
    if (!oldLink_.empty() || oldCopy_) {
      const std::string aside = oldCopy_ ? oldCopy_->name : oldLink_;
      if (::rename(aside.c_str(), target_.c_str()) != 0) {
        // The only old version: moved out of the way of any sweep of leftovers, and named.
        const std::string kept = aside.substr(0, aside.size() - 4) + ".kept";
        keptAside(keepOutOfSweep(aside, kept) ? kept : aside);
      }
      if (oldCopy_) oldCopy_->name.clear();
      oldLink_.clear();
      oldLock_.reset();
      oldCopy_.reset();
    } else {
      ::unlink(target_.c_str());  // it was new
    }
    file_steps::syncDirectory(file_steps::directoryOf(target_));
  } else if (mode_ == Mode::InPlace) {
    if (const int err = restore(targetFd_, oldContent_)) {
      error_ += "; putting its old content back failed too (" + reason(err) +
                "): its old version is kept whole in " + backup_;
      notPutBack_ = "putting the old " + name_ + " back failed (" + reason(err) +
                    "): it is kept whole in " + backup_ + "; " + name_ + " is partly new";
      backup_.clear();  // kept: it is the only complete copy
      return;
    }
  }
}

void OutputFile::abandon() {
  undo();
  if (!backup_.empty()) {
    ::unlink(backup_.c_str());
    file_steps::syncDirectory(file_steps::directoryOf(backup_));
  }
  backup_.clear();
  if (!oldLink_.empty()) ::unlink(oldLink_.c_str());
  oldLink_.clear();
  oldLock_.reset();
  oldCopy_.reset();
  if (targetFd_ >= 0) ::close(targetFd_);  // also ends this writer's turn (flock)
  targetFd_ = -1;
  temp_.reset();
  mode_ = Mode::Closed;
  prepared_ = false;
  buffer_.clear();
  oldContent_.clear();
  old_ = {};
}

bool readWholeFile(const std::string& name, std::string& text, std::string& error, WholeRead how) {
  text.clear();
  if (name.empty()) {
    error = reason(ENOENT);
    return false;
  }
  const int fd = ::open(name.c_str(),
                        O_RDONLY | O_CLOEXEC | (how == WholeRead::WhatIsWaiting ? O_NONBLOCK : 0));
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

ErrorOr<std::string> readWholeFile(const std::string& name, WholeRead how) {
  std::string text, error;
  if (readWholeFile(name, text, error, how)) return text;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) error = "it is a directory";
  return Error{"cannot read " + name + ": " + error};
}

}  // namespace arven
