#pragma once
#include <string>

#include "console/console.hpp"
#include "design/design.hpp"
#include "report/report_output.hpp"

namespace arven {

// The destinations of the design report.
enum class ReportSink {
  ParallelPort,    // channel 2 on LPT1, the first parallel port
  Screen,          // channel 2 on the screen device "SCRN:"
  DefaultPrinter,  // the printer channel
};

// Where the printed report can go: the first parallel port (its device, or the file a test
// points it at) and the system's default printer (none when null).
struct ReportDevices {
  std::string lpt1Path;
  PrintBackend* printer = nullptr;
};

// The channel the report is written on, for the parallel port and the screen.
inline constexpr int kReportChannel = 2;

// Recomputes the design and writes the report, from its heading to its last blank line, to out.
// Prompts, pauses and the estimate's messages go to the screen whatever the destination.
void writeReportLines(Console& con, Design& design, ReportOutput& out, ReportSink sink);

// The whole report on one destination: opens it, writes the report, ends it, says on the screen
// whether it went out, pauses and returns.
void writeReport(Console& con, Design& design, ReportSink sink, const ReportDevices& devices);

// The line shown in place of "Printing job complete!" when the destination could not be used.
std::string printFailureLine(const std::string& reason);

}  // namespace arven
