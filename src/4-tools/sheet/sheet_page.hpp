#pragma once
// The drawn sheet as plain marks on a page: lines and text in PostScript points from the top left
// corner. Laid out here once, painted by the PDF and the SVG writers alike. Text is set in one
// monospaced face, so its width is known without asking a font library.
#include <string>
#include <vector>

#include "common/paper_size.hpp"
#include "sheet/sheet_text.hpp"

namespace arven::sheet {

struct Colour {
  double r = 0, g = 0, b = 0;
};

struct PageLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.5;
  Colour colour;
};

enum class Anchor { Start, Middle, End };

struct PageText {
  double x = 0, y = 0;  // the baseline's anchor point
  std::string text;
  double size = 8;
  Anchor anchor = Anchor::Start;
  bool bold = false;
  Colour colour;
  double rotation = 0;  // degrees, clockwise as the page is seen (-90: reads upward)
};

struct Page {
  double width = 0, height = 0;
  std::vector<PageLine> lines;
  std::vector<PageText> texts;
};

// The face every text is set in, and its advance per character as a share of the size.
inline constexpr const char* kSheetFont = "DejaVu Sans Mono";
inline constexpr double kAdvance = 0.602;

// The smallest type of the cut list and the feeder: readable at arm's length at the bench.
inline constexpr double kLeastBenchType = 8;

// The sheet on pages of the paper: title, parameters, the top view to scale, the cut list and
// the feeder on one page; a cut list too long for it continues on the pages after.
std::vector<Page> sheetPages(const SheetData& sheet, const tools::PaperSize& paper);

}  // namespace arven::sheet
