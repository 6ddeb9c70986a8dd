#pragma once
// Numbered channels: channel 0 is the screen; 1..254 are opened by name. "SCRN:" (any letter
// case) is the screen again; any other name is a file (or a device such as the parallel port).
// Files opened for output are written whole and put in place when the channel is closed, so a
// failed write never replaces a good file (OutputFile says how). A device or FIFO already
// standing under the name is written directly, a line at a time, waiting a bounded time while it
// takes no bytes (the window stays painted); a missing name under /dev is never created. Input
// files are read whole when opened.
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/fields.hpp"

namespace arven {

class Console;

// One line telling the user that a file was not written, with the system's reason.
std::string writeFailureMessage(const std::string& name, const std::string& reason);

// A file name typed as nothing but blanks would give a hidden file (".LPD") that no listing
// shows: such a name writes nothing and the user is told this line instead.
inline constexpr const char* kNoFileNameMessage = "No file name given; nothing was written.";
bool isBlankFileName(std::string_view typed);

class Channels {
 public:
  static constexpr int kCount = 255;
  explicit Channels(Console& screen);
  // An output file still open here was never finished: it is dropped, the old file stays.
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Closes the channel first if it is open. False (channel left closed) when the file or
  // device cannot be opened; lastError tells why.
  bool openForOutput(int channel, const std::string& name);
  // Text input: CR LF or LF ends a line, Ctrl-Z ends the file. False when it cannot be read.
  bool openForInput(int channel, const std::string& name);
  // Ends the channel; for an output file, puts the finished file into place. False when the
  // file could not be written whole (the old file, if any, is untouched); lastError tells why.
  // Closing a closed channel does nothing and returns true.
  bool closeChannel(int channel);
  bool isOpen(int channel) const;

  // Print statements: text as it is; printLine adds CR LF. Writes to a closed channel are dropped.
  void print(int channel, std::string_view text);
  void printLine(int channel, std::string_view text = {});

  // The field source of an input channel; reads from a closed channel give "" and 0.
  FieldSource& input(int channel);
  // The system's reason (strerror text) for the last failed open or close of the channel.
  std::string lastError(int channel) const;
  // What the last open of the output channel found that the user should know (a backup of a
  // file since gone beside it), told once.
  std::vector<std::string> notices(int channel) const;
  // The system's reason for a write to the open output channel that failed so far, or empty. A
  // device is written a line at a time, so its failure shows here before the channel closes.
  std::string writeError(int channel) const;
  // How long a device may take no byte before its writes fail (15 s unless changed).
  void setDeviceStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

 private:
  struct Slot;
  Console& screen_;
  std::array<std::unique_ptr<Slot>, kCount> slots_;
  FieldSource empty_;
  std::chrono::milliseconds stallLimit_;
};

// Directory listing of the current directory: plain files whose names match the wildcard
// pattern without regard to letter case; directories and hidden files skipped; the order the
// directory delivers. Both return "" when no (further) name matches.
std::string findFirstFile(const std::string& pattern);
std::string findNextFile();

}  // namespace arven
