#pragma once
// What the search spent and where it found the answer, in words for the report.
#include <string>

#include "optimize/search.hpp"

namespace arven::optimize {

// "Evaluations: 88 exploring on 40 frequencies (...), 5 judged and 8 polishing on 321
// frequencies (...); the result was found at evaluation 97, polishing." with one line more for
// each stage that ended by an error. LF line ends.
std::string searchReport(const SearchOutcome& o, int searchFrequencies, int fineFrequencies);

}  // namespace arven::optimize
