// The random errors and the statistics of the tolerance run.
#include "common/tolerance_statistics.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace arven::tools {
namespace {

// The expected bounds are clamped to [0, 1] at the edges, so 200/200 reaches 1 and 0/200 starts at
// 0. 5/10 gives bounds symmetric about 0.5.
TEST(ToleranceStatistics, WilsonIntervalMatchesTheFormulaAtItsEdges) {
  struct Case {
    int passed, trials;
    double low, high;
  };
  // Worked by hand from the Wilson score formula with z = 1.959964.
  for (const Case& c : {Case{192, 200, 0.923068, 0.979594}, Case{200, 200, 0.981155, 1.0},
                        Case{0, 200, 0.0, 0.018845}, Case{5, 10, 0.236593, 0.763407}}) {
    const Interval i = wilsonInterval(c.passed, c.trials);
    EXPECT_NEAR(i.low, c.low, 1e-6) << c.passed << "/" << c.trials;
    EXPECT_NEAR(i.high, c.high, 1e-6) << c.passed << "/" << c.trials;
  }
}

// The quantile sorts its input and interpolates at position p·(n−1). With 1..5, p = 0.05 gives
// position 0.2, so 1 + 0.2·(2−1) = 1.2, and p = 0.95 gives 3.8, so 4.8. A single value is every
// quantile.
TEST(ToleranceStatistics, QuantilesInterpolateBetweenOrderStatistics) {
  const std::vector<double> v = {5, 1, 4, 2, 3};
  EXPECT_DOUBLE_EQ(quantile(v, 0.5), 3);
  EXPECT_DOUBLE_EQ(quantile(v, 0.0), 1);
  EXPECT_DOUBLE_EQ(quantile(v, 1.0), 5);
  EXPECT_DOUBLE_EQ(quantile(v, 0.05), 1.2);
  EXPECT_DOUBLE_EQ(quantile(v, 0.95), 4.8);
  EXPECT_DOUBLE_EQ(quantile({7}, 0.95), 7);
}

TEST(ToleranceStatistics, DrawsAreFixedBySeedAndIndependentOfTheTrialCount) {
  // signedUnit maps 0 to −1 and 2^63 to 0, and the largest 64-bit value stays below 1.
  EXPECT_DOUBLE_EQ(signedUnit(0), -1.0);
  EXPECT_LT(signedUnit(~std::uint64_t{0}), 1.0);
  EXPECT_DOUBLE_EQ(signedUnit(std::uint64_t{1} << 63), 0.0);
  // The same seed yields the same leading trials whether 2 or 5 are drawn. A different seed
  // changes the first trial.
  const auto few = unitErrors(42, 2, 6), more = unitErrors(42, 5, 6);
  ASSERT_EQ(more.size(), 5u);
  EXPECT_EQ(few[0], more[0]);
  EXPECT_EQ(few[1], more[1]);
  EXPECT_NE(unitErrors(43, 1, 6)[0], few[0]);
  // The first draw of std::mt19937_64 seeded 42, which the standard fixes.
  std::mt19937_64 g(42);
  EXPECT_DOUBLE_EQ(few[0][0], signedUnit(g()));
  for (const auto& trial : more)
    for (double u : trial) EXPECT_TRUE(u >= -1 && u < 1) << u;
}

}  // namespace
}  // namespace arven::tools
