/*
 * Keeps the pixel buffer and the character grid in step: fill, scrollUp and putChar change both,
 * and each change bumps generation_ so a presenter knows to repaint. Readers get the grid back as
 * text lines, or the pixels as a PPM image.
 */
#include "console/surface.hpp"

#include <algorithm>
#include <cstring>

#include "console/font.hpp"
#include "console/palette.hpp"

namespace arven {

Surface::Surface() : pixels_(kWidth * kHeight, 0) { text_.fill(' '); }

void Surface::fill(std::uint8_t colour) {
  std::fill(pixels_.begin(), pixels_.end(), colour);
  text_.fill(' ');
  ++generation_;
}

void Surface::scrollUp(std::uint8_t colour) {
  // One text row is kCellH pixel rows, so both layers move by exactly one line; memmove counts
  // bytes, and each pixel is one uint8_t.
  std::memmove(pixels_.data(), pixels_.data() + kCellH * kWidth, (kHeight - kCellH) * kWidth);
  std::fill(pixels_.end() - kCellH * kWidth, pixels_.end(), colour);
  std::memmove(text_.data(), text_.data() + kCols, (kRows - 1) * kCols);
  std::fill(text_.end() - kCols, text_.end(), ' ');
  ++generation_;
}

void Surface::putChar(int row, int col, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg,
                      const Font* font) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  text_[(row - 1) * kCols + (col - 1)] = ch;
  const int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
  for (int y = 0; y < kCellH; ++y) {
    const std::uint8_t bits = font ? font->row(ch, y) : 0;
    std::uint8_t* p = &pixels_[(y0 + y) * kWidth + x0];
    // Bit 7 of a glyph row is the leftmost pixel; with no font, bits stays 0 and the cell is all
    // bg.
    for (int x = 0; x < kCellW; ++x) p[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
  ++generation_;
}

std::string Surface::textLine(int row) const {
  return std::string(reinterpret_cast<const char*>(&text_[(row - 1) * kCols]), kCols);
}

std::string Surface::screenText() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string line = textLine(r);
    // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the line
    // becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

std::string Surface::toPpm() const {
  std::string out = "P6\n640 480\n255\n";
  out.reserve(out.size() + pixels_.size() * 3);
  for (std::uint8_t c : pixels_) {
    const Rgb& rgb = kPalette[c & 15];
    out += static_cast<char>(rgb.r);
    out += static_cast<char>(rgb.g);
    out += static_cast<char>(rgb.b);
  }
  return out;
}

}  // namespace arven
