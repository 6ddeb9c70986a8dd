#pragma once
// The page of plots: gain, front-to-back ratio and SWR against frequency, and the azimuth
// pattern at the lowest, middle and highest frequency. Drawn with PLplot.
#include <string>
#include <vector>

#include "analyze/engine_output.hpp"
#include "analyze/figures.hpp"

namespace arven::analyze {

enum class PlotFormat { Svg, Png, Pdf, Unknown };

// By the extension, in either case: .svg, .png, .pdf.
PlotFormat plotFormat(const std::string& path);

struct PlotPage {
  std::string title;  // names the file analysed
  double z0 = 0;      // reference impedance of the SWR, ohms
  double frontAzimuth = 0;
  std::vector<BeamFigures> rows;
  std::vector<FrequencyResult> patterns;  // the same frequencies, with their azimuth patterns
};

// Draws the page into the file (which must not be the final name: the caller renames it).
// False, with why, when the plotting library could not.
bool drawPlotPage(const PlotPage& page, PlotFormat format, const std::string& path,
                  std::string& why);

}  // namespace arven::analyze
