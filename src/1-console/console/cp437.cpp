/*
 * Converts between the window's code page 437 bytes and Unicode, and between those bytes and UTF-8
 * file names. Codes below 128 pass through unchanged, and codes 128 to 255 are looked up in kHigh
 * by code minus 128. fileNameFromTyped turns each byte into a character and then into UTF-8.
 * fileNameForWindow goes the other way, decoding UTF-8 with nextCodePoint and searching kHigh for
 * each character, with '?' where either step fails.
 */
#include "console/cp437.hpp"

#include <array>

namespace arven {

namespace {

// Codes 128-255 of code page 437.
constexpr std::array<char32_t, 128> kHigh{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

// Every value in kHigh is below 0x10000, so three bytes are enough. For example, 0x00E9 is below
// 0x800, so it becomes 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t unicodeFromCp437(std::uint8_t code) { return code < 0x80 ? code : kHigh[code - 0x80]; }

std::optional<std::uint8_t> cp437FromUnicode(char32_t ch) {
  // Only 0x20 to 0x7E pass straight through; control characters and DEL fall through to the table,
  // which holds nothing below 0xA0.
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<std::uint8_t>(ch);
  switch (ch) {  // look-alikes of the code page's own glyphs
    case 0x03B2:
      return 225;  // beta for sharp s
    case 0x03BC:
      return 230;  // mu for micro
    case 0x2126:
      return 234;  // ohm for omega
    default:
      break;
  }
  // A linear search over all 128 entries; the match at index i gives code 0x80 + i.
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

// text must not be empty, since text[0] is read before any size check.
std::optional<char32_t> nextCodePoint(std::string_view& text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  int length = 0;
  char32_t cp = 0;
  if (b0 < 0x80)
    length = 1, cp = b0;
  else if ((b0 & 0xE0) == 0xC0)
    length = 2, cp = b0 & 0x1F;
  else if ((b0 & 0xF0) == 0xE0)
    length = 3, cp = b0 & 0x0F;
  else if ((b0 & 0xF8) == 0xF0)
    length = 4, cp = b0 & 0x07;
  // A byte that cannot start a sequence, or a sequence cut off by the end of text, drops just that
  // one byte.
  if (length == 0 || text.size() < static_cast<std::size_t>(length)) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // The whole sequence is consumed before the range check. So an overlong form such as C0 80,
  // which decodes to 0 (below kLeast[2] = 0x80), drops both of its bytes.
  text.remove_prefix(static_cast<std::size_t>(length));
  // Surrogates (D800 to DFFF) and values above 0x10FFFF are rejected, along with overlong forms.
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

std::string fileNameFromTyped(std::string_view cp437) {
  std::string name;
  // Each byte maps on its own, so a name of n bytes yields n characters.
  for (const char c : cp437) appendUtf8(name, unicodeFromCp437(static_cast<std::uint8_t>(c)));
  return name;
}

std::string fileNameForWindow(std::string_view name) {
  std::string shown;
  while (!name.empty()) {
    const auto b = static_cast<unsigned char>(name[0]);
    if (b < 0x80) {  // ASCII as it is, control characters included
      shown += name[0];
      name.remove_prefix(1);
      continue;
    }
    const auto cp = nextCodePoint(name);
    // Each failed decode step adds one '?'.
    const auto code = cp ? cp437FromUnicode(*cp) : std::nullopt;
    shown += code ? static_cast<char>(*code) : '?';
  }
  return shown;
}

}  // namespace arven
