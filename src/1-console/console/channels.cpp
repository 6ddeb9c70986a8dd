/*
 * Routes printing and reading by channel number. Channel 0 and any "SCRN:" slot go to the console.
 * Output slots go to an OutputFile, which is committed when the channel closes. Input slots go to
 * a FieldSource filled from the whole file at open. Slots are made on first open and kept after
 * closing, so lastError and notices still answer for a closed channel.
 */
#include "console/channels.hpp"

#include <cctype>

#include "console/channels_file.hpp"
#include "console/console.hpp"
#include "console/cp437.hpp"

namespace arven {

// One channel's state: kind decides whether out, in or neither is live; out and in may hold
// leftovers from an earlier use until reset.
struct Channels::Slot {
  enum class Kind { Closed, Screen, Output, Input };
  Kind kind = Kind::Closed;
  OutputFile out;
  FieldSource in;
  std::string error;  // the system's reason for the last failure on this channel
};

namespace {

// Exact length, letters compared case-blind: "scrn:" matches, "SCRN:X" and "SCRN" do not.
bool isScreenDevice(const std::string& name) {
  static constexpr std::string_view kScreen = "SCRN:";
  if (name.size() != kScreen.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != kScreen[i]) return false;
  return true;
}

// Channel 0 passes here, but the opens refuse it, so slot 0 stays empty and lookups on it find
// nothing.
bool validChannel(int channel) { return channel >= 0 && channel < Channels::kCount; }

}  // namespace

std::string writeFailureMessage(const std::string& name, const std::string& reason) {
  // The reason may name a file (where an old version is kept): shown in the window's characters.
  return "File " + name + " was not written: " + fileNameForWindow(reason);
}

bool isBlankFileName(std::string_view typed) {
  return typed.find_first_not_of(" \t") == std::string_view::npos;
}

Channels::Channels(Console& screen) : screen_(screen), stallLimit_(kDeviceStallLimit) {}
// An output file still open here was never finished (its flow was cut short): it is dropped
// rather than put in place half written.
Channels::~Channels() = default;

bool Channels::openForOutput(int channel, const std::string& name) {
  // Channel 0 is always the screen and cannot be reopened.
  if (channel <= 0 || channel >= kCount) return false;
  // A file already open here is committed before its slot is reused for the new name.
  closeChannel(channel);
  auto& slot = slots_[channel];
  if (!slot) slot = std::make_unique<Slot>();
  slot->error.clear();
  if (isScreenDevice(name)) {
    slot->kind = Slot::Kind::Screen;
    return true;
  }
  // While a device stalls, the output waits through the console's wait so the window stays
  // painted.
  if (const WindowWait* wait = screen_.windowWait()) slot->out.setDeviceWait(*wait);
  slot->out.setDeviceStallLimit(stallLimit_);
  if (!slot->out.open(name)) {
    slot->error = slot->out.error();
    return false;
  }
  slot->kind = Slot::Kind::Output;
  return true;
}

bool Channels::openForInput(int channel, const std::string& name) {
  if (channel <= 0 || channel >= kCount) return false;
  closeChannel(channel);
  auto& slot = slots_[channel];
  if (!slot) slot = std::make_unique<Slot>();
  slot->error.clear();
  std::string text;
  // On failure the slot stays Closed (closeChannel set it) and error holds the reason.
  if (!readWholeFile(name, text, slot->error)) return false;
  // Ctrl-Z marks the end of a text file.
  if (const auto eof = text.find('\x1a'); eof != std::string::npos) text.resize(eof);
  slot->in = FieldSource(std::move(text));
  slot->kind = Slot::Kind::Input;
  return true;
}

bool Channels::closeChannel(int channel) {
  if (!validChannel(channel) || !slots_[channel]) return true;
  Slot& slot = *slots_[channel];
  bool ok = true;
  if (slot.kind == Slot::Kind::Output) {
    ok = slot.out.commit();
    if (!ok) slot.error = slot.out.error();
  }
  // Emptied so that reads after closing give "" and 0, not the rest of the old file.
  slot.in = FieldSource();
  slot.kind = Slot::Kind::Closed;
  return ok;
}

bool Channels::isOpen(int channel) const {
  // The screen channel is never closed.
  if (channel == 0) return true;
  return validChannel(channel) && slots_[channel] && slots_[channel]->kind != Slot::Kind::Closed;
}

void Channels::print(int channel, std::string_view text) {
  if (channel == 0) {
    screen_.print(text);
    return;
  }
  if (!validChannel(channel) || !slots_[channel]) return;
  Slot& slot = *slots_[channel];
  if (slot.kind == Slot::Kind::Screen)
    screen_.print(text);
  else if (slot.kind == Slot::Kind::Output)
    slot.out.write(text);
}

void Channels::printLine(int channel, std::string_view text) {
  print(channel, text);
  print(channel, "\r\n");
}

FieldSource& Channels::input(int channel) {
  if (validChannel(channel) && slots_[channel] && slots_[channel]->kind == Slot::Kind::Input)
    return slots_[channel]->in;
  // Reset on each call so that a position an earlier caller left in it does not carry over.
  empty_ = FieldSource();
  return empty_;
}

std::string Channels::lastError(int channel) const {
  if (!validChannel(channel) || !slots_[channel]) return {};
  return slots_[channel]->error;
}

std::vector<std::string> Channels::notices(int channel) const {
  if (!validChannel(channel) || !slots_[channel]) return {};
  return slots_[channel]->out.notices();
}

std::string Channels::writeError(int channel) const {
  // Only an open output channel has a write error; after closing, lastError tells instead.
  if (!validChannel(channel) || !slots_[channel] || slots_[channel]->kind != Slot::Kind::Output)
    return {};
  return slots_[channel]->out.writeError();
}

}  // namespace arven
