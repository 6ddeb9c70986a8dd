#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace arven {

// The 8 x 16 code page 437 font, read at run time from the console-data package.
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

class Font {
 public:
  static constexpr int kGlyphHeight = 16;
  // Loads a PSF version 1 font with 8 x 16 glyphs (gzip-compressed or plain).
  // On failure returns nothing and sets error to one line naming the file and the package.
  static std::optional<Font> load(const std::string& path, std::string& error);
  // Parses PSF 1 bytes already in memory.
  static std::optional<Font> parse(const std::uint8_t* data, std::size_t size, std::string& error);

  // Row y (0..15) of the glyph for CP437 code ch; bit 7 is the leftmost pixel.
  std::uint8_t row(std::uint8_t ch, int y) const { return glyphs_[ch * kGlyphHeight + y]; }

 private:
  std::array<std::uint8_t, 256 * kGlyphHeight> glyphs_{};
};

}  // namespace arven
