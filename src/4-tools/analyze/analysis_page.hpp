#pragma once
// The page of plots of an analysis: gain, front-to-back and front-to-rear ratios and SWR against
// frequency, and the azimuth pattern (over ground with the elevation pattern through the front
// beside it) at the lowest, middle and highest frequency. Drawn with PLplot.
#include <array>
#include <string>
#include <vector>

#include "common/paper_size.hpp"
#include "common/plot.hpp"
#include "console/error_or.hpp"
#include "nec/engine_output.hpp"
#include "nec/figures.hpp"

namespace arven::analyze {

struct PlotPage {
  std::string title;  // names the file analysed
  double z0 = 0;      // reference impedance of the SWR, ohms
  double frontAzimuth = 0;
  bool overGround = false;
  double cutElevation = 0;  // degrees above the horizon of the azimuth cut
  std::vector<nec::BeamFigures> rows;
  // The patterns drawn: those of the lowest, middle and highest frequency, and their rows.
  std::vector<nec::FrequencyResult> patterns;
  std::array<std::size_t, 3> patternRows{};
};

// SWRs above this run off the top of the SWR axis and are drawn there as clipped.
inline constexpr double kSwrAxisTop = 10;

// The page's bytes in the format (a PDF landscape on the paper given), drawn by PLplot into a
// private temporary file that is removed afterwards; why not when the library cannot.
ErrorOr<std::string> plotPageBytes(const PlotPage& page, tools::PlotFormat format,
                                   const tools::PaperSize& paper);

}  // namespace arven::analyze
