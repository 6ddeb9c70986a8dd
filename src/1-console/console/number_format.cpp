#include "console/number_format.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace arven {

namespace {

// Infinities and NaN never come from a sound design; write a short word rather than digits.
std::string nonFiniteWord(double x) {
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

// Adds one unit to the last digit of a digit string; true when it carried out of the first digit
// (the digits are then all zeros).
bool incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

void dropTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

std::string freeFormat(double x, int n) {
  if (!std::isfinite(x)) return (x < 0 ? "" : " ") + nonFiniteWord(x);
  std::string out = x < 0 ? "-" : " ";
  if (x == 0) return out + "0";

  // The exponent and the rounding are both judged on the correctly rounded 17-digit form.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(x));
  std::string digits17(1, buf[0]);
  digits17.append(buf + 2, 16);
  const int d = std::atoi(buf + 19);

  std::string digits = digits17.substr(0, static_cast<std::size_t>(n));
  bool carried = digits17[static_cast<std::size_t>(n)] >= '5' && incrementDigits(digits);

  if (d < -1 || d > n - 1) {
    int exponent = d;
    if (carried) {
      digits[0] = '1';
      ++exponent;
    }
    std::string mantissa = digits.substr(1);
    dropTrailingZeros(mantissa);
    char expText[16];
    std::snprintf(expText, sizeof expText, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + digits[0] + "." + mantissa + expText;
  }

  // Fixed: the rounded digits hold n - 1 - d implied decimals (one more digit after a carry).
  const auto decimals = static_cast<std::size_t>(n - 1 - d);
  if (carried) digits.insert(digits.begin(), '1');
  if (digits.size() < decimals + 1) digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string fraction = digits.substr(digits.size() - decimals);
  dropTrailingZeros(fraction);
  out += digits.substr(0, digits.size() - decimals);
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

// The fraction f (0 <= f < 1) as exactly `places` decimals, rounded half up on its exact binary
// value; a rounding that reaches 1 gives all zeros.
std::string halfUpDecimals(double f, int places) {
  std::uint64_t units = 0;
  int exp = 0;
  const double mant = std::frexp(f, &exp);
  const int shift = 53 - exp;  // f = m / 2^shift with m < 2^53; shift >= 53 for f < 1
  if (f > 0 && shift <= 126) {
    const auto m = static_cast<unsigned __int128>(std::ldexp(mant, 53));
    unsigned __int128 scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    const unsigned __int128 scaled = m * scale;  // < 2^53 * 10^16 < 2^107
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
    units = static_cast<std::uint64_t>(scaled >> shift);
    if (2 * (scaled & (one - 1)) >= one) ++units;
    if (units == static_cast<std::uint64_t>(scale)) units = 0;
  }
  // Below 2^-73 the fraction is far under half a unit of the 16th decimal: all zeros.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llu", places, static_cast<unsigned long long>(units));
  return buf;
}

std::string integerDigits(double whole) {
  char buf[400];  // DBL_MAX has 309 digits
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

std::string pictureFormat(std::string_view picture, double x, bool single) {
  int intPlaces = 0;
  int decPlaces = 0;
  bool point = false;
  for (char c : picture) {
    if (c == '.' && !point)
      point = true;
    else if (c == '#')
      ++(point ? decPlaces : intPlaces);
  }
  const int precision = single ? 7 : 16;
  if (decPlaces > precision) decPlaces = precision;

  if (!std::isfinite(x)) {
    std::string word = nonFiniteWord(x);
    const std::size_t width = static_cast<std::size_t>(intPlaces + (point ? decPlaces + 1 : 0));
    if (word.size() < width) word.insert(0, width - word.size(), ' ');
    return word;
  }

  // A binary single rarely holds the decimal it was typed as: nudge it past its binary error,
  // so that 2.25 entered as a single rounds like the decimal 2.25 would.
  if (single && x != 0) {
    const double e = std::floor(std::log10(std::fabs(x)));
    x += e >= 0 ? std::pow(10.0, -(e + 8)) : std::pow(10.0, e - 6);
  }

  const bool neg = x < 0;
  double a = std::fabs(x);
  if (neg && intPlaces > 0) --intPlaces;  // the sign takes one integer position
  const int magnitude = a == 0 ? 0 : static_cast<int>(std::floor(std::log10(a))) + 1;
  int overflow = 0;

  if (magnitude < 0 && (!point || -magnitude > decPlaces - 1)) {
    a = 0;  // below one unit of the last place: written as zero, sign kept
  } else {
    // Round with a margin of 10^-15 of a unit: an exact half rounds down.
    const double whole = std::floor(a);
    const double f = a - whole;
    const int roundPlaces = point ? decPlaces : 0;
    if (roundPlaces == 0) {
      a = std::trunc(f * 1e15) > 5e14 ? whole + 1 : whole;
    } else if (f != 0) {
      const double p = std::pow(10.0, roundPlaces);
      const double fp = f * p;
      const double k = std::trunc(fp);
      const double r = fp - k;
      a = std::trunc(r * (1e15 / p)) > std::trunc(5e14 / p) ? whole + (k + 1) / p : whole + k / p;
    }
    // Too many integer digits: write a / 10^X and mark it; a carry of the rounding is not checked.
    if (magnitude > 0 && magnitude > intPlaces) {
      overflow = magnitude - intPlaces;
      a /= std::pow(10.0, overflow);
    }
  }

  std::string decimalPart;
  if (point)
    decimalPart = "." + (decPlaces >= 1 ? halfUpDecimals(a - std::floor(a), decPlaces) : "");
  std::string integerPart = intPlaces >= 1 ? integerDigits(std::floor(a)) : "";
  if (neg) {
    integerPart.insert(0, 1, '-');
    ++intPlaces;
  }
  if (integerPart.size() < static_cast<std::size_t>(intPlaces))
    integerPart.insert(0, static_cast<std::size_t>(intPlaces) - integerPart.size(), ' ');
  std::string out = integerPart + decimalPart;
  if (overflow > 0) out += "%e+" + std::to_string(overflow);
  return out;
}

}  // namespace

std::string formatNumber(float x) { return freeFormat(static_cast<double>(x), 7); }
std::string formatNumber(double x) { return freeFormat(x, 16); }
std::string formatUsing(std::string_view picture, float x) {
  return pictureFormat(picture, static_cast<double>(x), true);
}
std::string formatUsing(std::string_view picture, double x) {
  return pictureFormat(picture, x, false);
}

}  // namespace arven
