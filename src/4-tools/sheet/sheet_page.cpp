#include "sheet/sheet_page.hpp"

#include <algorithm>
#include <cmath>

namespace arven::sheet {

namespace {

constexpr double kMargin = 36;
// The drawing's labels: measurements are bench type too.
constexpr double kLabel = kLeastBenchType;
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kGrey{0.45, 0.45, 0.45};
constexpr Colour kBoomA{0.08, 0.28, 0.72};
constexpr Colour kBoomB{0.75, 0.16, 0.10};

Colour boomColour(Boom b) { return b == Boom::A ? kBoomA : kBoomB; }

double textWidth(const std::string& s, double size) { return double(s.size()) * kAdvance * size; }

// The cut list's type: bench type up to this, its rows this many sizes apart, its columns this
// many characters apart.
constexpr double kTableMost = 11;
constexpr double kRowPitch = 1.22;
constexpr double kGapChars = 2;

std::vector<std::size_t> columnChars(const CutTable& t) {
  std::vector<std::size_t> chars(t.header.size());
  for (std::size_t col = 0; col < chars.size(); ++col) {
    chars[col] = t.header[col].size();
    for (const auto& row : t.rows) chars[col] = std::max(chars[col], row[col].size());
  }
  return chars;
}

double tableChars(const CutTable& t) {
  double total = 0;
  for (std::size_t n : columnChars(t)) total += double(n);
  return total + kGapChars * double(t.header.size() - 1);
}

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
  const double padLeft = 30, padRight = 62, padTop = 30, padBottom = 52;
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
  double numberSize = std::min(kLabel, closest / wide);
  const bool alternate = numberSize < 4.5;
  if (alternate) numberSize = std::clamp(2 * closest / wide, 2.5, kLabel);

  for (const CutRow& r : c.rows) {
    const double x = xAt(r.position);
    const double stroke = std::max(r.diameter * k, 0.6);
    const Boom up = r.leftHalfOn, down = otherBoom(up);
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
  w.text(xFront + 16, yMid - 1.5, "FEED", kLabel, Anchor::Start, true);
  w.text(xFront + 16, yMid + 8, "front", kLabel);

  // The short across the booms at the end of the termination stub.
  if (f.termination) {
    w.line(xRear, boomY(Boom::A) - 3, xRear, boomY(Boom::B) + 3, 1.6);
    w.text(xRear, boomY(Boom::B) + 12, "short", kLabel, Anchor::Middle, true);
  }

  // Dimensions: the boom (rear to front element), the stub, the rear element.
  const double dimY = yMid + rear / 2 * k + gap / 2 + 16;
  w.dimensionX(xAt(0), xFront, dimY, "boom " + lengthWithUnit(c.boomLength, metric), kLabel);
  if (f.termination)
    w.dimensionX(xRear, xAt(0), dimY + 14, "stub " + lengthWithUnit(stub, metric), kLabel);
  const CutRow& first = c.rows.front();
  w.dimensionY(xRear - 14, boomY(first.leftHalfOn) - first.half * k,
               boomY(otherBoom(first.leftHalfOn)) + first.half * k,
               "L1 " + lengthWithUnit(first.length, metric), kLabel);

  // Legend and scale: 1 pt on paper is 1/72 inch.
  const double scale = 72.0 / k;
  std::string legend =
      "top view, scale 1:" + std::to_string(static_cast<long long>(std::lround(scale)));
  w.text(left + width, top + 8, legend, kLabel, Anchor::End);
  w.text(left + width, top + 18, "boom B", kLabel, Anchor::End, true, kBoomB);
  w.text(left + width - textWidth("boom B  ", kLabel), top + 18, "boom A", kLabel, Anchor::End,
         true, kBoomA);
  // Seen from above, the booms cover each other: the view draws them apart.
  w.text(left, top + 8, "the booms lie one above the other; drawn apart here", kLabel);
}

// The columns of the cut list on paper: a column of "-" only (no boom size given) is left out,
// and the spacing to the next element when the width needs it (the positions give it).
CutTable pageTable(const SheetData& s, double width, double size, bool& spacingLeftOut) {
  CutTable t = cutTable(s);
  t.header.back() = "L/R";  // the legend says what it is
  auto drop = [&t](std::size_t col) {
    t.header.erase(t.header.begin() + long(col));
    for (auto& row : t.rows) row.erase(row.begin() + long(col));
  };
  const bool noOutside =
      std::all_of(t.rows.begin(), t.rows.end(), [](const auto& row) { return row[3] == "-"; });
  if (noOutside) drop(3);
  spacingLeftOut = false;
  if (tableChars(t) * kAdvance * size > width) {
    drop(noOutside ? 4 : 5);
    spacingLeftOut = true;
  }
  return t;
}

// The cut list in columns at the size given: numbers right-aligned, the last column words.
// Rows first .. last (the header above them); the baseline below the last row.
double drawTable(Writer& w, const CutTable& t, std::size_t first, std::size_t last, double left,
                 double top, double size) {
  const std::size_t columns = t.header.size();
  const std::vector<std::size_t> chars = columnChars(t);
  const double adv = kAdvance * size, pitch = size * kRowPitch;
  std::vector<double> right(columns);
  double x = left;
  for (std::size_t col = 0; col < columns; ++col) {
    x += double(chars[col]) * adv;
    right[col] = x;
    x += kGapChars * adv;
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
  double y = top + pitch * 0.8;
  row(t.header, y, true);
  w.line(left, y + pitch * 0.25, right.back(), y + pitch * 0.25, 0.5);
  for (std::size_t i = first; i < last; ++i) {
    y += pitch;
    row(t.rows[i], y, false);
    // A faint rule every fifth row keeps the eye on the line.
    if ((i + 1) % 5 == 0 && i + 1 < last)
      w.line(left, y + pitch * 0.25, right.back(), y + pitch * 0.25, 0.2, kGrey);
  }
  return y + pitch * 0.4;
}

// Lines of words no wider than chars characters, a continuation indented by two.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, std::size_t chars) {
  std::vector<std::string> out;
  for (std::string l : lines) {
    std::string indent;
    while (l.size() > chars) {
      std::size_t cut = l.rfind(' ', chars);
      if (cut == std::string::npos || cut <= indent.size()) cut = chars;
      out.push_back(l.substr(0, cut));
      const std::size_t lead = l.find_first_not_of(' ');
      if (indent.empty()) indent = std::string(lead == std::string::npos ? 0 : lead, ' ') + "  ";
      l = indent + l.substr(l.find_first_not_of(' ', cut) == std::string::npos
                                ? l.size()
                                : l.find_first_not_of(' ', cut));
    }
    out.push_back(l);
  }
  return out;
}

}  // namespace

std::vector<Page> sheetPages(const SheetData& s, const tools::PaperSize& paper) {
  std::vector<Page> pages(1);
  Page& page = pages.front();
  page.width = paper.widthPt, page.height = paper.heightPt;
  Writer w{page};
  const double left = kMargin, width = page.width - 2 * kMargin;
  const double bottom = page.height - kMargin;
  const std::string title = "ARVEN builder's sheet: " + s.name;
  double y = kMargin + 12;
  w.text(left, y, title, 13, Anchor::Start, true);
  w.text(left + width, y, s.metric ? "millimetres" : "inches", kLeastBenchType, Anchor::End);
  y += 15;
  const std::size_t lineChars = static_cast<std::size_t>(width / (kAdvance * kLeastBenchType));
  for (const std::string& l : wrapped(parameterLines(s), lineChars)) {
    w.text(left, y, l, kLeastBenchType + 0.5);
    y += 11;
  }

  // The cut list as large as the width lets it be, never below bench type.
  bool spacingLeftOut = false;
  const CutTable wide = cutTable(s);
  const double fits = width / (tableChars(wide) * kAdvance);
  const CutTable table =
      pageTable(s, width, std::max(kLeastBenchType, std::min(kTableMost, fits)), spacingLeftOut);
  const double widest =
      std::clamp(width / (tableChars(table) * kAdvance), kLeastBenchType, kTableMost);
  std::string legend = cutTableLegend();
  if (spacingLeftOut) legend += "  The spacings to the next element are in the CSV.";
  const std::vector<std::string> legendLines = wrapped({legend}, lineChars);
  std::vector<std::string> below = feederLines(s);
  below.insert(below.end(), s.toleranceLines.begin(), s.toleranceLines.end());
  const std::vector<std::string> feeder = wrapped(below, lineChars);
  const double feederHeight = double(feeder.size()) * 10.5 + 8;
  const double legendHeight = double(legendLines.size()) * 10.5 + 4;
  auto tableHeight = [&](double at) { return (double(table.rows.size()) + 1.4) * at * kRowPitch; };

  // The drawing takes what the table leaves, between 170 and 360 points, the table in type as
  // large as both let it be; a table too long for that even in bench type goes on the pages
  // after.
  const double room = bottom - y - 6;
  auto besideAt = [&](double at) {
    return room - feederHeight - tableHeight(at) - legendHeight - 8;
  };
  double size = widest;
  while (size > kLeastBenchType && besideAt(size) < 170)
    size = std::max(kLeastBenchType, size - 0.5);
  const double beside = besideAt(size);
  const bool oneSheet = beside >= 170;
  const double drawHeight = std::min(360.0, oneSheet ? beside : room - feederHeight);
  drawTopView(w, s, left, y, width, drawHeight);
  y += drawHeight + 6;

  auto putLegend = [&](Writer& into, double at) {
    for (const std::string& l : legendLines) {
      at += 10.5;
      into.text(left, at, l, kLeastBenchType);
    }
    return at;
  };
  if (oneSheet) {
    y = drawTable(w, table, 0, table.rows.size(), left, y, size);
    y = putLegend(w, y) + 4;
  }
  for (const std::string& l : feeder) {
    y += 10.5;
    w.text(left, y, l, kLeastBenchType);
  }
  if (oneSheet) return pages;

  // The cut list on the pages after, its header on each, in type small enough (down to bench
  // type) for one page to hold it where it can.
  const double pageRoom = bottom - (kMargin + 20) - legendHeight;
  const double rowsFit = pageRoom / (double(table.rows.size()) + 1.4) / kRowPitch;
  const double laterSize = std::clamp(std::min(size, rowsFit), kLeastBenchType, kTableMost);
  const double laterPitch = laterSize * kRowPitch;
  std::size_t done = 0;
  while (done < table.rows.size()) {
    Page next;
    next.width = paper.widthPt, next.height = paper.heightPt;
    Writer v{next};
    double at = kMargin + 12;
    v.text(left, at, title + " (cut list)", 13, Anchor::Start, true);
    v.text(left + width, at, s.metric ? "millimetres" : "inches", kLeastBenchType, Anchor::End);
    at += 8;
    const double space = bottom - at - legendHeight;
    const auto rows = static_cast<std::size_t>(std::max(1.0, std::floor(space / laterPitch - 1.4)));
    const std::size_t last = std::min(table.rows.size(), done + rows);
    at = drawTable(v, table, done, last, left, at, laterSize);
    done = last;
    if (done == table.rows.size()) putLegend(v, at);
    pages.push_back(std::move(next));
  }
  return pages;
}

}  // namespace arven::sheet
