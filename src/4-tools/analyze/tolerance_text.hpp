#pragma once
// The tolerance run as text: the report for the terminal and the CSV of every build.
#include <string>

#include "analyze/tolerance_run.hpp"

namespace arven::analyze {

struct ToleranceHeading {
  std::string file;
  TypedLength tolerance, positionTolerance;  // as typed (the unit of the report)
  int trials = 0;
  unsigned long long seed = 0;
  double z0 = 0;
  nec::BandLimits limits;
  nec::Sweep sweep;
  std::optional<double> findYield;
  std::string fingerprint;     // of the design as drawn (common/design_fingerprint.hpp)
  double perDeckUnit() const;  // the typed unit's numbers per deck unit
};

// "Yield: 96.0 % of 200 trials (95 % interval 92.3–98.2 %)" (no line end).
std::string yieldLine(int passed, int trials);

// The report: what was varied and judged, the design as drawn, the yield, the spread of the
// worst SWR and band-minimum gain (and smallest F/B), the elements by sensitivity and, when
// searched, the largest tolerance keeping the yield. LF line ends.
std::string toleranceReport(const ToleranceHeading& h, const DeckElements& elements,
                            const ToleranceResult& r);

// A header line and one line per build: the design as drawn, each one-element build and each
// trial of every tolerance tried; each line with the settings, whether it met the limits, its
// worst SWR, band-minimum gain and smallest F/B, and every element's errors in the typed unit;
// the line of the design as drawn ends with the design's fingerprint, the sheet's check.
std::string toleranceCsv(const ToleranceHeading& h, const DeckElements& elements,
                         const ToleranceResult& r);

}  // namespace arven::analyze
