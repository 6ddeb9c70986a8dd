#pragma once
// The range of a number option, stated in --help and told in words when a value is outside it
// ("--z0: must be above 0 and at most 100000 ohms, not -5"), rather than as CLI11's own range of
// all doubles, 309 digits long.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <string>

#include "console/printf_text.hpp"

namespace arven::tools {

// lowest itself allowed, or (aboveLowest) only numbers above it; highest allowed.
inline CLI::Validator within(double lowest, double highest, const char* unit,
                             bool aboveLowest = false) {
  const std::string range =
      printfText(aboveLowest ? "above %g and at most %g%s%s" : "from %g to %g%s%s", lowest, highest,
                 *unit ? " " : "", unit);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0') return {};  // the conversion tells that
        const bool ok =
            std::isfinite(v) && (aboveLowest ? v > lowest : v >= lowest) && v <= highest;
        return ok ? std::string() : "must be " + range + ", not " + text;
      },
      range);
}

}  // namespace arven::tools
