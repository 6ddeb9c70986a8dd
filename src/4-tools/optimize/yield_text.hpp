#pragma once
// The texts of a search for yield: the lines under the result table and the tolerance CSV of the
// design shown (the same CSV arven-analyze --tolerance writes, which arven-sheet reads).
#include <string>

#include "optimize/yield_search.hpp"

namespace arven::optimize {

// "Yield at ± 3 mm, judged on the band: 96.0 % of 200 builds (95 % interval 92.3–98.0 %),
// target 95 %", the gain given up against the plain search's best design, the searches; LF
// line ends.
std::string yieldReport(const Problem& p, const YieldAsk& ask, const YieldOutcome& o);

// The tolerance CSV of the design shown: as drawn (with its fingerprint), each element alone
// long and short, each build of the full count.
std::string yieldCsv(const Problem& p, const YieldAsk& ask, const YieldOutcome& o,
                     const SearchSettings& s);

}  // namespace arven::optimize
