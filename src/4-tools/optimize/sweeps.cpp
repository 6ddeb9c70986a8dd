/*
 * Builds the search sweep, which multiplies by equal ratios no wider than kSearchRatio from F1 to
 * FH, and the verification sweep, which adds the largest step of 1, 2 or 5 times a power of ten
 * within 0.5 % of F1.
 */
#include "optimize/sweeps.hpp"

#include <cmath>

namespace arven::optimize {

nec::Sweep searchSweep(double f1, double fh) {
  nec::Sweep s;
  const int steps =
      std::max(1, static_cast<int>(std::ceil(std::log(fh / f1) / std::log(kSearchRatio) - 1e-9)));
  s.count = steps + 1;
  s.multiply = true;
  s.start = f1;
  s.step = std::pow(fh / f1, 1.0 / steps);
  return s;
}

ExportSweep verificationSweep(float f1, float fh) {
  const double most = 0.005 * f1;
  // With F1 14, most is 0.07, decade 0.01, and the step ends at 0.05.
  double decade = std::pow(10.0, std::floor(std::log10(most)));
  double step = decade;
  for (double m : {2.0, 5.0})
    if (m * decade <= most * (1 + 1e-9)) step = m * decade;
  // Typed as decimal text, the step reads back as this float.
  ExportSweep s;
  s.start = f1;
  s.step = static_cast<float>(step);
  s.count = static_cast<float>(std::ceil((double(fh) - double(f1)) / step - 1e-6) + 1);
  return s;
}

}  // namespace arven::optimize
