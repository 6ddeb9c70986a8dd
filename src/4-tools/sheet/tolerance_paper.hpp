#pragma once
// A tolerance report on the sheet: read, checked against the design the sheet draws (the report's
// design fingerprint), and put where the builder reads it: under the cut list on standard output
// and on the drawn pages, with the elements to hold closest marked in the cut list.
#include <string>
#include <vector>

#include "console/error_or.hpp"
#include "sheet/sheet_text.hpp"

namespace arven::sheet {

struct ToleranceOnPaper {
  std::string text;                // for standard output, LF ends
  std::vector<std::string> lines;  // for the page
  std::vector<int> holdClosest;    // elements, from 1
};

// The report at path for this sheet; refused (with every difference that matters, one per
// line) when it is of another design, and when it carries no fingerprint to tell.
ErrorOr<ToleranceOnPaper> toleranceForSheet(const std::string& path, const SheetData& sheet);

}  // namespace arven::sheet
