/*
 * Checks estimateGain against a gain table held in this file. For every SIGMA band at both of its
 * ends, each TAU step start must give that row's gain and the stepwise front-to-back value, and
 * the float just below the start must give the previous row. estimateGain writes GAIN and FB into
 * the Design and returns nullptr while SIGMA lies in the table; otherwise it returns a message.
 * Below the table both values are zeroed; above it GAIN keeps its previous value and FB is still
 * set from TAU. The last test drives estimateGainOnScreen on a test console to show where each
 * message lands.
 */
#include "design/gain_on_screen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "support/harness.hpp"

namespace arven {
namespace {

float below(float limit) { return std::nextafter(limit, 0.0f); }
float above(float limit) { return std::nextafter(limit, 1.0f); }

// The gain table row by row: the lower TAU limit of the step and the gain in bands A..E.
struct StepRow {
  // The first row's 0.00 covers every TAU under 0.80; the tests probe that row at 0.76.
  float tauFrom;
  // Indexed like kBandEnds, so gain[band] is the expected value for any SIGMA inside that band.
  std::array<float, 5> gain;
};
// Rows rise in tauFrom and a TAU takes the last row it reaches: TAU 0.90 with SIGMA 0.15 (band
// index 3) selects the 0.90 row and gives 8.0, as KnownPoints expects.
constexpr std::array<StepRow, 17> kRows{{
    {0.00f, {6.0f, 6.0f, 6.5f, 6.5f, 6.0f}},
    {0.80f, {6.0f, 6.25f, 6.5f, 7.0f, 6.5f}},
    {0.82f, {6.0f, 6.25f, 7.0f, 7.0f, 6.5f}},
    {0.84f, {6.0f, 6.5f, 7.0f, 7.0f, 7.0f}},
    {0.85f, {6.0f, 6.5f, 7.0f, 7.5f, 7.0f}},
    {0.86f, {6.5f, 7.0f, 7.5f, 7.5f, 7.5f}},
    {0.89f, {6.5f, 7.0f, 7.5f, 8.0f, 8.0f}},
    {0.895f, {7.0f, 7.0f, 7.5f, 8.0f, 8.0f}},
    {0.90f, {7.0f, 7.5f, 8.0f, 8.0f, 8.0f}},
    {0.91f, {7.0f, 7.5f, 8.0f, 8.5f, 8.5f}},
    {0.92f, {7.5f, 8.0f, 8.0f, 8.5f, 8.5f}},
    {0.925f, {7.5f, 8.0f, 8.0f, 8.5f, 9.0f}},
    {0.93f, {7.5f, 8.0f, 8.5f, 9.0f, 9.0f}},
    {0.94f, {7.5f, 8.0f, 8.5f, 9.0f, 9.5f}},
    {0.95f, {8.0f, 8.5f, 9.0f, 9.5f, 10.0f}},
    {0.96f, {8.0f, 9.0f, 9.5f, 10.0f, 10.5f}},
    {0.97f, {8.5f, 9.0f, 9.5f, 10.0f, 10.5f}},
}};

// Both ends of each SIGMA band: [0.03, 0.08], (0.08, 0.12], (0.12, 0.14], (0.14, 0.16], (0.16,
// 0.20].
const std::array<std::array<float, 2>, 5> kBandEnds{{{0.03f, 0.08f},
                                                     {above(0.08f), 0.12f},
                                                     {above(0.12f), 0.14f},
                                                     {above(0.14f), 0.16f},
                                                     {above(0.16f), 0.20f}}};

// The front-to-back steps: from each TAU on, this many dB (8 dB below the first).
struct FrontToBackStep {
  float tauFrom, fb;
};
// Sorted by tauFrom so expectedFrontToBack can keep the last step reached.
constexpr std::array<FrontToBackStep, 5> kFrontToBack{
    {{0.80f, 12}, {0.85f, 16}, {0.90f, 20}, {0.93f, 25}, {0.96f, 30}}};

float expectedFrontToBack(float tau) {
  float fb = 8;
  for (const FrontToBackStep& step : kFrontToBack)
    if (tau >= step.tauFrom) fb = step.fb;
  return fb;
}

// GAIN starts at -1 by default so the tests can see that the estimate overwrote it.
Design withTauSigma(float tau, float sigma, float gain = -1) {
  Design d;
  d.TAU = tau;
  d.SIGMA = sigma;
  d.GAIN = gain;
  return d;
}

// For each band end and row, the row's own limit must give its gain and front-to-back,
// below(limit) must give the previous row's gain, and 0.98 must give the last row.
TEST(GainEstimate, EveryStepLimitAndTheTauJustBelowIt) {
  for (std::size_t band = 0; band < kBandEnds.size(); ++band) {
    for (float sigma : kBandEnds[band]) {
      for (std::size_t r = 0; r < kRows.size(); ++r) {
        // A limit belongs to the step it starts; the float just below it to the step before.
        const float tauOn = r == 0 ? 0.76f : kRows[r].tauFrom;
        Design on = withTauSigma(tauOn, sigma);
        EXPECT_EQ(estimateGain(on), nullptr);
        EXPECT_EQ(on.GAIN, kRows[r].gain[band])
            << "band " << band << " sigma " << sigma << " tau " << tauOn;
        EXPECT_EQ(on.FB, expectedFrontToBack(tauOn));
        // Row 0 has no earlier row to compare the float below its limit against.
        if (r == 0) continue;
        Design under = withTauSigma(below(kRows[r].tauFrom), sigma);
        estimateGain(under);
        EXPECT_EQ(under.GAIN, kRows[r - 1].gain[band])
            << "band " << band << " just below tau " << kRows[r].tauFrom;
      }
      Design top = withTauSigma(0.98f, sigma);
      estimateGain(top);
      EXPECT_EQ(top.GAIN, kRows.back().gain[band]);
    }
  }
}

TEST(GainEstimate, FrontToBackLimits) {
  float before = 8;
  for (const FrontToBackStep& step : kFrontToBack) {
    Design on = withTauSigma(step.tauFrom, 0.1f), under = withTauSigma(below(step.tauFrom), 0.1f);
    estimateGain(on);
    estimateGain(under);
    EXPECT_EQ(on.FB, step.fb) << step.tauFrom;
    EXPECT_EQ(under.FB, before) << step.tauFrom;
    before = step.fb;
  }
  Design d = withTauSigma(0.96f, 0.15f);
  estimateGain(d);
  EXPECT_EQ(d.GAIN, 10.0f);
  EXPECT_EQ(d.FB, 30.0f);
}

// TAU 0.76 with SIGMA 0.17 sits under every limit in the last band, giving 6.0 and the base
// front-to-back 8; TAU 0.86 with SIGMA 0.05 gives 6.5 and 16.
TEST(GainEstimate, KnownPoints) {
  struct Case {
    float tau, sigma, gain, fb;
  };
  for (const Case& c :
       {Case{0.90f, 0.15f, 8.0f, 20}, Case{0.76f, 0.17f, 6.0f, 8}, Case{0.86f, 0.05f, 6.5f, 16},
        Case{0.90f, 0.09f, 7.5f, 20}, Case{0.98f, 0.20f, 10.5f, 30}}) {
    Design d = withTauSigma(c.tau, c.sigma);
    EXPECT_EQ(estimateGain(d), nullptr);
    EXPECT_EQ(d.GAIN, c.gain) << c.tau << " " << c.sigma;
    EXPECT_EQ(d.FB, c.fb);
  }
}

// Every SIGMA under 0.03, zero and negatives included, zeroes both GAIN and FB even when they held
// values, and returns the message with its trailing space.
TEST(GainEstimate, BelowTheSigmaTableZeroesBoth) {
  for (float sigma : {0.02f, below(0.03f), 0.0f, -1.0f}) {
    Design d = withTauSigma(0.9f, sigma, 7.5f);
    d.FB = 25;
    EXPECT_STREQ(estimateGain(d), " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO ");
    EXPECT_EQ(d.GAIN, 0.0f);
    EXPECT_EQ(d.FB, 0.0f);
  }
}

// Any SIGMA past 0.20 leaves GAIN as it was (6.25 here) and still sets FB from TAU, 30 at 0.97.
TEST(GainEstimate, AboveTheSigmaTableKeepsGainAndSetsFrontToBack) {
  for (float sigma : {above(0.20f), 0.21f, 5.0f}) {
    Design d = withTauSigma(0.97f, sigma, 6.25f);
    EXPECT_STREQ(estimateGain(d), " SIGMA IS ABOVE LIMIT ");
    EXPECT_EQ(d.GAIN, 6.25f);
    EXPECT_EQ(d.FB, 30.0f);
  }
  // The kept gain is whatever the previous estimate left.
  Design d = withTauSigma(0.9f, 0.15f);
  estimateGain(d);
  // The first call left GAIN at 8.0; with SIGMA now off the table, only FB follows the new TAU
  // 0.80 and becomes 12.
  d.SIGMA = 0.3f;
  d.TAU = 0.8f;
  estimateGain(d);
  EXPECT_EQ(d.GAIN, 8.0f);
  EXPECT_EQ(d.FB, 12.0f);
}

// Row 1 holds "x" and the cursor starts on row 2. Each message takes a row of its own, without the
// trailing space of the returned string. The in-table call adds nothing, so row 4 stays empty and
// the cursor stays there.
TEST(GainEstimate, MessageIsALineOfItsOwnOnTheScreen) {
  test::TestConsole tc;
  tc.con.print("x");
  tc.con.newline();
  Design d = withTauSigma(0.9f, 0.02f);
  estimateGainOnScreen(d, tc.con);
  Design e = withTauSigma(0.9f, 0.25f);
  estimateGainOnScreen(e, tc.con);
  Design f = withTauSigma(0.9f, 0.15f);
  estimateGainOnScreen(f, tc.con);
  EXPECT_EQ(tc.row(2), " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO");
  EXPECT_EQ(tc.row(3), " SIGMA IS ABOVE LIMIT");
  EXPECT_EQ(tc.row(4), "");
  EXPECT_EQ(tc.con.cursorRow(), 4);
}

}  // namespace
}  // namespace arven
