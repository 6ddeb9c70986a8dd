#pragma once
// The page of plots: gain, front-to-back and front-to-rear ratios and SWR against frequency,
// and the azimuth pattern (over ground with the elevation pattern through the front beside
// it) at the lowest, middle and highest frequency. Drawn with PLplot.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/paper_size.hpp"
#include "console/error_or.hpp"
#include "nec/engine_output.hpp"
#include "nec/figures.hpp"

namespace arven::tools {

enum class PlotFormat { Svg, Png, Pdf, Unknown };

// By the extension, in either case: .svg, .png, .pdf.
PlotFormat plotFormat(const std::string& path);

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

// How a page is set up for PLplot: the format, a PDF page's size in points (other formats are
// 1200 x 900 pixels) and the colour map, one (r, g, b) for each colour index from 0.
struct PageFrame {
  PlotFormat format = PlotFormat::Svg;
  double pdfWidthPt = 842, pdfHeightPt = 595;
  std::vector<std::array<int, 3>> colours;
};

// Draws one page with PLplot in a private directory and gives its bytes, for the file writer:
// the device is asked of the installed PLplot first (one it lacks would end the program inside
// plinit), then draw() runs between plinit and plend.
ErrorOr<std::string> drawnPageBytes(const PageFrame& frame, const std::function<void()>& draw);

// The page's bytes in the format (a PDF landscape on the paper given), drawn by PLplot into a
// private temporary file that is removed afterwards; why not when the library cannot.
ErrorOr<std::string> plotPageBytes(const PlotPage& page, PlotFormat format,
                                   const tools::PaperSize& paper);

}  // namespace arven::tools
