/*
 * Implements the text console's cursor, control characters, line editor and pixel drawing on top
 * of a Surface and a KeySource. print() and newline() go through put(), which handles carriage
 * return, line feed, tab, backspace and bell, and draws every other byte in the current colours.
 * When the bottom-right cell is filled, put() defers the scroll by setting pendingWrap_; cls(),
 * locate(), the next character and editLine() each settle that flag. editLine() tracks the typed
 * line as offsets from its start cell, scrolls as the text grows, and leaves the cursor where
 * printing the text would have. line() rounds and clips its coordinates before a Bresenham walk;
 * circle() uses the midpoint method.
 */
#include "console/console.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/fields.hpp"
#include "console/font.hpp"

namespace arven {

Console::Console(Surface& surface, KeySource& keys, const Font* font)
    : surface_(surface), keys_(keys), font_(font) {}

// Only the low four bits are kept, so colours wrap into 0..15: 17 becomes 1, and -1 becomes 15.
void Console::setColor(int foreground, int background) {
  fg_ = static_cast<std::uint8_t>(foreground & 15);
  bg_ = static_cast<std::uint8_t>(background & 15);
}

void Console::cls() {
  surface_.fill(bg_);
  row_ = col_ = 1;
  pendingWrap_ = false;
}

// Out-of-range positions are clamped to the screen, not rejected. A deferred wrap is dropped, so
// the next character lands exactly here.
void Console::locate(int row, int col) {
  row_ = std::clamp(row, 1, Surface::kRows);
  col_ = std::clamp(col, 1, Surface::kCols);
  pendingWrap_ = false;
}

void Console::print(std::string_view text) {
  for (char c : text) put(static_cast<unsigned char>(c));
}

void Console::newline() {
  put('\r');
  put('\n');
}

void Console::lineFeed() {
  col_ = 1;
  // Past the last row, the surface scrolls up by one, filling with the background colour, and the
  // cursor stays on the last row.
  if (++row_ > Surface::kRows) {
    surface_.scrollUp(bg_);
    row_ = Surface::kRows;
  }
}

void Console::drawCell(int row, int col, unsigned char c) {
  surface_.putChar(row, col, c, fg_, bg_, font_);
}

void Console::put(unsigned char c) {
  // A wrap deferred by the previous character happens first, even before a control character, so a
  // '\r' after a full bottom line still scrolls.
  if (pendingWrap_) {
    pendingWrap_ = false;
    lineFeed();
  }
  switch (c) {
    case '\r':
      col_ = 1;
      return;
    case '\n':
      lineFeed();
      return;
    case '\t': {
      // Tab stops are columns 1, 9, 17 and so on: from column 5, (4/8+1)*8+1 = 9; from column 9 it
      // gives 17. A stop past the last column becomes a line feed instead.
      const int next = ((col_ - 1) / 8 + 1) * 8 + 1;
      if (next > Surface::kCols)
        lineFeed();
      else
        col_ = next;
      return;
    }
    case '\b':
      // Backspace only moves left; it erases nothing and stops at column 1.
      if (col_ > 1) --col_;
      return;
    case '\a':
      beep();
      return;
    default:
      break;
  }
  drawCell(row_, col_, c);
  if (++col_ > Surface::kCols) {
    if (row_ == Surface::kRows) {
      // The scroll this calls for waits until the next character is written.
      col_ = Surface::kCols;
      pendingWrap_ = true;
    } else {
      col_ = 1;
      ++row_;
    }
  }
}

// The mark is a one-pixel line along the bottom of the cell. Turning it off redraws the cell's
// stored character in the current colours. Rows off the screen are ignored, since editLine() can
// compute rows above the top.
void Console::drawCursorMark(int row, int col, bool on) {
  if (row < 1 || row > Surface::kRows) return;
  if (!on) {
    drawCell(row, col, surface_.textAt(row, col));
    return;
  }
  const int y = row * Surface::kCellH - 1;
  for (int x = 0; x < Surface::kCellW; ++x)
    surface_.setPixel((col - 1) * Surface::kCellW + x, y, fg_);
}

std::string Console::editLine() {
  if (pendingWrap_) {
    pendingWrap_ = false;
    lineFeed();
  }
  long startRow = row_;  // goes below 1 once a long line has scrolled its beginning away
  const int startCol = col_;
  std::string text;
  // ins is the insertion offset into text. shown is how many cells the last redraw covered, so a
  // text that shrank blanks the cells it left.
  std::size_t ins = 0, shown = 0;
  constexpr auto kCols = static_cast<std::size_t>(Surface::kCols);  // the line wraps at this width

  // Offsets wrap at kCols from the start cell: with startCol 75 and a width of 80, offset 6 is
  // (74+6)/80 = 1 row down, at column 1.
  auto rowOf = [&](std::size_t off) {
    return startRow + static_cast<long>((startCol - 1 + off) / kCols);
  };
  auto colOf = [&](std::size_t off) { return static_cast<int>((startCol - 1 + off) % kCols) + 1; };
  // Scrolls the whole surface until the offset's row is on screen, moving startRow up one per
  // scroll.
  auto makeVisible = [&](std::size_t off) {
    while (rowOf(off) > Surface::kRows) {
      surface_.scrollUp(bg_);
      --startRow;
    }
  };
  auto redrawFrom = [&](std::size_t from) {
    if (!text.empty()) makeVisible(text.size() - 1);
    // When the start has scrolled away, drawing begins at the first offset still on screen. With
    // startRow -1 and startCol 5, that offset is 2*kCols-4, which is column 1 of row 1.
    if (startRow < 1) {
      const std::size_t firstVisible =
          static_cast<std::size_t>(1 - startRow) * kCols - (startCol - 1);
      from = std::max(from, firstVisible);
    }
    const std::size_t end = std::max(text.size(), shown);
    for (std::size_t off = from; off < end; ++off) {
      const long r = rowOf(off);
      if (r > Surface::kRows) break;
      drawCell(static_cast<int>(r), colOf(off),
               off < text.size() ? static_cast<unsigned char>(text[off]) : ' ');
    }
    shown = text.size();
  };

  for (;;) {
    makeVisible(ins);
    const int markRow = static_cast<int>(rowOf(ins)), markCol = colOf(ins);
    drawCursorMark(markRow, markCol, true);
    // The mark stays drawn if the wait ends the run, so a headless picture shows what the window
    // shows.
    const std::string key = keys_.waitKey();
    drawCursorMark(markRow, markCol, false);

    // Enter ends the line. Of the other bytes below 32, only backspace, Escape (which clears the
    // line) and Tab act; the rest are ignored.
    if (key == "\r" || key == "\n") break;
    if (key.size() == 1) {
      const unsigned char c = static_cast<unsigned char>(key[0]);
      if (c >= 32) {
        text.insert(ins, 1, static_cast<char>(c));
        redrawFrom(ins);
        ++ins;
      } else if (c == 8) {
        if (ins > 0) {
          text.erase(--ins, 1);
          redrawFrom(ins);
        }
      } else if (c == 27) {
        text.clear();
        ins = 0;
        redrawFrom(0);
      } else if (c == 9) {
        // Tab pads with spaces to the next multiple of 8, counted from the start of the text: at
        // offset 3 it inserts 5 spaces.
        const std::size_t n = 8 - ins % 8;
        text.insert(ins, n, ' ');
        redrawFrom(ins);
        ins += n;
      }
    } else if (key == keys::kDelete) {
      if (ins < text.size()) {
        text.erase(ins, 1);
        redrawFrom(ins);
      } else {
        // Delete at the end of the text only beeps.
        beep();
      }
    } else if (key == keys::kLeft) {
      if (ins > 0) --ins;
    } else if (key == keys::kRight) {
      if (ins < text.size()) ++ins;
    } else if (key == keys::kHome) {
      ins = 0;
    } else if (key == keys::kEnd) {
      ins = text.size();
    } else if (key == keys::kUp) {
      // Up and Down move by one screen width within the text, and stay put when that would leave
      // it.
      if (ins >= kCols) ins -= kCols;
    } else if (key == keys::kDown) {
      if (ins + kCols <= text.size()) ins += kCols;
    }
  }

  // The cursor goes to the end of the typed text, as if it had been printed.
  if (!text.empty() && rowOf(text.size()) > Surface::kRows) {
    // The end lies just past the bottom row, so the cursor is held on the last cell with a
    // deferred wrap, as put() does.
    row_ = Surface::kRows;
    col_ = Surface::kCols;
    pendingWrap_ = true;
  } else {
    row_ = static_cast<int>(std::max(1L, rowOf(text.size())));
    col_ = colOf(text.size());
  }
  return text;
}

std::string Console::inputText(std::string_view prompt, bool questionMark) {
  print(prompt);
  if (questionMark) print("? ");
  // The whole typed line becomes a FieldSource, and only the field read from it is returned.
  FieldSource typed(editLine());
  newline();
  return readTextField(typed);
}

float Console::inputNumber(std::string_view prompt, bool questionMark) {
  print(prompt);
  if (questionMark) print("? ");
  FieldSource typed(editLine());
  newline();
  return readNumberField(typed);
}

long long roundCoordinate(double v) {
  // Clamping first keeps the conversion to long long in range, even for infinities; halves then
  // round away from zero.
  v = std::clamp(v, -1e12, 1e12);
  return static_cast<long long>(v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

void Console::line(double x1, double y1, double x2, double y2) {
  // A NaN coordinate draws nothing.
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  long long ax = roundCoordinate(x1), ay = roundCoordinate(y1);
  long long bx = roundCoordinate(x2), by = roundCoordinate(y2);
  constexpr long long kNear = 4096;
  auto far = [&](long long v) { return v < -kNear || v > kNear; };
  // Ends within ±4096 are drawn point by point as they are. Farther lines are first cut to the
  // parameter range [t0, t1] that lies inside the surface.
  if (far(ax) || far(ay) || far(bx) || far(by)) {
    // Clip a long line to the surface first so that drawing it costs no more than the window.
    double t0 = 0, t1 = 1;
    const double dx = double(bx - ax), dy = double(by - ay);
    // Each edge narrows [t0, t1]. When p is 0 the line runs parallel to that edge, and it is kept
    // only if q >= 0. The bounds are x from -1 to kWidth (y likewise), a margin of one pixel
    // around the surface.
    auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double t = q / p;
      if (p < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
      return true;
    };
    if (!clip(-dx, double(ax) + 1) || !clip(dx, Surface::kWidth - double(ax)) ||
        !clip(-dy, double(ay) + 1) || !clip(dy, Surface::kHeight - double(ay)))
      return;
    const double sx = double(ax), sy = double(ay);
    ax = std::llround(sx + t0 * dx);
    ay = std::llround(sy + t0 * dy);
    bx = std::llround(sx + t1 * dx);
    by = std::llround(sy + t1 * dy);
  }
  // Bresenham, both end points included.
  const long long dx = std::llabs(bx - ax), dy = -std::llabs(by - ay);
  const long long stepX = ax < bx ? 1 : -1, stepY = ay < by ? 1 : -1;
  long long err = dx + dy;
  for (;;) {
    surface_.setPixel(static_cast<int>(ax), static_cast<int>(ay), fg_);
    if (ax == bx && ay == by) break;
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      ay += stepY;
    }
  }
}

void Console::circle(int cx, int cy, int r) {
  // Negative or very large radii draw nothing; a radius of 0 sets the centre pixel eight times.
  if (r < 0 || r > 100000) return;
  // Midpoint circle: eight symmetric points per step.
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    const int pts[8][2] = {{cx + x, cy + y}, {cx + y, cy + x}, {cx - y, cy + x}, {cx - x, cy + y},
                           {cx - x, cy - y}, {cx - y, cy - x}, {cx + y, cy - x}, {cx + x, cy - y}};
    for (auto& p : pts) surface_.setPixel(p[0], p[1], fg_);
    ++y;
    // err is the midpoint test: while it is negative, the next point stays in column x; otherwise
    // x steps inward.
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

}  // namespace arven
