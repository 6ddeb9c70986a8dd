#pragma once
// The page of plots of a search: gain, SWR and front-to-back ratio against frequency, ARVEN's
// own design and the result on the same axes. Drawn with PLplot.
#include <string>
#include <vector>

#include "analyze/figures.hpp"
#include "analyze/plot.hpp"

namespace arven::optimize {

struct ComparisonPage {
  std::string title;
  double z0 = 0, maxSwr = 0, minFrontToBack = 0;  // limit lines (F/B: none when 0)
  std::vector<analyze::BeamFigures> start, result;
  double pageWidthPt = 842, pageHeightPt = 595;  // a PDF page, landscape
};

// Draws into the file (a private temporary name: the caller hands the bytes to the writer).
// False, with why, when the plotting library could not.
bool drawComparisonPage(const ComparisonPage& page, analyze::PlotFormat format,
                        const std::string& path, std::string& why);

}  // namespace arven::optimize
