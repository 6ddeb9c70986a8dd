/*
 * Supplies the numbers a tolerance run needs: uniform draws per trial that repeat for a seed, a
 * Wilson interval for a pass share, and quantiles interpolated between sorted values.
 */
#include "common/tolerance_statistics.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace arven::tools {

// draw >> 11 keeps 53 bits, 0 to 2^53 - 1; times 2^-52 that lies in [0, 2), and less 1 it lies in
// [-1, 1). Draw 0 gives -1, and draw 2^63 gives 0.
double signedUnit(std::uint64_t draw) { return static_cast<double>(draw >> 11) * 0x1.0p-52 - 1.0; }

std::vector<std::vector<double>> unitErrors(std::uint64_t seed, int trials, int count) {
  std::mt19937_64 generator(seed);
  std::vector<std::vector<double>> out(static_cast<std::size_t>(std::max(0, trials)));
  for (auto& trial : out) {
    trial.resize(static_cast<std::size_t>(std::max(0, count)));
    for (double& u : trial) u = signedUnit(generator());
  }
  return out;
}

Interval wilsonInterval(int passed, int trials) {
  // With no trials nothing is known, so the interval is the whole range. As an example, 0 passed
  // of 10 gives about [0, 0.278].
  if (trials <= 0) return {0, 1};
  constexpr double z = 1.959963984540054;  // the normal quantile of 97.5 %
  const double n = trials, p = static_cast<double>(passed) / n;
  const double d = 1 + z * z / n;
  const double centre = (p + z * z / (2 * n)) / d;
  const double half = z / d * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double quantile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // For {1, 2, 3, 4} at p = 0.5: at = 1.5, so the result is 2 + 0.5 × (3 - 2) = 2.5.
  const double at = p * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

}  // namespace arven::tools
