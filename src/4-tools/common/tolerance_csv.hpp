#pragma once
// The CSV of a tolerance run, one line per build: written by arven-analyze's tolerance run and by
// the optimizer for its answer, read by arven-sheet --tolerance-report.
#include <string>
#include <vector>

#include "nec/band_verdict.hpp"
#include "nec/figures.hpp"

namespace arven::tools {

// What every line repeats: the unit the errors are shown in, the reference and limits, the band.
struct ToleranceCsvSettings {
  std::string unit;
  double perDeckUnit = 1;  // the unit's numbers per deck unit
  double z0 = 50;
  nec::BandLimits limits;
  double f1 = 0, fh = 0;  // MHz
  std::size_t elements = 0;
};

// One build: "as drawn", "one element" or "trial", its errors in deck units.
struct ToleranceCsvBuild {
  std::string run;
  std::size_t index = 0;
  double tolerance = 0, positionTolerance = 0;  // deck units
  bool passed = false, solved = false;
  nec::BandSummary summary;
  std::vector<double> lengthErrors, positionErrors;  // missing ones are 0
  std::string failure;                               // why not solved
  std::string fingerprint;                           // the design's, on the line as drawn
};

// The header line, LF ended.
std::string toleranceCsvHeader(std::size_t elements);
// One line, LF ended.
std::string toleranceCsvLine(const ToleranceCsvSettings& s, const ToleranceCsvBuild& b);

}  // namespace arven::tools
