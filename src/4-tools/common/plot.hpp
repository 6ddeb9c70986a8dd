#pragma once
// A page drawn with PLplot, as every tool draws its plots: the format by the file's name, and
// the page's bytes for the file writer.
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

}  // namespace arven::tools
