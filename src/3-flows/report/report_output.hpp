#pragma once
// Where report lines go: one small interface, so the same writer serves an output channel (the
// parallel port or the screen device) and the printer channel.
#include <string_view>

#include "console/channels.hpp"
#include "console/printer_device.hpp"

namespace arven {

class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  virtual void print(std::string_view text) = 0;
  // The line and its CR LF.
  void printLine(std::string_view text = {}) {
    print(text);
    print("\r\n");
  }
};

// A numbered output channel; writes to it while it is closed are dropped.
class ChannelOutput final : public ReportOutput {
 public:
  ChannelOutput(Channels& channels, int channel) : channels_(channels), channel_(channel) {}
  void print(std::string_view text) override { channels_.print(channel_, text); }

 private:
  Channels& channels_;
  int channel_;
};

// The printer channel.
class PrinterOutput final : public ReportOutput {
 public:
  explicit PrinterOutput(PrinterDevice& device) : device_(device) {}
  void print(std::string_view text) override { device_.print(text); }

 private:
  PrinterDevice& device_;
};

}  // namespace arven
