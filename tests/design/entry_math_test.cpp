#include "design/entry_math.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace arven {
namespace {

TEST(EntryMath, LongestElementTestsTheStoredLengthEachTime) {
  const float thin = 6022.08f / 14, middle = 421.71429443359375f, thick = 413.2799987792969f;
  EXPECT_EQ(longestElement(14, 4.09f), thin);   // L/D 105.2
  EXPECT_EQ(longestElement(14, 4.1f), middle);  // 104.9, then 102.9 with the shorter length
  // 86.0 with the first length but 84.3 with the stored second one: shortened twice.
  EXPECT_EQ(longestElement(14, 5.0f), thick);
  EXPECT_EQ(longestElement(2, 8.0f), 3011.0400390625f);
}

TEST(EntryMath, TauFromTheElementCount) {
  EXPECT_EQ(sizingFrequency(30), 39.0f);
  EXPECT_EQ(tauFromCount(14, 39, 10), 0.8924063444137573f);
  EXPECT_EQ(tauFromCount(14, 39, 10.5f),
            0.897769033908844f);  // a fractional count is used as typed
}

TEST(EntryMath, InitialSpacingIncludingTauOfExactlyOne) {
  EXPECT_EQ(initialSpacing(300, 0.8924063444137573f, 10), 50.353858947753906f);
  // The geometric sum's limit, N - 1 spacings of equal length, instead of 0/0.
  EXPECT_EQ(initialSpacing(300, 1.0f, 10), 33.33333206176758f);
  EXPECT_EQ(initialSpacing(300, std::nextafter(1.0f, 2.0f), 10), 33.333316802978516f);
  EXPECT_EQ(initialSpacing(0, 0.9f, 10), 0.0f);
}

TEST(EntryMath, ElementCountRoundsHalvesToEven) {
  EXPECT_EQ(wholeElements(10.5), 10.0f);
  EXPECT_EQ(wholeElements(11.5), 12.0f);
  EXPECT_EQ(wholeElements(10.6), 11.0f);
  EXPECT_EQ(wholeElements(60.5), 60.0f);
  EXPECT_EQ(wholeElements(61.49), 61.0f);
  EXPECT_EQ(elementsFromTau(14, 39, 0.9f), 11.0f);
  EXPECT_EQ(elementsFromTau(2, 39, 0.9517f), 61.0f);
  EXPECT_EQ(elementsFromTau(2, 39, 0.95f), 59.0f);
}

// Start 14..30 MHz (FA 39), 10 elements on a 300-inch boom: D(1) is 50.354 before matching.
struct MatchCase {
  float spacing;
  long passes;
  float fa, fh, tau, d1;
};

TEST(EntryMath, KnownDesignMatchesWithinTheTolerance) {
  const float l1 = longestElement(14, 1.5f);
  for (const MatchCase& c : {
           MatchCase{50, 871, 38.2503662109375f, 29.423343658447266f, 0.8943329453468323f,
                     50.000980377197266f},
           MatchCase{75, 2071, 138.32568359375f, 106.40422821044922f, 0.7752996683120728f,
                     75.0009994506836f},
           // Spacing x (N - 1) below the boom: TAU ends above 1 and FH below F1.
           MatchCase{30, 1256, 11.100054740905762f, 8.538507461547852f, 1.0261250734329224f,
                     29.99957847595215f},
           MatchCase{50.354f, 0, 39, 30, 0.8924063444137573f, 50.353858947753906f},
       }) {
    const SpacingMatch m = matchInitialSpacing(c.spacing, 14, 39, 30, 10, 300, l1, 1.5f);
    EXPECT_TRUE(m.matched) << c.spacing;
    EXPECT_EQ(m.passes, c.passes) << c.spacing;
    EXPECT_EQ(m.FA, c.fa) << c.spacing;
    EXPECT_EQ(m.FH, c.fh) << c.spacing;
    EXPECT_EQ(m.TAU, c.tau) << c.spacing;
    EXPECT_EQ(m.D1, c.d1) << c.spacing;
    EXPECT_LE(std::fabs(m.D1 - c.spacing), 0.001f);
  }
}

TEST(EntryMath, UnmatchableSpacingStopsAtThePassLimitWithTheClosestPass) {
  // On a 100 000-inch boom a float step of D(1) near 25 000 is 0.002 inch: the window of
  // +-0.001 around 25 000 holds only 25 000 itself, which the stepping never lands on.
  const float l1 = longestElement(14, 1.5f);
  const SpacingMatch m = matchInitialSpacing(25000, 14, 39, 30, 10, 100000, l1, 1.5f);
  EXPECT_FALSE(m.matched);
  EXPECT_EQ(m.passes, kMatchPassLimit);
  EXPECT_EQ(m.D1, 25000.001953125f);
  EXPECT_EQ(m.FA, 138.31887817382812f);
  EXPECT_EQ(m.FH, 106.3990707397461f);
  EXPECT_EQ(m.TAU, 0.7753039002418518f);

  const SpacingMatch few = matchInitialSpacing(50, 14, 39, 30, 10, 300, l1, 1.5f, 10);
  EXPECT_FALSE(few.matched);
  EXPECT_EQ(few.passes, 10);
  EXPECT_LT(few.D1, 50.353858947753906f);  // ten steps towards 50, the last the closest
  EXPECT_EQ(few.FA, matchInitialSpacing(50, 14, 39, 30, 10, 300, l1, 1.5f, 9).FA * 0.999f);
}

TEST(EntryMath, SteppingNeverLeavesFiniteValues) {
  // A hair-thin spacing on an enormous boom would need FA far below the float range; DIAF and
  // TAU overflow first. The stepping stops at the last usable pass.
  const float l1 = longestElement(14, 1.5f);
  const SpacingMatch m = matchInitialSpacing(1e-30f, 14, 39, 30, 4, 1e30f, l1, 1.5f);
  EXPECT_FALSE(m.matched);
  EXPECT_LT(m.passes, kMatchPassLimit);
  EXPECT_GT(m.passes, 1000);
  for (float v :
       {m.FA, m.FH, m.TAU, m.D1, relativeSpacing(m.D1, l1), frontDiameter(m.TAU, 4, 1.5f)})
    EXPECT_TRUE(std::isfinite(v)) << v;
  EXPECT_GT(m.FA, 0.0f);
}

}  // namespace
}  // namespace arven
