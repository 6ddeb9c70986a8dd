#pragma once
// The design report as text, CR LF after every line.
#include <string>

#include "design/design.hpp"

namespace arven {

// The destinations of the design report.
enum class ReportSink {
  ParallelPort,    // channel 2 on LPT1, the first parallel port
  Screen,          // channel 2 on the screen device "SCRN:"
  DefaultPrinter,  // the printer channel
};

// The report in the pieces the screen shows between its pauses and prompts.
struct DesignReport {
  std::string spacings;  // heading and spacing table
  std::string elements;  // element lengths and diameters
  std::string feeder;    // feeder, dipole impedances, TAU, SIGMA and (not on paper) ALPHA
  std::string summary;   // estimate, count, boom, diameters, frequencies, termination advice
  std::string text() const { return spacings + elements + feeder + summary; }
};

// The report of a design whose values are worked out (report/report_values.hpp). ALPHA and the
// feedline spacing are derived here from TAU and SIGMA and from ZCHAR, every time.
DesignReport designReport(const Design& design, ReportSink sink);

}  // namespace arven
