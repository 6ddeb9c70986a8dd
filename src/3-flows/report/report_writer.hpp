#pragma once
#include <string>

#include "console/console.hpp"
#include "design/design.hpp"
#include "report/report_output.hpp"
#include "report/report_text.hpp"

namespace arven {

// Where the printed report can go: the first parallel port (its device, or the file a test
// points it at) and the system's default printer (none when null).
struct ReportDevices {
  std::string lpt1Path;
  PrintBackend* printer = nullptr;
};

// The channel the report is written on, for the parallel port and the screen.
inline constexpr int kReportChannel = 2;

// Works out the design's values (report/report_values.hpp) and writes its report
// (designReport), from its heading to its last blank line, to out. The Zc question (when no
// feeder impedance is stored), the pauses of the screen report and the estimate's message go to
// the screen whatever the destination.
void writeReportLines(Console& con, Design& design, ReportOutput& out, ReportSink sink);

// The whole report on one destination: opens it, writes the report, ends it, says on the screen
// whether it went out, pauses and returns.
void writeReport(Console& con, Design& design, ReportSink sink, const ReportDevices& devices);

// The line shown in place of "Printing job complete!" when the destination could not be used.
std::string printFailureLine(const std::string& reason);

}  // namespace arven
