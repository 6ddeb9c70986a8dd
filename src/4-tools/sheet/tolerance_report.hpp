#pragma once
// What a builder reads from a tolerance run (the CSV of arven-analyze --tolerance): how closely
// to cut, how many builds that keeps within the limits, and which elements to hold closest.
#include <string>
#include <vector>

#include "console/error_or.hpp"

namespace arven::sheet {

struct ToleranceSummary {
  // "cut to ± 3 mm: 96 % of builds keep SWR ≤ 2.0 over 14–30 MHz (200 trials)"
  std::string line;
  int elements = 0;  // in the report
  // The elements (from 1, rear first) whose error moves the worst SWR most, most first: those
  // within half of the largest change, at most three; with that change for an error of the
  // tolerance either way.
  std::vector<std::pair<int, double>> critical;
  std::string fingerprint;  // of the design as drawn; empty in a report made without one
};

// From the CSV's text, or why it is no tolerance report.
ErrorOr<ToleranceSummary> toleranceSummary(const std::string& csv);

// The lines printed under the cut list, LF ends.
std::string toleranceText(const ToleranceSummary& s);

// The same lines for the drawn page, the elements to hold closest named as marked in its cut
// list.
std::vector<std::string> toleranceLinesOnPage(const ToleranceSummary& s);

}  // namespace arven::sheet
