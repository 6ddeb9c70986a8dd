#pragma once
// When no design meets the limits: the closest the search came to each limit on the
// verification sweep, and the limit the designs it judged there would have met.
#include <string>

#include "optimize/problem.hpp"
#include "optimize/search.hpp"

namespace arven::optimize {

// Lines (LF ends) for standard error, each starting with two blanks; empty when a design judged
// on the verification sweep meets every limit.
std::string shortfallReport(const Problem& p, const SearchOutcome& o);

}  // namespace arven::optimize
