/*
 * Reads a PSF version 1 screen font, gzip-compressed or plain, into memory and keeps the first 256
 * glyphs of 16 rows each. load decompresses the file and hands the bytes to parse, and every
 * failure becomes one message naming the file.
 */
#include "console/font.hpp"

#include <zlib.h>

#include <vector>

namespace arven {

namespace {
std::string failure(const std::string& path, const std::string& why) {
  return "Cannot read the screen font " + path + " (" + why +
         "); install the Debian package console-data.";
}
}  // namespace

std::optional<Font> Font::parse(const std::uint8_t* data, std::size_t size, std::string& error) {
  if (size < 4 || data[0] != 0x36 || data[1] != 0x04) {
    error = "not a PSF version 1 font";
    return std::nullopt;
  }
  const int height = data[3];
  // Bit 0 of the mode byte selects 512 glyphs, so the size check below needs 4 + 512 * 16 = 8196
  // bytes for such a font and 4100 for a 256-glyph one.
  const int count = (data[2] & 0x01) ? 512 : 256;
  if (height != kGlyphHeight) {
    error = "glyphs are not 8 x 16";
    return std::nullopt;
  }
  if (size < 4 + static_cast<std::size_t>(count) * height) {
    error = "font file is truncated";
    return std::nullopt;
  }
  Font f;
  // Only the first 256 glyphs are copied; the upper half of a 512-glyph font is dropped.
  for (std::size_t i = 0; i < f.glyphs_.size(); ++i) f.glyphs_[i] = data[4 + i];
  return f;
}

std::optional<Font> Font::load(const std::string& path, std::string& error) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) {
    error = failure(path, "missing or unreadable");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buf[8192];
  int n;
  // A PSF 1 font with its Unicode table is well below 64 KiB; stop reading far beyond that.
  while ((n = gzread(in, buf, sizeof buf)) > 0 && bytes.size() < (1u << 20))
    bytes.insert(bytes.end(), buf, buf + n);
  // A negative count from gzread is a read or decompression error. The loop can also stop with n
  // positive once the 1 MiB cap is reached.
  const bool readError = n < 0;
  gzclose(in);
  if (readError) {
    error = failure(path, "corrupt compressed data");
    return std::nullopt;
  }
  std::string why;
  auto font = parse(bytes.data(), bytes.size(), why);
  if (!font) error = failure(path, why);
  return font;
}

}  // namespace arven
