#pragma once
// The file side of the channels: an output file written whole, and a text file read whole.
#include <string>
#include <string_view>

namespace arven {

// A file being written. It is first written whole to a temporary file beside it, so the old file
// stays as it was until the new one is complete on disk. A new file is then renamed into place.
// An existing file must be writable by the user (it is opened for writing at once, so a
// protected file fails before anything is written) and is then overwritten in place from the
// temporary copy: its inode, and so its hard links, owner, group and mode, stay what they were.
// A device or FIFO that already stands under the name (the parallel port) is written directly,
// a line at a time. Any failure is remembered as the system's reason; a failed or abandoned file
// leaves no temporary file behind.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False (with error()) when the file cannot be started: a missing directory, a directory
  // under the name or under the temporary name, no permission.
  bool open(const std::string& name);
  // Bytes exactly as given. A failure is remembered and reported by commit() (and at once by
  // writeError()).
  void write(std::string_view bytes);
  // The system's reason for a write that failed so far; empty while all went well.
  std::string writeError() const;
  // Flushes, syncs and renames into place. False (with error()) when anything failed; the old
  // file is then untouched and the temporary file removed.
  bool commit();
  // Drops everything written; the old file stays as it was.
  void abandon();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  bool flush();
  bool fail(int err);

  std::string target_;
  std::string temp_;   // empty when writing a device directly
  int targetFd_ = -1;  // an existing file, overwritten in place by commit()
  std::string buffer_;
  std::string error_;
  int fd_ = -1;
  int writeErrno_ = 0;
};

// The temporary file that stands beside a file while it is being written.
std::string temporaryNameFor(const std::string& name);

// Reads the whole file. False with the system's reason in error when it cannot be read.
bool readWholeFile(const std::string& name, std::string& text, std::string& error);

}  // namespace arven
