#pragma once
// The file side of the channels: an output file written whole, and a text file read whole.
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/backup_names.hpp"
#include "console/device_write.hpp"
#include "console/error_or.hpp"
#include "console/file_steps.hpp"
#include "console/window_wait.hpp"

namespace arven {

// How long a writer waits for its turn at a file another program is writing in place.
inline constexpr std::chrono::milliseconds kLockWaitLimit{15000};

// A file being written. Symbolic links are followed to the name the bytes finally go to (a
// dangling link's target is created and the link stays). What stands there decides the way:
// - nothing, or a plain file with one link whose owner, group, mode and extended attributes
//   (ACLs included) this process can give a new file: the new file is made beside it, nameless
//   or under a fresh hidden name, written, synced, given those attributes and renamed over the
//   name in one step; the directory is synced. The old file stays whole until then.
// - a file whose identity only writing into it keeps (several hard links, an owner this process
//   cannot give, a directory the user may not write): the old content is first copied whole to a
//   hidden backup (beside the file, or in the user's state directory) and synced; the new bytes
//   are then written in place and synced, and only then is the backup removed. A failure puts
//   the old content back; if even that fails, the backup stays and the message says where. A
//   backup left by a crash is never removed unasked: saving that file again is refused, naming
//   where the old version is, until the user has looked at it (unless the file already holds
//   exactly the backup's bytes). Writers of one such file take turns (flock), each waiting at
//   most kLockWaitLimit.
// - a device or FIFO (the parallel port): written directly, a line at a time, with a bounded
//   wait while it takes no bytes.
// - a descriptor the process holds, named /dev/stdout, /dev/fd/N and the like (a pipe, process
//   substitution, the file the shell sent standard output to): written through that descriptor,
//   after what the program printed there, never opened again by name.
// Any failure is remembered with the system's reason.
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False (with error()) when the file cannot be started: a missing directory, a directory
  // under the name, a file the user may not write, an earlier save of it cut short.
  bool open(const std::string& name);
  // Bytes exactly as given. A failure is remembered and reported by commit() (and at once by
  // writeError()).
  void write(std::string_view bytes);
  // The reason for a write that failed so far; empty while all went well.
  std::string writeError() const;
  // Puts the file in place. False (with error()) when anything failed; the old file then stands
  // whole under the name (error() says where it is kept when it could not be put back).
  bool commit();
  // Drops everything written; the old file stays as it was.
  void abandon();

  bool isOpen() const { return mode_ != Mode::Closed; }
  const std::string& error() const { return error_; }

  // For the tools: a device or FIFO is opened only when its bytes go out (checked before by
  // type and permission alone), so a reader waiting on a FIFO gets the output once, whole, and
  // never an end of file from a look at it.
  void setDevicesOpenedAtWrite(bool atWrite) { devicesAtWrite_ = atWrite; }
  // For a device: how a wait for it keeps the window painted, and how long it may take nothing.
  void setDeviceWait(WindowWait wait) { deviceWait_ = std::move(wait); }
  void setDeviceStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

  // The steps of commit(), for writing several files all or nothing. prepare() makes the file
  // complete and synced beside its target (for a file written in place: its old content kept
  // whole in a synced backup, nothing of the file touched yet). place() puts it in place; with
  // keepOld, what it replaced stays reachable until finish(), so that undo() can put it back.
  // finish() ends the file; undo() after place() puts the old file (or no file) back.
  // Where the file system has no hard links, what place() replaced is kept as a synced copy.
  bool prepare();
  // The name what place() replaces is kept under (instead of a fresh hidden one): a set's
  // journal names it before anything is placed.
  void setAsideName(std::string name) { asideName_ = std::move(name); }
  // After prepare(), for a file that replaces by rename: the target's directory made absolute
  // with its name, and the device and inode of the new file. False for any other way.
  bool replacement(std::string& target, dev_t& dev, ino_t& ino) const;
  // The name the bytes go to, links followed (as opened, not made absolute).
  const std::string& target() const { return target_; }
  bool place(bool keepOld = false);
  void finish();
  void undo();
  // Whether a file stood under the name when it was opened.
  bool replacesOldFile() const { return existed_; }
  // Whether the name was a device or FIFO (its bytes go out as they are written: no undo), and
  // how many of the bytes written to it it took.
  bool isDevice() const { return device_; }
  // Whether the name was a descriptor the process holds (standard output, /dev/fd/N).
  bool isDescriptor() const { return descriptor_; }
  std::size_t bytesSent() const { return sent_; }
  std::size_t bytesGiven() const { return given_; }
  // After an undo() that could not put the old file back: where the old one is kept and where
  // the new one is ("the old a.pdf is kept in ./.arven-...; the new one is in a.pdf"); empty when
  // all went back.
  const std::string& notPutBack() const { return notPutBack_; }
  // What open() found beside the file that the user should know: backups of files since gone.
  const std::vector<std::string>& notices() const { return notices_; }
  // What place() found: another writer of the file at the same moment, waited for and named.
  const std::vector<std::string>& laterNotices() const { return laterNotices_; }
  // After finish(): whether the name still holds the file this writer put there (false when
  // another program replaced it since).
  bool stillStands() const;

 private:
  enum class Mode { Closed, Device, Replace, InPlace };
  bool fail(int err);
  bool failWith(std::string reason);
  bool flush();
  bool startReplacement(const struct stat& old);
  bool openDescriptor(int fd);
  std::string keptLocked() const;
  bool openDevice();
  bool prepareInPlace();
  int copyOldAside();
  void tidyDirectory();
  void keptAside(const std::string& kept);

  Mode mode_ = Mode::Closed;
  std::string target_;  // the name the bytes go to, links followed
  std::unique_ptr<file_steps::Temporary> temp_;
  int targetFd_ = -1;  // the existing file (Replace: for its attributes; InPlace: written)
  struct stat old_ {};
  bool prepared_ = false;
  bool placed_ = false;   // put in place, not yet finished
  bool keepOld_ = false;  // place() keeps the replaced file under oldLink_
  bool existed_ = false;
  std::string oldContent_;  // InPlace: the file's content before, for putting back
  std::string backup_;      // InPlace: the synced copy of oldContent_ while the file is written
  std::string oldLink_;     // Replace with keepOld: the replaced file's hidden name
  file_steps::UniqueFd oldLock_;  // holds oldLink_ (no sweep of leftovers takes it)
  // Replace with keepOld where there are no hard links: a synced copy of the replaced file.
  std::unique_ptr<file_steps::Temporary> oldCopy_;
  std::string notPutBack_;
  std::vector<std::string> notices_;
  std::vector<std::string> laterNotices_;
  std::string asideName_;
  struct stat placedAs_ {};  // the file place() put under the name
  std::string name_;         // as given, for messages
  bool device_ = false;
  bool descriptor_ = false;
  bool fifo_ = false;
  bool devicesAtWrite_ = false;
  std::size_t sent_ = 0, given_ = 0;  // Device: bytes taken, bytes written to it
  std::string buffer_;
  std::string error_;
  int writeErrno_ = 0;
  WindowWait deviceWait_;
  std::chrono::milliseconds stallLimit_ = kDeviceStallLimit;
};

// How a whole-file read meets a FIFO or a terminal: the window program takes what is waiting
// and never hangs on a writer that does not come; a tool reads what it was given to its end, as
// `arven-analyze /dev/stdin` expects.
enum class WholeRead { WhatIsWaiting, ToTheEnd };

// Reads the whole file, 16 MiB at most. False with the system's reason in error when it cannot
// be read.
bool readWholeFile(const std::string& name, std::string& text, std::string& error,
                   WholeRead how = WholeRead::WhatIsWaiting);

// The same for the tools: the text, or "cannot read NAME: reason".
ErrorOr<std::string> readWholeFile(const std::string& name, WholeRead how);

}  // namespace arven
