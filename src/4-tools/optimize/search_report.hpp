#pragma once
// What the search spent and where it found the answer, in words for the report.
#include <string>

#include "optimize/search.hpp"

namespace arven::optimize {

// "Evaluations: 88 exploring on 40 frequencies (...), 5 judged and 8 polishing on the band
// (...), the result at the 43 frequencies the band judge solved; the result was found at
// evaluation 97 (COBYLA)." with one line more for each stage that ended by an error. LF line
// ends. fineFrequencies: the frequencies the result was judged at.
std::string searchReport(const SearchOutcome& o, int searchFrequencies, int fineFrequencies);

}  // namespace arven::optimize
