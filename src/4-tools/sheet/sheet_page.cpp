#include "sheet/sheet_page.hpp"

#include <algorithm>
#include <cmath>

namespace arven::sheet {

namespace {

constexpr double kMargin = 36;
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kGrey{0.45, 0.45, 0.45};
constexpr Colour kBoomA{0.08, 0.28, 0.72};
constexpr Colour kBoomB{0.75, 0.16, 0.10};

Colour boomColour(Boom b) { return b == Boom::A ? kBoomA : kBoomB; }
Boom other(Boom b) { return b == Boom::A ? Boom::B : Boom::A; }

double textWidth(const std::string& s, double size) { return double(s.size()) * kAdvance * size; }

struct Writer {
  Page& page;
  void line(double x1, double y1, double x2, double y2, double width = 0.5, Colour c = kBlack) {
    page.lines.push_back({x1, y1, x2, y2, width, c});
  }
  void text(double x, double y, std::string s, double size, Anchor a = Anchor::Start,
            bool bold = false, Colour c = kBlack, double rotation = 0) {
    page.texts.push_back({x, y, std::move(s), size, a, bold, c, rotation});
  }
  // A dimension along x at height y: extension ticks, the line and its text above the middle.
  void dimensionX(double x1, double x2, double y, const std::string& label, double size) {
    line(x1, y - 4, x1, y + 4, 0.4, kGrey);
    line(x2, y - 4, x2, y + 4, 0.4, kGrey);
    line(x1, y, x2, y, 0.4, kGrey);
    const double mid = (x1 + x2) / 2;
    const double w = textWidth(label, size);
    // A label wider than its dimension goes under it, from its start.
    if (w + 4 <= x2 - x1)
      text(mid, y - 2, label, size, Anchor::Middle);
    else
      text(x1, y + size + 5, label, size, Anchor::Start);
  }
  // A dimension along y at x, its text reading upward to the left of it.
  void dimensionY(double x, double y1, double y2, const std::string& label, double size) {
    line(x - 4, y1, x + 4, y1, 0.4, kGrey);
    line(x - 4, y2, x + 4, y2, 0.4, kGrey);
    line(x, y1, x, y2, 0.4, kGrey);
    text(x - 2.5, (y1 + y2) / 2, label, size, Anchor::Middle, false, kBlack, -90);
  }
};

// The top view: rear at the left, front (the feed) at the right; the booms one above the other
// in the antenna are drawn apart by their spacing, each element half from its own boom.
void drawTopView(Writer& w, const SheetData& s, double left, double top, double width,
                 double height) {
  const CutList& c = s.cuts;
  const bool metric = s.metric;
  const FeederFacts& f = c.feeder;
  const double stub = f.termination ? f.termination->shortDistance : 0;
  const double rear = c.rows.front().length;
  const double spacing = f.spacing ? *f.spacing : 0;

  // Room for the element numbers above, the boom dimension below, L(1) at the left and the
  // feed label at the right.
  const double padLeft = 30, padRight = 62, padTop = 26, padBottom = 46;
  const double along = std::max(c.boomLength + stub, 1e-9);
  const double across = rear + spacing;
  const double k =
      std::min((width - padLeft - padRight) / along, (height - padTop - padBottom) / across);
  const double x0 = left + padLeft + stub * k;  // element 1
  const double yMid = top + padTop + (height - padTop - padBottom) / 2;
  auto xAt = [&](double position) { return x0 + position * k; };
  // Too close to see as two lines: drawn 3 pt apart, and the legend says so.
  const double gap = std::max(spacing * k, 3.0);
  auto boomY = [&](Boom b) { return b == Boom::A ? yMid - gap / 2 : yMid + gap / 2; };

  const double odPt = f.boomOd ? std::max(double(*f.boomOd) * k, 1.0) : 1.5;
  const double xRear = xAt(-stub), xFront = xAt(c.boomLength);
  for (Boom b : {Boom::A, Boom::B}) w.line(xRear, boomY(b), xFront, boomY(b), odPt, boomColour(b));

  // Element numbers: above the tips where there is room, else alternately above and below.
  double closest = 1e9;
  for (const CutRow& r : c.rows)
    if (r.spacingNext) closest = std::min(closest, *r.spacingNext * k);
  const double wide = 1.3;  // two digits' width per size
  double numberSize = std::min(7.0, closest / wide);
  const bool alternate = numberSize < 4.5;
  if (alternate) numberSize = std::clamp(2 * closest / wide, 2.5, 7.0);

  for (const CutRow& r : c.rows) {
    const double x = xAt(r.position);
    const double stroke = std::max(r.diameter * k, 0.6);
    const Boom up = r.leftHalfOn, down = other(up);
    const double yUp = boomY(up) - r.half * k, yDown = boomY(down) + r.half * k;
    w.line(x, boomY(up), x, yUp, stroke, boomColour(up));
    w.line(x, boomY(down), x, yDown, stroke, boomColour(down));
    const bool below = alternate && r.element % 2 == 0;
    w.text(x, below ? yDown + numberSize + 1.5 : yUp - 2.5, std::to_string(r.element), numberSize,
           Anchor::Middle);
  }

  // Feed point at the front, across the booms.
  w.line(xFront, boomY(Boom::A) - 3, xFront, boomY(Boom::B) + 3, 1.2);
  w.line(xFront + 3, yMid, xFront + 14, yMid, 0.6);
  w.text(xFront + 16, yMid - 1.5, "FEED", 7, Anchor::Start, true);
  w.text(xFront + 16, yMid + 7, "front", 6);

  // The short across the booms at the end of the termination stub.
  if (f.termination) {
    w.line(xRear, boomY(Boom::A) - 3, xRear, boomY(Boom::B) + 3, 1.6);
    w.text(xRear, boomY(Boom::B) + 11, "short", 6, Anchor::Middle, true);
  }

  // Dimensions: the boom (rear to front element), the stub, the rear element.
  const double dimY = yMid + rear / 2 * k + gap / 2 + 16;
  w.dimensionX(xAt(0), xFront, dimY, "boom " + lengthWithUnit(c.boomLength, metric), 6.5);
  if (f.termination)
    w.dimensionX(xRear, xAt(0), dimY + 12, "stub " + lengthWithUnit(stub, metric), 6.5);
  const CutRow& first = c.rows.front();
  w.dimensionY(xRear - 14, boomY(first.leftHalfOn) - first.half * k,
               boomY(other(first.leftHalfOn)) + first.half * k,
               "L1 " + lengthWithUnit(first.length, metric), 6);

  // Legend and scale: 1 pt on paper is 1/72 inch.
  const double scale = 72.0 / k;
  std::string legend =
      "top view, scale 1:" + std::to_string(static_cast<long long>(std::lround(scale)));
  w.text(left + width, top + 8, legend, 6.5, Anchor::End);
  w.text(left + width, top + 16, "boom B", 6.5, Anchor::End, true, kBoomB);
  w.text(left + width - textWidth("boom B  ", 6.5), top + 16, "boom A", 6.5, Anchor::End, true,
         kBoomA);
  if (spacing * k < 3.0)
    w.text(left, top + 8, "the booms lie one above the other; drawn apart here", 6.5);
}

// The cut list in columns: numbers right-aligned, the last column words.
double drawTable(Writer& w, const CutTable& t, double left, double top, double width,
                 double rowHeight) {
  const std::size_t columns = t.header.size();
  std::vector<std::size_t> chars(columns);
  for (std::size_t col = 0; col < columns; ++col) {
    chars[col] = t.header[col].size();
    for (const auto& row : t.rows) chars[col] = std::max(chars[col], row[col].size());
  }
  std::size_t total = 0;
  for (std::size_t n : chars) total += n;
  const double gapChars = 3;
  const double size =
      std::min({rowHeight * 0.85, 8.5,
                width / ((double(total) + gapChars * double(columns - 1)) * kAdvance)});
  const double adv = kAdvance * size;
  std::vector<double> right(columns);
  double x = left;
  for (std::size_t col = 0; col < columns; ++col) {
    x += double(chars[col]) * adv;
    right[col] = x;
    x += gapChars * adv;
  }
  auto row = [&](const std::vector<std::string>& cells, double baseline, bool bold) {
    for (std::size_t col = 0; col < columns; ++col) {
      if (col + 1 == columns)
        w.text(right[col] - double(chars[col]) * adv, baseline, cells[col], size, Anchor::Start,
               bold);
      else
        w.text(right[col], baseline, cells[col], size, Anchor::End, bold);
    }
  };
  double y = top + rowHeight * 0.8;
  row(t.header, y, true);
  w.line(left, y + rowHeight * 0.25, right.back(), y + rowHeight * 0.25, 0.5);
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    y += rowHeight;
    row(t.rows[i], y, false);
    // A faint rule every fifth row keeps the eye on the line.
    if ((i + 1) % 5 == 0 && i + 1 < t.rows.size())
      w.line(left, y + rowHeight * 0.25, right.back(), y + rowHeight * 0.25, 0.2, kGrey);
  }
  return y + rowHeight * 0.4;
}

}  // namespace

Page sheetPage(const SheetData& s, const companion::PaperSize& paper) {
  Page page;
  page.width = paper.widthPt, page.height = paper.heightPt;
  Writer w{page};
  const double left = kMargin, width = page.width - 2 * kMargin;
  double y = kMargin + 12;

  w.text(left, y, "ARVEN builder's sheet: " + s.name, 13, Anchor::Start, true);
  w.text(left + width, y, s.metric ? "millimetres" : "inches", 8, Anchor::End);
  y += 15;
  for (const std::string& l : parameterLines(s)) {
    w.text(left, y, l, 8.5);
    y += 11;
  }

  const std::vector<std::string> feeder = feederLines(s);
  const double feederHeight = double(feeder.size()) * 10.5 + 20;  // and the legend
  const CutTable table = cutTable(s);
  const double rows = double(table.rows.size() + 1);
  const double available = page.height - kMargin - y - feederHeight - 12;
  // The drawing takes what the table leaves, between 170 and 360 points; a long table gets
  // smaller rows rather than a second page.
  double rowHeight = 11;
  double drawHeight = std::min(360.0, available - rows * rowHeight);
  if (drawHeight < 170) {
    drawHeight = 170;
    rowHeight = (available - drawHeight) / rows;
  }
  drawTopView(w, s, left, y, width, drawHeight);
  y += drawHeight + 6;
  y = drawTable(w, table, left, y, width, rowHeight) + 2;
  w.text(left, y + 6, cutTableLegend(), 6.5);
  y += 12;
  std::size_t longest = 0;
  for (const std::string& l : feeder) longest = std::max(longest, l.size());
  const double feederSize = std::min(7.5, width / (double(longest) * kAdvance));
  for (const std::string& l : feeder) {
    y += 10.5;
    w.text(left, y, l, feederSize);
  }
  return page;
}

}  // namespace arven::sheet
