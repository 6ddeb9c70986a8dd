#pragma once
// The page of plots of a search: gain, SWR and front-to-back ratio against frequency, ARVEN's
// own design and the result on the same axes. Drawn with PLplot.
#include <string>
#include <vector>

#include "common/plot.hpp"
#include "nec/figures.hpp"

namespace arven::optimize {

struct ComparisonPage {
  std::string title;
  double z0 = 0, maxSwr = 0, minFrontToBack = 0;  // limit lines (F/B: none when 0)
  std::vector<nec::BeamFigures> start, result;
  double pageWidthPt = 842, pageHeightPt = 595;  // a PDF page, landscape
};

// The page's bytes in the format, for the file writer; why not, when the plotting library could
// not draw it.
ErrorOr<std::string> comparisonPageBytes(const ComparisonPage& page, tools::PlotFormat format);

}  // namespace arven::optimize
