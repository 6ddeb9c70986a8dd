#pragma once
// The page of a tolerance run: the yield against the tolerance (every tolerance tried, with its
// 95 % interval) and the sensitivity of each element as bars. Drawn with PLplot.
#include <string>

#include "analyze/tolerance_text.hpp"
#include "common/plot.hpp"

namespace arven::analyze {

ErrorOr<std::string> tolerancePageBytes(const ToleranceHeading& h, const DeckElements& elements,
                                        const ToleranceResult& r, tools::PlotFormat format,
                                        const tools::PaperSize& paper);

}  // namespace arven::analyze
