#pragma once
// The system steps the file writer is made of, each returning 0 or the errno of its failure.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace arven::file_steps {

// A file descriptor closed when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// The directory part of a name, "." when it has none.
std::string directoryOf(const std::string& name);

// The descriptor a name stands for: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N and
// /proc/self/fd/N name a descriptor the process already holds (a pipe, process substitution, or
// the file standard output was sent to), which must be written through that descriptor: opened
// again by name, a pipe's link leads nowhere and a file's would be replaced behind the shell.
// -1 for any other name.
int descriptorNamed(const std::string& name);

// The name the bytes finally go to: symbolic links followed, a dangling one to the missing
// name it points at (which is then created, as the shell would, and the link stays).
int finalTarget(const std::string& name, std::string& target);

// What a name finally stands for: the file the bytes would go to (device and inode), or, where
// none stands yet, the directory it would be made in and its name there. Two names with one
// identity are one file however they are spelt: hard links, symbolic links, "..", bind mounts.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string entry;  // the name in the directory dev/ino, for a file not made yet
  bool operator==(const FileIdentity&) const = default;
};
int identityOf(const std::string& name, FileIdentity& id);

// An exclusive lock (flock) on fd within limit: a lock another program holds that long, or a
// termination signal (interrupt, hang-up, terminate) arriving or held pending meanwhile, ends the
// wait (ETIME, EINTR), so a writer never waits without end.
// operation is LOCK_EX or LOCK_SH.
int lockWithin(int fd, std::chrono::milliseconds limit, int operation = LOCK_EX);

// Who holds a lock (flock) on the file open as fd, as the system's lock table tells: "arven-sheet
// (process 1234)", or "another program" when the table names none.
std::string lockHolder(int fd);

// Hidden temporaries of this writer that a killed run left in dir: each live one is locked by
// the run that made it, so one nobody holds is a leftover and is removed. Files of other users
// that cannot be opened are left alone.
void removeStaleTemporaries(const std::string& dir);

// A new empty file in dir that no other process can meet: nameless (O_TMPFILE) where the file
// system allows, otherwise under a fresh hidden name of fixed short length made with O_EXCL, so
// no stale temporary (another user's, or one a crash left) stands in the way and no legal name
// grows too long. It is locked while it lives (see removeStaleTemporaries).
struct Temporary {
  UniqueFd fd;
  std::string dir;
  std::string name;  // empty while nameless
  ~Temporary();      // a temporary never put in place is removed
};
int makeTemporary(const std::string& dir, mode_t mode, Temporary& temp);
// Gives a nameless temporary a fresh hidden name (for the rename that puts it in place).
int nameTemporary(Temporary& temp);
// Puts the temporary in place under name, replacing what stands there in one step.
int renameTemporary(Temporary& temp, const std::string& name);

// A second name for an existing file: a fresh hidden one in its directory, held (locked through
// lock, which stays open) so that no other run takes it for a leftover. A file another writer
// has just put in place and still holds (its set is not finished) is waited for within wait;
// heldBy then names that writer (lockHolder), and ETIME says it held on past the wait.
// given (when not empty) is the name to use, one the caller chose outside the leftover pattern.
int linkUnderFreshName(const std::string& existing, std::string& name, UniqueFd& lock,
                       std::chrono::milliseconds wait, std::string& heldBy,
                       const std::string& given = {});

// Twelve random hexadecimal digits, as the hidden names carry.
std::string randomDigits();

// Whether a failed link() means the file system has no hard links (exFAT, FAT, some FUSE and
// network file systems) rather than a real obstacle.
bool noHardLinks(int err);

// Owner, group, extended attributes (ACLs included) and mode of the file `from` given to `to`.
int copyMetadata(int from, int to, const struct stat& st);

// Writes everything. A pipe without reader or a size limit reports EPIPE or EFBIG instead of
// raising a signal that would end the program. written (when given) counts the bytes taken, for
// a device opened O_NONBLOCK that stops with EAGAIN part way.
int writeAll(int fd, const char* data, std::size_t size, std::size_t* written = nullptr);
int writeAllAt(int fd, std::string_view bytes, off_t offset);
int readAllAt(int fd, std::string& bytes);

// Makes a rename or unlink in the directory durable; the data itself was synced before. 0, or
// the errno of a failure that matters: a file system that cannot sync a directory at all (EINVAL,
// ENOTSUP, EROFS) gives 0.
int syncDirectory(const std::string& dir);

}  // namespace arven::file_steps
