#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/number_format.hpp"
#include "support/known_quirk.hpp"

using arven::formatNumber;
using arven::formatUsing;

namespace {

// ---------------------------------------------------------------------------------------------
// Worked examples

struct FreeSingle {
  float x;
  const char* text;
};
struct FreeDouble {
  double x;
  const char* text;
};

TEST(FreeFormat, SinglePrecisionExamples) {
  const FreeSingle cases[] = {
      {1, " 1"},
      {-1, "-1"},
      {0, " 0"},
      {-0.0f, " 0"},
      {0.5f, " 0.5"},
      {-0.5f, "-0.5"},
      {100, " 100"},
      {2.5f, " 2.5"},
      {0.1f, " 0.1"},
      // Below 0.1 the free format takes an exponent ("SIGMA = 8.e-002" on the screen): a quirk
      // kept on purpose (support/known_quirk.hpp).
      {0.05f, arven::test::knownQuirk(" 5.e-002", "an exponent below 0.1")},
      {1e7f, " 1.e+007"},
      {1e-7f, " 1.e-007"},
      {3.14159265f, " 3.141593"},
      {12345678, " 1.234568e+007"},
      {9999999, " 9999999"},
      {-0.0125f, "-1.25e-002"},
      {39.37f, " 39.37"},
      {123456.7f, " 123456.7"},
      // The form is chosen on the exponent before rounding; the exponent written is the rounded one
      // (0.01f lies below 0.01).
      {999999.97f, " 1000000"},
      {9.9999999e-8f, " 1.e-007"},
      {0.01f, " 1.e-002"},
      // Half up, also on an exact binary tie (printf would give 1.007812).
      {1.0078125f, " 1.007813"},
      {-1.0078125f, "-1.007813"},
      {FLT_MAX, " 3.402823e+038"},
      {FLT_MIN, " 1.175494e-038"},
      {1e-45f, " 1.401298e-045"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.x), c.text) << c.x;
}

TEST(FreeFormat, DoublePrecisionExamples) {
  const FreeDouble cases[] = {
      {1.0 / 3.0, " 0.3333333333333333"},
      {-1.0 / 3.0, "-0.3333333333333333"},
      // Single values taken into a double expression show their binary error.
      {static_cast<double>(39.37f), " 39.36999893188477"},
      {static_cast<double>(0.1f), " 0.1000000014901161"},
      {1e16, " 1.e+016"},
      {1e-5, " 1.e-005"},
      {0.1, " 0.1"},
      {0.05, " 5.e-002"},
      {-2.5, "-2.5"},
      {9999999999999998.0, " 9999999999999998"},
      {123456789012345678.0, " 1.234567890123457e+017"},
      // 0.10000000000000004718...: its 17-digit form ends in 5, so the 16th digit rounds up.
      {0x1.999999999999dp-4, " 0.1000000000000001"},
      // The nearest doubles to 1e-14 and 1e98 lie below them but read as powers of ten at 17
      // digits.
      {1e-14, " 1.e-014"},
      {1e98, " 1.e+098"},
      {DBL_MAX, " 1.797693134862316e+308"},
      {-DBL_MAX, "-1.797693134862316e+308"},
      {4.9406564584124654e-324, " 4.940656458412465e-324"},
      {-0.0, " 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.x), c.text) << c.x;
}

struct PictureExample {
  const char* picture;
  double x;
  const char* single;  // x rounded to a single
  const char* dbl;
};

TEST(PictureFormat, Examples) {
  // The rows ending in "%e+N" pin the overflow mark: a value too large for its picture is shown
  // divided by 10^N and marked, a quirk kept on purpose (support/known_quirk.hpp). Only the NEC
  // deck writes such a number in a wider field instead.
  const PictureExample cases[] = {
      {"#.##", 0.5, "0.50", "0.50"},
      {"#.##", -0.5, "-.50", "-.50"},
      {"#.##", 0.009, "0.00", "0.00"},
      {"#.##", -0.004, "-.00", "-.00"},
      {"#.##", 12.3, "1.23%e+1", "1.23%e+1"},
      {"#.##", -1.5, "-.15%e+1", "-.15%e+1"},
      {"##", 9, " 9", " 9"},
      {"##", 99.6, "100", "100"},
      {"##", 100, "10%e+1", "10%e+1"},
      {"###", 2.5, "  3", "  2"},
      {"###", 12.5, " 13", " 12"},
      // The correction of a negative single moves it towards zero: its halves round down.
      {"###", -2.5, " -2", " -2"},
      {"###", -12, "-12", "-12"},
      {"###", -125, "-12%e+1", "-12%e+1"},
      {"##.#", 2.25, " 2.3", " 2.2"},
      {"###.#", 0, "  0.0", "  0.0"},
      {"###.#", 0.06, "  0.0", "  0.0"},
      {"###.#", -3.3, " -3.3", " -3.3"},
      // Tiny values are zero, keeping their sign.
      {"###.#", -0.01, " -0.0", " -0.0"},
      {"##", -0.06, "-0", "-0"},
      {"#.##", 0.006, "0.00", "0.00"},
      // The correction of a single is lost above 10^4: the double reading rounds the tie down.
      {"#####.###", 39531.8125, "39531.812", "39531.812"},
      {"####.###", 1234.5625, "1234.563", "1234.562"},
      // Step 8 rounds half away from zero on the exact binary tie 10.25.
      {"##.#", 10250, "10.3%e+3", "10.3%e+3"},
      // Unchecked carries: one character wider than the picture.
      {"#.##", 9.996, "10.00", "10.00"},
      {"##.#", -9.96, "-10.0", "-10.0"},
      // A rounding of the shortened digits that reaches 1 leaves the integer part alone.
      {"#.#", 19.9, "1.0%e+1", "1.0%e+1"},
      // The minus sign takes the only integer position; a carry into it has nowhere to go.
      {"#.##", -0.999, "-.00", "-.00"},
      {"#.##", -9.999, "-.00%e+1", "-.00%e+1"},
      {"#.###", -0.125, "-.125", "-.125"},
      {"#", -3, "-%e+1", "-%e+1"},
      {"#.####", 3.14159265, "3.1416", "3.1416"},
      {"####.##", -1234.567, "-123.46%e+1", "-123.46%e+1"},
      {"##.###", 0.0005, " 0.000", " 0.000"},
      {"###.###", 4.0005, "  4.001", "  4.000"},
      // More decimals than the class holds: seven for a single (where the correction shows).
      {"#.#########", 0.5, "0.5000001", "0.500000000"},
      {"#.####################", 0.25, "0.2500001", "0.2500000000000000"},
      // A picture with no integer positions.
      {".##", 0.125, ".13", ".12"},
      {".##", -0.125, "-.12", "-.12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatUsing(c.picture, static_cast<float>(c.x)), c.single) << c.picture << " " << c.x;
    EXPECT_EQ(formatUsing(c.picture, c.x), c.dbl) << c.picture << " " << c.x;
  }
}

// ---------------------------------------------------------------------------------------------
// Free format against an independent reference: std::to_chars for the 17-digit form and integer
// arithmetic for the rounding and the layout.

std::uint64_t pow10u(int k) {
  std::uint64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

std::string referenceFree(double x, int n) {
  if (x == 0) return " 0";
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16);
  const std::string s(buf, res.ptr);  // d.dddddddddddddddde±xx
  std::uint64_t m17 = 0;
  for (char c : s.substr(0, s.find('e')))
    if (c != '.') m17 = m17 * 10 + static_cast<std::uint64_t>(c - '0');
  const int d = std::stoi(s.substr(s.find('e') + 1));
  const std::uint64_t drop = pow10u(17 - n);
  std::uint64_t q = m17 / drop + (m17 % drop >= drop / 2 ? 1 : 0);
  std::string out = x < 0 ? "-" : " ";
  if (d < -1 || d > n - 1) {
    int e = d;
    if (q == pow10u(n)) q /= 10, ++e;
    std::string digits = std::to_string(q);
    std::string rest = digits.substr(1);
    while (!rest.empty() && rest.back() == '0') rest.pop_back();
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%03d", e < 0 ? '-' : '+', std::abs(e));
    return out + digits[0] + "." + rest + tail;
  }
  // q carries n - 1 - d decimals.
  const std::uint64_t unit = pow10u(n - 1 - d);
  out += std::to_string(q / unit);
  if (std::uint64_t frac = q % unit) {
    std::string f = std::to_string(frac);
    f.insert(0, static_cast<std::size_t>(n - 1 - d) - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

// The text read back differs from x by at most half a unit of the n-th digit (plus half a unit of
// the 17th, through which it was rounded).
void expectReadsBack(const std::string& text, double x, int n) {
  ASSERT_TRUE(!text.empty() && (text[0] == ' ' || text[0] == '-')) << text;
  EXPECT_NE(text.back(), ' ') << text;
  EXPECT_EQ(text[0] == '-', x < 0) << text;
  const double y = std::strtod(text.c_str(), nullptr);
  if (x == 0) {
    EXPECT_EQ(y, 0);
    return;
  }
  const double d = std::floor(std::log10(std::fabs(x)));
  const double bound = 0.5 * std::pow(10.0, d - n + 1) * 1.0001 + 0.6 * std::pow(10.0, d - 16) +
                       4 * std::numeric_limits<double>::epsilon() * std::fabs(x);
  EXPECT_LE(std::fabs(y - x), bound) << text << " for " << x;
}

template <class T>
void checkFree(const std::vector<T>& values, int n) {
  int failures = 0;
  for (T v : values) {
    const std::string text = formatNumber(v);
    const std::string ref = referenceFree(static_cast<double>(v), n);
    if (text != ref && ++failures <= 10)
      ADD_FAILURE() << "value " << v << ": " << text << " expected " << ref;
    expectReadsBack(text, static_cast<double>(v), n);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FreeFormat, AgreesWithReferenceOnRandomValues) {
  std::mt19937_64 rng(20240611);
  std::vector<float> floats;
  std::vector<double> doubles;
  // Every binade alike: random bit patterns.
  while (floats.size() < 100000) {
    const auto bits = static_cast<std::uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) floats.push_back(f);
  }
  while (doubles.size() < 100000) {
    const std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) doubles.push_back(d);
  }
  // Short decimals as typed, near the form boundaries: they meet the half-way cases.
  std::uniform_int_distribution<int> digits(1, 9), scale(-12, 12);
  for (int i = 0; i < 50000; ++i) {
    const int nd = digits(rng);
    const auto m = static_cast<double>(rng() % pow10u(nd));
    const double v = m * std::pow(10.0, scale(rng)) * (rng() & 1 ? -1 : 1);
    floats.push_back(static_cast<float>(v));
    doubles.push_back(v);
  }
  checkFree(floats, 7);
  checkFree(doubles, 16);
  std::cout << "[ values   ] free format: " << floats.size() << " singles, " << doubles.size()
            << " doubles\n";
}

// ---------------------------------------------------------------------------------------------
// Picture format against a decimal reference where the two readings must agree.

struct Picture {
  std::string text;
  int intPlaces = 0;
  int decPlaces = 0;  // after capping to the class
  bool point = false;
};

Picture makePicture(int intPlaces, int decPlaces, bool point, int precision) {
  Picture p{std::string(static_cast<std::size_t>(intPlaces), '#'), intPlaces,
            std::min(decPlaces, precision), point};
  if (point) p.text += "." + std::string(static_cast<std::size_t>(decPlaces), '#');
  return p;
}

const char* const kProgramPictures[] = {"##",       "###",       "#.##",   "##.#",    "###.#",
                                        "####.#",   "#.###",     "##.###", "###.###", "####.##",
                                        "####.###", "#####.###", "#.####"};

Picture parsePicture(const std::string& text, int precision) {
  const auto dot = text.find('.');
  if (dot == std::string::npos)
    return makePicture(static_cast<int>(text.size()), 0, false, precision);
  return makePicture(static_cast<int>(dot), static_cast<int>(text.size() - dot - 1), true,
                     precision);
}

// |x| written out to 60 decimals past the last place (exact but for a run of 60 nines).
struct Exact {
  std::string whole, frac;
};
Exact exactDigits(double a, int decimals) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals + 60, a);
  const std::string s(buf);
  const auto dot = s.find('.');
  std::string whole = s.substr(0, dot);
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  return {whole, s.substr(dot + 1)};
}

// Adds one to a digit string, growing it on a carry out.
void bump(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Signed distance, in units of the last place, of the dropped digits from one half.
long double tieDistance(const std::string& dropped) {
  return std::strtold(("0." + dropped.substr(0, 30)).c_str(), nullptr) - 0.5L;
}

// Integer part with its sign, padded to the picture's integer positions, then the decimals.
std::optional<std::string> layout(const Picture& p, bool neg, std::string whole,
                                  const std::string& decimals) {
  const int positions = p.intPlaces - (neg && p.intPlaces > 0 ? 1 : 0);
  if (positions == 0) {
    if (whole != "0") return std::nullopt;  // the carried digit has no place: not compared here
    whole.clear();
  }
  if (neg) whole.insert(0, 1, '-');
  const auto width = static_cast<std::size_t>(std::max(positions + (neg ? 1 : 0), 0));
  if (whole.size() < width) whole.insert(0, width - whole.size(), ' ');
  return whole + (p.point ? "." + decimals : "");
}

// Largest nudge the single correction can give, in units of the last place.
double correctionUnits(double a, int decPlaces) {
  return (a >= 1 ? 1e-8 : a * 1e-6) * std::pow(10.0, decPlaces);
}

struct Tally {
  long compared = 0, skipped = 0, shortened = 0;
};

// The expected text, or nothing where the decimal reading cannot decide (near a rounding
// threshold, a power of ten, or a visible single correction).
std::optional<std::string> referencePicture(const Picture& p, double x, bool single) {
  const bool neg = x < 0;
  const double a = std::fabs(x);
  const int D = p.point ? p.decPlaces : 0;
  const int positions = p.intPlaces - (neg && p.intPlaces > 0 ? 1 : 0);
  const double units = single ? correctionUnits(a, D) : 0;
  // Too many digits for a double to hold as A + k / 10^D, or a visible correction.
  if (units > 1e-3 || positions + D > 14) return std::nullopt;
  if (a != 0) {
    const double l = std::log10(a);
    if (std::fabs(l - std::round(l)) < 1e-5) return std::nullopt;
  }
  const double tiny = p.point ? std::pow(10.0, -D) : 0.1;  // below one unit of the last place
  if (std::fabs(a / tiny - 1) < 1e-3) return std::nullopt;
  if (a < tiny) return layout(p, neg, "0", std::string(static_cast<std::size_t>(D), '0'));
  const Exact e = exactDigits(a, D);
  // Rounding to D decimals: up only beyond one half by 10^(D-15) of a unit.
  const long double delta = tieDistance(e.frac.substr(static_cast<std::size_t>(D)));
  const long double margin = 1e-15L * std::pow(10.0L, D);
  bool up;  // the single correction moves |x| by up to `units` either way (towards zero when
            // negative)
  if (delta - units >= 3 * margin)
    up = true;
  else if (delta + units < 0.4L * margin)
    up = false;
  else
    return std::nullopt;
  std::string digits = e.whole + e.frac.substr(0, static_cast<std::size_t>(D));
  if (up) bump(digits);
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(D));
  std::string decimals = digits.substr(digits.size() - static_cast<std::size_t>(D));
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);

  const int magnitude = e.whole == "0" ? 0 : static_cast<int>(e.whole.size());
  if (magnitude <= positions) return layout(p, neg, whole, decimals);

  // Too wide: the digits of a / 10^X, rounded half up again at D decimals.
  const int X = magnitude - positions;
  std::string shifted = whole.substr(whole.size() - static_cast<std::size_t>(X)) + decimals;
  whole.resize(whole.size() - static_cast<std::size_t>(X));
  if (whole.empty()) whole = "0";
  std::string kept = shifted.substr(0, static_cast<std::size_t>(D));
  std::string dropped = shifted.substr(static_cast<std::size_t>(D));
  // Near one half the binary quotient decides: a / 10^X is off the decimal one by about two
  // rounding errors of a, which count for more units the more digits a has.
  const long double errorUnits = 4.5e-16L * a * std::pow(10.0L, D - X);
  if (std::fabs(tieDistance(dropped + "0")) <= 4 * errorUnits + 1e-9L) return std::nullopt;
  const bool inexact = X > 22 || a >= 9007199254740992.0;
  std::string tail = (shifted + std::string(7, '0')).substr(0, 7);
  if (inexact && (tail == "0000000" || tail == "9999999")) return std::nullopt;
  if (!dropped.empty() && dropped[0] >= '5') {
    bump(kept);
    if (kept.size() > static_cast<std::size_t>(D))
      kept = std::string(static_cast<std::size_t>(D), '0');
  }
  auto text = layout(p, neg, whole, kept);
  if (!text) return std::nullopt;
  return *text + "%e+" + std::to_string(X);
}

// Reads a picture text back: the number written times 10^X.
void expectPictureShape(const Picture& p, const std::string& text, double x, bool single) {
  const auto mark = text.find("%e+");
  const std::string body = text.substr(0, mark);
  const int X = mark == std::string::npos ? 0 : std::stoi(text.substr(mark + 3));
  const std::size_t width =
      static_cast<std::size_t>(p.intPlaces) + (p.point ? p.decPlaces + 1u : 0u);
  // A carry of the rounding may widen the field by one character.
  EXPECT_TRUE(body.size() == width || body.size() == width + 1)
      << p.text << " " << x << ": " << text;
  EXPECT_EQ(body.find('-') != std::string::npos, x < 0) << text;
  const bool noIntegerPlace = p.intPlaces - (x < 0 ? 1 : 0) <= 0;
  if (noIntegerPlace || body.find_first_of("0123456789") == std::string::npos) return;
  const double D = p.point ? p.decPlaces : 0;
  const double v = std::fabs(std::strtod(body.c_str(), nullptr)) * std::pow(10.0, X);
  const double a = std::fabs(x);
  const double bound =
      std::pow(10.0, X - D) * 1.001 + (single ? (a >= 1 ? 1e-8 : a * 1e-6) : 0) + 1e-15 * a;
  double error = std::fabs(v - a);
  // A rounding of the shortened decimals that reaches 1 drops that unit.
  if (X > 0 && p.point && body.find_last_not_of('0') == body.find('.'))
    error = std::min(error, std::fabs(v + std::pow(10.0, X) - a));
  EXPECT_LE(error, bound) << p.text << " " << x << ": " << text;
}

// Random magnitudes over the picture's range and beyond, short decimals near the rounding
// places, and exact binary ties.
std::vector<double> pictureValues(const Picture& p, bool single, std::mt19937_64& rng, int count) {
  std::vector<double> values;
  const int D = p.point ? p.decPlaces : 0;
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int i = 0; i < count; ++i) {
    double v;
    switch (i % 4) {
      case 0:  // any magnitude from below the last place to far beyond the field
        v = std::pow(10.0, -D - 2 + unit(rng) * (p.intPlaces + D + 6 + (i % 40 == 0 ? 30 : 0)));
        break;
      case 1: {  // short decimals: one digit past the last place
        const int digits = p.intPlaces + D + 1 + (i % 8 == 1 ? 2 : 0);
        v = static_cast<double>(rng() % pow10u(std::min(digits, 17))) / std::pow(10.0, D + 1);
        break;
      }
      case 2: {  // exact binary ties at the last place: odd / 2^(D+1)
        const double limit = std::pow(10.0, p.intPlaces + 1) * std::pow(2.0, D + 1);
        v = static_cast<double>((rng() % static_cast<std::uint64_t>(std::min(limit, 1e15))) | 1) /
            std::pow(2.0, D + 1);
        break;
      }
      default:  // within the field
        v = unit(rng) * std::pow(10.0, p.intPlaces);
    }
    if (sign(rng)) v = -v;
    if (single && !std::isfinite(static_cast<float>(v))) continue;
    values.push_back(single ? static_cast<double>(static_cast<float>(v)) : v);
  }
  return values;
}

// Where a single's exact tie lands: a positive one below 2^14 rounds up (the correction survives
// in the double), a negative one or one from 2^14 on rounds down.
std::optional<std::string> referenceSingleTie(const Picture& p, double x) {
  const double a = std::fabs(x);
  const int D = p.point ? p.decPlaces : 0;
  const Exact e = exactDigits(a, D);
  if (tieDistance(e.frac.substr(static_cast<std::size_t>(D))) != 0 || a >= 1e5 ||
      correctionUnits(a, D) > 0.1)
    return std::nullopt;
  if (a < std::pow(10.0, -D) || a >= std::pow(10.0, p.intPlaces - (x < 0 ? 1 : 0)))
    return std::nullopt;
  std::string digits = e.whole + e.frac.substr(0, static_cast<std::size_t>(D));
  if (x > 0 && a < 16384) bump(digits);
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(D));
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  return layout(p, x < 0, whole, digits.substr(digits.size() - static_cast<std::size_t>(D)));
}

// Same as printf where printf's rounding is the picture's: away from ties, fitting, not tiny.
std::optional<std::string> printfWhereItAgrees(const Picture& p, double x, bool single) {
  const double a = std::fabs(x);
  const int D = p.point ? p.decPlaces : 0;
  const int positions = p.intPlaces - (x < 0 ? 1 : 0);
  if (!p.point || positions < 1 || a < std::pow(10.0, -D) * 1.001 ||
      a >= std::pow(10.0, positions) * 0.999 || D > 8 || positions + D > 14)
    return std::nullopt;
  const Exact e = exactDigits(a, D);
  const long double delta = tieDistance(e.frac.substr(static_cast<std::size_t>(D)));
  const double slack = 1e-5 + (single ? 2 * correctionUnits(a, D) : 0);
  if (std::fabs(static_cast<double>(delta)) < slack) return std::nullopt;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%*.*f", p.intPlaces + D + 1, D, x);
  return std::string(buf);
}

void checkPictures(bool single, const std::vector<Picture>& pictures, int perPicture, Tally& tally,
                   Tally& printfTally, Tally& tieTally) {
  std::mt19937_64 rng(single ? 7 : 8);
  int failures = 0;
  for (const Picture& p : pictures) {
    for (double x : pictureValues(p, single, rng, perPicture)) {
      const std::string text =
          single ? formatUsing(p.text, static_cast<float>(x)) : formatUsing(p.text, x);
      expectPictureShape(p, text, x, single);
      auto check = [&](const std::optional<std::string>& ref, Tally& t, const char* what) {
        if (!ref) {
          ++t.skipped;
          return;
        }
        ++t.compared;
        if (ref->find("%e+") != std::string::npos) ++t.shortened;
        if (text != *ref && ++failures <= 20)
          ADD_FAILURE() << what << ": " << p.text << (single ? " single " : " double ") << x
                        << " gave \"" << text << "\" expected \"" << *ref << "\"";
      };
      check(referencePicture(p, x, single), tally, "decimal reference");
      check(printfWhereItAgrees(p, x, single), printfTally, "printf");
      if (single) check(referenceSingleTie(p, x), tieTally, "single tie");
    }
  }
  EXPECT_EQ(failures, 0);
}

std::vector<Picture> testPictures(int precision, std::mt19937_64& rng) {
  std::vector<Picture> pictures;
  for (const char* text : kProgramPictures) pictures.push_back(parsePicture(text, precision));
  std::uniform_int_distribution<int> ints(0, 7), decs(0, 9);
  for (int i = 0; i < 30; ++i) {
    const int d = decs(rng);
    pictures.push_back(makePicture(ints(rng), d, d > 0, precision));
  }
  return pictures;
}

TEST(PictureFormat, AgreesWithDecimalReferenceOnRandomValues) {
  std::mt19937_64 rng(99);
  for (bool single : {true, false}) {
    Tally ref, viaPrintf, ties;
    checkPictures(single, testPictures(single ? 7 : 16, rng), 5000, ref, viaPrintf, ties);
    std::cout << "[ values   ] pictures, " << (single ? "single" : "double") << ": reference "
              << ref.compared << " compared (" << ref.shortened << " too wide; " << ref.skipped
              << " undecided), printf " << viaPrintf.compared << " compared";
    if (single) std::cout << ", exact ties " << ties.compared;
    std::cout << "\n";
    EXPECT_GT(ref.compared, single ? 100000 : 150000);
    EXPECT_GT(viaPrintf.compared, 30000);
    if (single) {
      EXPECT_GT(ties.compared, 2000);
    }
  }
}

TEST(PictureFormat, ExactDoubleTiesRoundTowardZero) {
  // An exact half is no more than one half: it never rounds up for a double.
  std::mt19937_64 rng(5);
  for (const char* text : kProgramPictures) {
    const Picture p = parsePicture(text, 16);
    const int D = p.point ? p.decPlaces : 0;
    for (int i = 0; i < 2000; ++i) {
      const double x =
          static_cast<double>((rng() % 1000000) | 1) / std::pow(2.0, D + 1) * (i & 1 ? -1 : 1);
      if (std::fabs(x) >= std::pow(10.0, p.intPlaces - (x < 0 ? 1 : 0)) ||
          std::fabs(x) < std::pow(10.0, -D))
        continue;
      if (!p.point && std::fabs(x) < 0.1) continue;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%*.*f", p.intPlaces + (p.point ? D + 1 : 0), D,
                    std::nextafter(x, 0.0));
      std::string expected = buf;
      if (p.intPlaces == 1 && x < 0) expected.erase(1, 1);  // "-0.125" → "-.125"
      ASSERT_EQ(formatUsing(text, x), expected) << text << " " << x;
    }
  }
}

TEST(PictureFormat, ShortenedDigitsRoundHalfAwayFromZero) {
  // x = q * 10^X is a whole number and x / 10^X gives q back exactly, a binary tie at the last
  // place (q = 10^(I-1) + odd / 2^(D+1)): rounded up, where printf would round to even.
  for (const char* text : {"##.#", "#.##", "###.#", "##.###", "#.####"}) {
    const Picture p = parsePicture(text, 16);
    for (int odd = 1; odd < 200; odd += 2) {
      const double q = std::pow(10.0, p.intPlaces - 1) + odd / std::pow(2.0, p.decPlaces + 1);
      if (q >= std::pow(10.0, p.intPlaces)) break;
      for (int X = p.decPlaces + 1; X <= p.decPlaces + 4; ++X) {
        const double x = q * std::pow(10.0, X);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f%%e+%d", p.decPlaces, std::nextafter(q, 1e9), X);
        ASSERT_EQ(formatUsing(text, x), buf) << text << " " << x;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Values no design produces: never a crash, never an unbounded text.

TEST(NumberFormat, NonFiniteAndExtremeValuesStayBounded) {
  const double doubles[] = {std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            DBL_MAX,
                            -DBL_MAX,
                            DBL_MIN,
                            -DBL_MIN,
                            4.9406564584124654e-324,
                            -4.9406564584124654e-324,
                            FLT_MAX,
                            -FLT_MAX,
                            1e300,
                            9.999999999999999e22};
  const float floats[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          FLT_MAX,
                          -FLT_MAX,
                          FLT_MIN,
                          1e-45f,
                          -1e-45f,
                          FLT_TRUE_MIN * 3};
  std::vector<std::string> pictures(std::begin(kProgramPictures), std::end(kProgramPictures));
  for (const char* odd :
       {"", ".", "#", "#.", ".#", "##.", "abc", "#.#.#", "########################################",
        "#.##############################"})
    pictures.emplace_back(odd);
  auto bounded = [](const std::string& text, std::size_t picture) {
    EXPECT_LE(text.size(), picture + 320) << text;
  };
  for (double x : doubles) {
    bounded(formatNumber(x), 0);
    for (const auto& p : pictures) bounded(formatUsing(p, x), p.size());
  }
  for (float x : floats) {
    bounded(formatNumber(x), 0);
    for (const auto& p : pictures) bounded(formatUsing(p, x), p.size());
  }
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), " inf");
  EXPECT_EQ(formatNumber(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(formatNumber(std::numeric_limits<float>::quiet_NaN()), " nan");
  EXPECT_EQ(formatUsing("###.#", std::numeric_limits<double>::quiet_NaN()), "  nan");
  EXPECT_EQ(formatUsing("##", -std::numeric_limits<float>::infinity()), "-inf");
  // Beyond every field: the digits of a / 10^X with the mark.
  EXPECT_EQ(formatUsing("##", DBL_MAX),
            "17%e+307");  // no decimals: the digits are cut, not rounded
  EXPECT_EQ(formatUsing("#####.###", -FLT_MAX), "-3402.823%e+35");
  EXPECT_EQ(formatUsing("#.##", 1e-45f), "0.00");
}

}  // namespace
