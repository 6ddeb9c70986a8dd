// The number formats over arbitrary float and double bit patterns, with every picture the
// program uses and with pictures built from the input: no crash, output of bounded length, and
// free format that reads back (through the field reader) as the number it was made from.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/fields.hpp"
#include "console/number_format.hpp"

namespace {

constexpr const char* kPictures[] = {"##",       "###",       "#.##",   "##.#",    "###.#",
                                     "####.#",   "#.###",     "##.###", "###.###", "####.##",
                                     "####.###", "#####.###", "#.####"};

// Longest free format: "-1.234567890123456e-308" (sign, 16 digits, point, e, sign, 3 digits).
constexpr std::size_t kFreeFormatLimit = 24;

[[noreturn]] void fail(const char* what, const std::string& text, double x) {
  std::fprintf(stderr, "%s: \"%s\" for %.17g\n", what, text.c_str(), x);
  std::abort();
}

// A picture's text: its own width, one more for a carried digit, the minus sign that may stand
// beside an empty integer part, and the overflow mark "%e+X" (X at most 3 digits).
void checkPicture(const std::string& picture, double shown, const std::string& text) {
  if (text.size() > picture.size() + 2 + 6) fail("picture text too long", text, shown);
}

template <class T>
void checkValue(T x) {
  const std::string free = arven::formatNumber(x);
  if (free.size() > kFreeFormatLimit) fail("free format too long", free, x);
  if (std::isfinite(x)) {
    if (free.empty() || (x >= 0 && free[0] != ' ') || free.back() == ' ')
      fail("free format misses its leading blank or has a trailing one", free, x);
    // Every free-format text reads back as its number, to what 7 (or 16) digits keep; the reader
    // gives single precision.
    arven::FieldSource source(free);
    const float back = arven::readNumberField(source);
    const double want = static_cast<float>(x);
    const double tolerance = std::fabs(want) * 1.2e-6 + 1.5e-45;
    if (std::isfinite(want) && !(std::fabs(back - want) <= tolerance))
      fail("free format does not read back", free, x);
  }
  for (const char* p : kPictures) checkPicture(p, x, arven::formatUsing(p, x));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  float f;
  double d;
  std::memcpy(&f, data, sizeof f);
  std::memcpy(&d, data + 4, sizeof d);
  checkValue(f);
  checkValue(d);
  checkValue(static_cast<double>(f));
  // A picture of the input's making: 1-20 places before the point, none or 1-20 after.
  if (size >= 13) {
    const int before = 1 + data[12] % 20;
    const int after = (data[12] / 20) % 21;
    std::string picture(static_cast<std::size_t>(before), '#');
    if (after) picture += "." + std::string(static_cast<std::size_t>(after), '#');
    const std::string tf = arven::formatUsing(picture, f), td = arven::formatUsing(picture, d);
    // Decimals beyond the precision are cut to 7 (16) places.
    const std::size_t cap = static_cast<std::size_t>(before) + 1 + 2 + 6;
    if (tf.size() > cap + std::min(after, 7)) fail("picture text too long", tf, f);
    if (td.size() > cap + std::min(after, 16)) fail("picture text too long", td, d);
  }
  return 0;
}
