#pragma once
// The window's character set, code page 437, against Unicode: how typed names become file names
// (UTF-8) and how file names are shown in the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace arven {

// The Unicode character of a code page 437 code; codes below 128 are ASCII.
char32_t unicodeFromCp437(std::uint8_t code);

// The code page 437 code of a Unicode character that a key press can bring: printable ASCII
// maps to itself, the accented letters, symbols, Greek letters and box drawing of 128-255 to
// their codes, and the few look-alikes keyboards bring for the same glyph (beta, micro, ohm).
// Control characters, DEL and characters the code page lacks give nothing.
std::optional<std::uint8_t> cp437FromUnicode(char32_t ch);

// Decodes one UTF-8 sequence at the front of text (which must not be empty); a malformed or
// overlong sequence gives nothing and consumes one byte, so decoding resynchronises at the next.
std::optional<char32_t> nextCodePoint(std::string_view& text);

// A name typed in the window as the file system gets it: UTF-8. ASCII bytes stay as they are.
std::string fileNameFromTyped(std::string_view cp437);

// A file name as the window shows it: ASCII as it is, every other character in code page 437,
// or '?' where the code page lacks it (or the name is not UTF-8 there).
std::string fileNameForWindow(std::string_view name);

}  // namespace arven
