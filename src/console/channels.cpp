/*
 * Every channel here stays closed. Both open calls return false, and closing reports success.
 * Printing discards its text, input returns a FieldSource member freshly reset on each call, and
 * the file search returns empty names. writeFailureMessage builds the line that callers print when
 * a file cannot be written.
 */
#include "console/channels.hpp"

#include "console/console.hpp"

namespace arven {

// Placeholder until the channels land: everything closed.
struct Channels::Slot {};

std::string writeFailureMessage(const std::string& name, const std::string& reason) {
  return "File " + name + " was not written: " + reason;
}

Channels::Channels(Console& screen) : screen_(screen) {}
Channels::~Channels() = default;
bool Channels::openForOutput(int, const std::string&) { return false; }
bool Channels::openForInput(int, const std::string&) { return false; }
bool Channels::closeChannel(int) { return true; }
bool Channels::isOpen(int) const { return false; }
void Channels::print(int, std::string_view) {}
void Channels::printLine(int, std::string_view) {}
FieldSource& Channels::input(int) { return empty_ = FieldSource(); }
std::string Channels::lastError(int) const { return {}; }
std::string findFirstFile(const std::string&) { return {}; }
std::string findNextFile() { return {}; }

}  // namespace arven
