// The box the search moves in keeps every limit by construction, and the sweeps are as fine as
// they claim.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/calculated_values.hpp"
#include "design/gain_estimate.hpp"
#include "files/design_file.hpp"
#include "optimize/candidate.hpp"
#include "optimize/search_space.hpp"
#include "optimize/sweeps.hpp"

namespace arven::optimize {
namespace {

TEST(SearchSpace, EveryPointOfTheBoxIsADesignWithinTheElementAndBoomLimits) {
  struct Case {
    float f1, fh, diameter, boom;
    int elements;
  };
  // Four bands, from 14–18 MHz with a boom of 150 and 5 elements up to 144–440 MHz with a boom of
  // 40 and 12 elements, so the box is checked where the boom and element limits bind differently.
  for (const Case& c : {Case{14, 30, 1.5f, 240, 14}, Case{10, 30, 1.25f, 300, 14},
                        Case{144, 440, 0.25f, 40, 12}, Case{14, 18, 1, 150, 5}}) {
    Problem p;
    p.f1 = c.f1, p.fh = c.fh, p.rearDiameter = c.diameter, p.maxBoom = c.boom,
    p.maxElements = c.elements;
    const auto space = SearchSpace::of(p);
    ASSERT_TRUE(space);
    // Each coordinate is tried at its ends, its middle and two off-centre values; t is tried at 0,
    // 0.3 and 1 so that both sides of the 0.25 threshold for a short are hit.
    const double grid[] = {0, 0.13, 0.5, 0.77, 1};
    for (double a : grid)
      for (double b : grid)
        for (double z : {0.0, 1.0})
          for (double t : {0.0, 0.3, 1.0}) {
            const Candidate k = space->candidate({a, b, z, t});
            const CandidateDesign d = designOf(p, k);
            SCOPED_TRACE(std::to_string(c.f1) + " MHz, point " + std::to_string(a) + " " +
                         std::to_string(b));
            EXPECT_LE(d.design.N, float(c.elements));
            EXPECT_GE(d.design.N, 4.0f);
            // A relative slack of 1e-5 allows for float rounding, e.g. a limit of 240 accepts up
            // to 240.0024.
            EXPECT_LE(d.design.BL, c.boom * (1 + 1e-5));
            EXPECT_LE(overallBoom(d), c.boom * (1 + 1e-5)) << "the stub counts in the boom";
            EXPECT_GE(d.design.ZCHAR, 75);
            EXPECT_LE(d.design.ZCHAR, 600);
            // ZCHAR must be whole, since round() leaves only an integral value unchanged.
            EXPECT_EQ(d.design.ZCHAR, std::round(d.design.ZCHAR));
            if (k.shortDistance) {
              EXPECT_GE(*k.shortDistance, 0.5f);
              EXPECT_LE(*k.shortDistance, rearLength(p) / 4);
            }
            // A short wherever the coordinate asks for one and the boom leaves room for it.
            EXPECT_EQ(k.shortDistance.has_value(),
                      t > 0.25 && space->stubRoom(k.tau, k.sigma) >= 0.5);
          }
  }
}

// What is judged is the design as ARVEN recalls it: saved again and recalled, it stays the same.
TEST(SearchSpace, TheJudgedDesignIsWhatItsDesignFileRecalls) {
  Problem p;
  p.f1 = 14, p.fh = 30, p.rearDiameter = 1.5f, p.maxBoom = 240, p.maxElements = 14;
  const auto space = SearchSpace::of(p);
  ASSERT_TRUE(space);
  const CandidateDesign d = designOf(p, space->candidate({0.4, 0.6, 0.2, 0}));
  std::string why;
  // The design is written to its file text and parsed again, as a save and recall would do; why
  // receives the reason if parsing fails.
  const auto values = parseDesignFile(designFileText(d.design, true), true, why);
  ASSERT_TRUE(values) << why;
  Design recalled;
  applyDesignFile(recalled, *values);
  // The recalled values go through the same recomputation and gain estimate, and the title and the
  // two flags are set, so that only the saved values decide the comparison.
  ASSERT_TRUE(recomputeCalculatedValues(recalled));
  estimateGain(recalled);
  recalled.TITLE = d.design.TITLE;
  recalled.HAVE_PARAMS = recalled.HAVE_DESIGN = true;
  EXPECT_EQ(recalled, d.design);
}

TEST(Sweeps, SearchStepsAreAtMostTwoPerCentAndVerificationStepsAtMostHalfAPerCent) {
  for (const auto& [f1, fh] :
       {std::pair{14.0f, 30.0f}, {10.0f, 30.0f}, {144.0f, 440.0f}, {2.0f, 30.0f}}) {
    const auto s = searchSweep(f1, fh);
    const auto f = s.frequencies();
    EXPECT_NEAR(f.front(), f1, 1e-9);
    EXPECT_NEAR(f.back(), fh, 1e-6 * fh);
    // Here the step is a ratio: 1.02 lets each frequency be at most 2 % above the last, e.g. 14 to
    // 14.28 MHz.
    EXPECT_LE(s.step, 1.02 + 1e-12);
    const ExportSweep v = verificationSweep(f1, fh);
    // The verification step is in MHz, at most half a percent of the lowest frequency, e.g. 0.07
    // MHz for 14 MHz.
    EXPECT_LE(v.step, 0.005 * f1 * (1 + 1e-6));
    // The last point reaches fh and the one before it stays below fh, so the sweep covers the band
    // with no extra step beyond it.
    EXPECT_GE(v.start + (v.count - 1) * v.step, fh * (1 - 1e-6));
    EXPECT_LT(v.start + (v.count - 2) * v.step, fh);
  }
}

}  // namespace
}  // namespace arven::optimize
