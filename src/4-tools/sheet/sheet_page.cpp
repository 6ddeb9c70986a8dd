#include "sheet/sheet_page.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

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
  // A dimension along y at x, its text reading upward to the left of it (side -1: to the right,
  // reading downward, for a dimension at the right of what it measures).
  void dimensionY(double x, double y1, double y2, const std::string& label, double size,
                  int side = 1) {
    line(x - 4, y1, x + 4, y1, 0.4, kGrey);
    line(x - 4, y2, x + 4, y2, 0.4, kGrey);
    line(x, y1, x, y2, 0.4, kGrey);
    if (side > 0)
      text(x - 2.5, (y1 + y2) / 2, label, size, Anchor::Middle, false, kBlack, -90);
    else
      text(x + 2.5, (y1 + y2) / 2, label, size, Anchor::Middle, false, kBlack, 90);
  }
};

// The top view's frame: the antenna to scale, its booms across the page (rear at the left, front
// at the right) or up it (front at the top), whichever draws it larger. Along: from element 1
// toward the front; across: from the centre line toward the left halves (seen from behind).
struct ViewFrame {
  bool upright = false;
  double k = 1;                      // points per unit of length
  double alongZero = 0, centre = 0;  // page coordinates of element 1 and of the centre line
  // The page point of a place along the boom (units) and across it (points from the centre).
  std::pair<double, double> at(double along, double acrossPt) const {
    return upright ? std::pair{centre - acrossPt, alongZero - along * k}
                   : std::pair{alongZero + along * k, centre - acrossPt};
  }
};

// The feeder as it is built: the boom pair, or where it cannot carry ZCHAR the wire line the
// sheet recommends instead (the booms then carry no feeder).
struct FeederDrawn {
  bool wireLine = false;
  double spacing = 0;    // centre to centre, units
  double thickness = 0;  // tube or wire, units; 0 when not given
};

FeederDrawn feederDrawn(const FeederFacts& f) {
  if (f.spacingLimit && !f.wireLines.empty())
    return {true, f.wireLines.front().spacing, f.wireLines.front().wire};
  return {false, f.spacing.value_or(0), f.boomOd.value_or(0)};
}

// The room the view leaves around the antenna, points: element numbers and the short's label,
// the dimensions, the feed label, the legend.
struct ViewPads {
  double alongBefore, alongAfter, acrossLeft, acrossRight;
};
constexpr ViewPads kAcrossPads{34, 62, 34, 58};   // rear, front, left halves (top), right halves
constexpr ViewPads kUprightPads{40, 40, 24, 58};  // rear (bottom), front, left, right

ViewFrame viewFrame(const CutList& c, const FeederDrawn& feeder, double left, double top,
                    double width, double height) {
  const double stub = c.feeder.termination ? c.feeder.termination->shortDistance : 0;
  const double along = std::max(c.boomLength + stub, 1e-9);
  double across = 0;
  for (const CutRow& r : c.rows) across = std::max(across, 2 * r.half);
  across += feeder.spacing;
  // The legend's two lines take the top of the box in both.
  const double legend = 22;
  const ViewPads& a = kAcrossPads;
  const double kAcross = std::min((width - a.alongBefore - a.alongAfter) / along,
                                  (height - legend - a.acrossLeft - a.acrossRight) / across);
  const ViewPads& u = kUprightPads;
  const double kUpright = std::min((width - u.acrossLeft - u.acrossRight) / across,
                                   (height - legend - u.alongBefore - u.alongAfter) / along);
  ViewFrame v;
  v.upright = kUpright > kAcross;
  v.k = std::max(v.upright ? kUpright : kAcross, 1e-9);
  const double halfAcross = across * v.k / 2;
  if (v.upright) {
    const double used = along * v.k + u.alongBefore + u.alongAfter;
    v.alongZero = top + legend + u.alongAfter + (height - legend - used) / 2 + c.boomLength * v.k;
    v.centre = left + u.acrossLeft + (width - u.acrossLeft - u.acrossRight) / 2;
  } else {
    v.alongZero = left + a.alongBefore + stub * v.k;
    v.centre = top + legend + a.acrossLeft + halfAcross +
               (height - legend - a.acrossLeft - a.acrossRight - 2 * halfAcross) / 2;
  }
  return v;
}

// Places along the view (points) for labels at least sep apart, each as near its own place as
// that allows, none before low or past high where the room holds them all.
std::vector<double> spread(const std::vector<double>& wanted, double sep, double low, double high) {
  std::vector<double> got = wanted;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (i > 0) got[i] = std::max(got[i], got[i - 1] + sep);
    got[i] = std::max(got[i], low);
  }
  for (std::size_t i = got.size(); i-- > 0;) {
    const double limit = i + 1 < got.size() ? got[i + 1] - sep : high;
    got[i] = std::min(got[i], limit);
  }
  return got;
}

// Every element's number in bench type, beyond the tip of one of its halves: where neighbours
// stand closer than a number needs, the numbers are spread and a thin leader joins each to its
// element; where even that is too tight for one side, they alternate between the two sides.
void drawElementNumbers(Writer& w, const CutList& c, const ViewFrame& v,
                        const std::vector<double>& leftTip, const std::vector<double>& rightTip) {
  const double size = kLabel;
  const double sep = v.upright ? size * 1.25 : textWidth("00", size) + 3;
  const std::size_t n = c.rows.size();
  const double first = c.rows.front().position * v.k, last = c.rows.back().position * v.k;
  const double room = last - first + 2 * sep;
  const bool alternate = double(n - 1) * sep > room;
  for (int side = 0; side < (alternate ? 2 : 1); ++side) {
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < n; ++i)
      if (!alternate || int(i % 2) == side) which.push_back(i);
    std::vector<double> wanted;
    for (std::size_t i : which) wanted.push_back(c.rows[i].position * v.k);
    const std::vector<double> got = spread(wanted, sep, first - sep, last + sep);
    for (std::size_t j = 0; j < which.size(); ++j) {
      const CutRow& r = c.rows[which[j]];
      const bool onLeft = side == 0;
      const double tip = onLeft ? leftTip[which[j]] : -rightTip[which[j]];
      const double outward = onLeft ? 1 : -1;
      const double moved = got[j] - wanted[j];
      const double reach = std::fabs(moved) > 0.5 ? 10 : 2.5;
      const auto [tx, ty] = v.at(r.position, tip);
      const auto [lx, ly] = v.at(got[j] / v.k, tip + outward * reach);
      if (std::fabs(moved) > 0.5) w.line(tx, ty, lx, ly, 0.3, kGrey);
      const std::string number = std::to_string(r.element);
      if (v.upright)
        w.text(onLeft ? lx - 1.5 : lx + 1.5, ly + size * 0.35, number, size,
               onLeft ? Anchor::End : Anchor::Start);
      else
        w.text(lx, onLeft ? ly - 1.5 : ly + size + 0.5, number, size, Anchor::Middle);
    }
  }
}

// The top view: both booms (or the wire line) drawn apart by their spacing, as the legend notes
// (in the antenna they lie one above the other), each element half from its own boom.
void drawTopView(Writer& w, const SheetData& s, double left, double top, double width,
                 double height) {
  const CutList& c = s.cuts;
  const bool metric = s.metric;
  const FeederFacts& f = c.feeder;
  const FeederDrawn feeder = feederDrawn(f);
  const double stub = f.termination ? f.termination->shortDistance : 0;
  const ViewFrame v = viewFrame(c, feeder, left, top, width, height);
  const double k = v.k;
  // Too close to see as two lines: drawn 3 pt apart, and the legend says so.
  const double gap = std::max(feeder.spacing * k, 3.0);
  auto boomAcross = [&](Boom b) { return b == Boom::A ? gap / 2 : -gap / 2; };
  auto line = [&](double a1, double c1, double a2, double c2, double stroke, Colour colour) {
    const auto [x1, y1] = v.at(a1, c1);
    const auto [x2, y2] = v.at(a2, c2);
    w.line(x1, y1, x2, y2, stroke, colour);
  };

  const double stroke = feeder.thickness > 0 ? std::max(feeder.thickness * k, 0.6) : 1.5;
  for (Boom b : {Boom::A, Boom::B})
    line(-stub, boomAcross(b), c.boomLength, boomAcross(b), stroke, boomColour(b));

  // The feed point at the front, across the booms, under the elements.
  line(c.boomLength, gap / 2 + 3, c.boomLength, -gap / 2 - 3, 1.2, kBlack);

  std::vector<double> leftTip, rightTip;
  for (const CutRow& r : c.rows) {
    const double thick = std::max(r.diameter * k, 0.6);
    const Boom up = r.leftHalfOn, down = otherBoom(up);
    leftTip.push_back(boomAcross(up) + r.half * k);
    rightTip.push_back(-(boomAcross(down) - r.half * k));
    line(r.position, boomAcross(up), r.position, leftTip.back(), thick, boomColour(up));
    line(r.position, boomAcross(down), r.position, -rightTip.back(), thick, boomColour(down));
  }
  drawElementNumbers(w, c, v, leftTip, rightTip);

  const auto [fx, fy] = v.at(c.boomLength, 0);
  if (v.upright) {
    w.text(fx + gap / 2 + 6, fy - 14, "FEED", kLabel, Anchor::Start, true);
    w.text(fx + gap / 2 + 6, fy - 5, "front", kLabel);
  } else {
    line(c.boomLength + 3 / k, 0, c.boomLength + 14 / k, 0, 0.6, kBlack);
    w.text(fx + 16, fy - 1.5, "FEED", kLabel, Anchor::Start, true);
    w.text(fx + 16, fy + 8, "front", kLabel);
  }

  // The short across the booms at the end of the termination stub.
  if (f.termination) {
    line(-stub, gap / 2 + 3, -stub, -gap / 2 - 3, 1.6, kBlack);
    const auto [sx, sy] = v.at(-stub, -gap / 2);
    if (v.upright)
      w.text(sx + 6, sy + 3, "short", kLabel, Anchor::Start, true);
    else
      w.text(sx, sy + 12, "short", kLabel, Anchor::Middle, true);
  }

  // Dimensions: the boom (rear to front element) and the stub beside the right halves, the rear
  // element across at the rear.
  double widest = 0;
  for (double t : rightTip) widest = std::max(widest, t);
  const double beside = -(widest + (v.upright ? 28 : 24));
  auto dimensionAlong = [&](double from, double to, double acrossPt, const std::string& label) {
    const auto [x1, y1] = v.at(from, acrossPt);
    const auto [x2, y2] = v.at(to, acrossPt);
    if (v.upright)
      w.dimensionY(x1, y2, y1, label, kLabel, -1);
    else
      w.dimensionX(x1, x2, y1, label, kLabel);
  };
  dimensionAlong(0, c.boomLength, beside, "boom " + lengthWithUnit(c.boomLength, metric));
  if (f.termination) dimensionAlong(-stub, 0, beside - 14, "stub " + lengthWithUnit(stub, metric));
  const CutRow& first = c.rows.front();
  const auto [ax, ay] = v.at(-stub, leftTip.front());
  const auto [bx, by] = v.at(-stub, -rightTip.front());
  const std::string rearLabel = "L1 " + lengthWithUnit(first.length, metric);
  if (v.upright)
    w.dimensionX(ax, bx, ay + (f.termination ? 24 : 14), rearLabel, kLabel);
  else
    w.dimensionY(ax - 14, ay, by, rearLabel, kLabel);

  // Legend and scale: 1 pt on paper is 1/72 inch.
  const double scale = 72.0 / k;
  std::string legend =
      "top view, scale 1:" + std::to_string(static_cast<long long>(std::lround(scale)));
  w.text(left + width, top + 8, legend, kLabel, Anchor::End);
  const std::string a = feeder.wireLine ? "wire A" : "boom A",
                    b = feeder.wireLine ? "wire B" : "boom B";
  w.text(left + width, top + 18, b, kLabel, Anchor::End, true, kBoomB);
  w.text(left + width - textWidth(b + "  ", kLabel), top + 18, a, kLabel, Anchor::End, true,
         kBoomA);
  // Seen from above, the booms cover each other: the view draws them apart.
  if (feeder.wireLine)
    w.text(left, top + 8,
           std::string("the feeder is the ") + f.wireLines.front().gauge +
               " wire line, its wires drawn apart here",
           kLabel);
  else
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

  // The drawing takes what the table leaves, at least 170 points, the table in type as large as
  // both let it be; a table too long for that even in bench type goes on the pages after.
  const double room = bottom - y - 6;
  auto besideAt = [&](double at) {
    return room - feederHeight - tableHeight(at) - legendHeight - 8;
  };
  double size = widest;
  while (size > kLeastBenchType && besideAt(size) < 170)
    size = std::max(kLeastBenchType, size - 0.5);
  const double beside = besideAt(size);
  const bool oneSheet = beside >= 170;
  const double drawHeight = oneSheet ? beside : room - feederHeight;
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
