/*
 * Numbers print with up to seven significant digits, with a leading space for any non-negative
 * value, so 3.5 gives " 3.5" and -2 gives "-2". formatUsing ignores its pattern.
 */
#include "console/number_format.hpp"

#include <cstdio>

namespace arven {

// Placeholder until the formats land.
std::string formatNumber(float x) { return formatNumber(static_cast<double>(x)); }
std::string formatNumber(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.7g", x >= 0 ? " " : "", x);
  return buf;
}
std::string formatUsing(std::string_view, float x) { return formatNumber(x); }
std::string formatUsing(std::string_view, double x) { return formatNumber(x); }

}  // namespace arven
