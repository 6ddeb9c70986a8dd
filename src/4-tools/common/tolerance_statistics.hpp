#pragma once
// The random errors of a tolerance run and what is said of its trials: drawn the same on every
// machine and compiler for a seed, counted with an honest interval.
#include <cstdint>
#include <vector>

namespace arven::tools {

// The draws of the trials: trial t gets count numbers, each uniform in [-1, 1), the draws
// numbered t * count to (t + 1) * count - 1 of std::mt19937_64 seeded with seed (whose sequence
// the C++ standard fixes; std::uniform_real_distribution is not fixed, so the mapping to
// [-1, 1) is done here: the top 53 bits as a fraction). Trial t's numbers do not depend on how
// many trials there are.
std::vector<std::vector<double>> unitErrors(std::uint64_t seed, int trials, int count);

// The top 53 bits of a draw as a number in [-1, 1).
double signedUnit(std::uint64_t draw);

struct Interval {
  double low = 0, high = 0;
};

// The Wilson score interval at 95 % of a share of passed in trials (0 to 1 each).
Interval wilsonInterval(int passed, int trials);

// The p-th quantile (0 to 1) of the values, linear between the order statistics (the usual
// "type 7" definition); 0 of no values.
double quantile(std::vector<double> values, double p);

}  // namespace arven::tools
