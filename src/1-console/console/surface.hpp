#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace arven {

class Font;

// The 640 x 480 drawing surface of palette indices, with the 80 x 30 text layer beside it:
// the text layer records which character each cell last received, so tests and tools can read
// the screen as text. It scrolls with the pixels.
class Surface {
 public:
  static constexpr int kWidth = 640, kHeight = 480;
  static constexpr int kCols = 80, kRows = 30;
  static constexpr int kCellW = 8, kCellH = 16;

  Surface();

  std::uint8_t pixel(int x, int y) const { return pixels_[y * kWidth + x]; }
  // Out-of-range positions are ignored.
  void setPixel(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
      pixels_[y * kWidth + x] = colour;
      ++generation_;
    }
  }
  void fill(std::uint8_t colour);
  // Moves every pixel up one text row; the bottom row becomes colour.
  void scrollUp(std::uint8_t colour);
  // Draws ch in cell (row, col), both 1-based, glyph in fg on a cell filled with bg.
  // Without a font only the cell is filled.
  void putChar(int row, int col, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg,
               const Font* font);

  // Text layer, rows and columns 1-based.
  std::uint8_t textAt(int row, int col) const { return text_[(row - 1) * kCols + (col - 1)]; }
  std::string textLine(int row) const;  // 80 characters
  // The 30 lines with trailing blanks cut, joined by '\n' (each line ends with '\n').
  std::string screenText() const;

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Changes on every modification; a presenter repaints when it differs from what it showed.
  std::uint64_t generation() const { return generation_; }
  // Binary PPM (P6) of the surface in the palette's colours.
  std::string toPpm() const;

 private:
  std::vector<std::uint8_t> pixels_;
  std::array<std::uint8_t, kCols * kRows> text_{};
  std::uint64_t generation_ = 0;
};

}  // namespace arven
