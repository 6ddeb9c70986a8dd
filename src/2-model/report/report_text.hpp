#pragma once
// The design report as text, CR LF after every line, for a design whose values are worked out.
// It comes in the pieces the screen shows between its pauses and prompts; designReport is all of
// them in order.
#include <string>

#include "design/design.hpp"

namespace arven {

// The destinations of the design report.
enum class ReportSink {
  ParallelPort,    // channel 2 on LPT1, the first parallel port
  Screen,          // channel 2 on the screen device "SCRN:"
  DefaultPrinter,  // the printer channel
};

// Heading and the spacing table (needs the element table).
std::string reportSpacings(const Design& design, ReportSink sink);
// The element lengths and diameters (needs the element table).
std::string reportElements(const Design& design);
// Feeder, dipole impedances, TAU, SIGMA and, except on the default printer, ALPHA (needs the
// dipole impedances and RIN).
std::string reportFeeder(const Design& design, ReportSink sink);
// Estimate, element count, boom, diameters, frequencies and the termination advice (needs GAIN,
// FB and the length/diameter ratios).
std::string reportSummary(const Design& design);

std::string designReport(const Design& design, ReportSink sink);

}  // namespace arven
