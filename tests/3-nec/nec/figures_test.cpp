// Figures of a beam from an impedance and an azimuth pattern.
#include "nec/figures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "nec/beam_patterns.hpp"
#include "nec/design_decks.hpp"
#include "nec/lpda_decks.hpp"

namespace arven::nec {
namespace {

using test::cardioidBeam;

TEST(Figures, StandingWaveRatioWorkedByHand) {
  const struct {
    std::complex<double> z;
    double z0, swr;
  } cases[] = {
      {{50, 0}, 50, 1.0},
      {{100, 0}, 50, 2.0},
      {{25, 0}, 50, 2.0},
      // |G| = |j50 / (100 + j50)| = 50 / sqrt(12500) = 0.44721; (1 + G) / (1 - G) = 2.6180
      {{50, 50}, 50, 2.6180340},
      // |G| = |(-25 - j25) / (175 - j25)| = 35.355 / 176.78 = 0.2; SWR 1.2 / 0.8
      {{75, -25}, 100, 1.5},
  };
  for (const auto& c : cases) EXPECT_NEAR(standingWaveRatio(c.z, c.z0), c.swr, 1e-6) << c.z;
  EXPECT_TRUE(std::isinf(standingWaveRatio({0, 0}, 50)));
  EXPECT_TRUE(std::isinf(standingWaveRatio({0, 30}, 50)));
}

TEST(Figures, FrontBackPeakAndBeamwidth) {
  const BeamFigures f = beamFigures(cardioidBeam(21, 0), 50, 0);
  EXPECT_DOUBLE_EQ(f.frontGain, 10);
  EXPECT_NEAR(f.frontToBack, -20 * std::log10(0.056), 1e-9);
  EXPECT_DOUBLE_EQ(f.maxGain, 10);
  EXPECT_DOUBLE_EQ(f.maxAzimuth, 0);
  // 3 dB down where (1 + cos a) / 2 = 10^(-3/20): a = 65.5 degrees each side.
  const double half = std::acos(2 * std::pow(10, -3.0 / 20) - 1) * 180 / std::numbers::pi;
  ASSERT_TRUE(f.beamwidth);
  EXPECT_NEAR(*f.beamwidth, 2 * half, 0.1);
  EXPECT_NEAR(f.swr, standingWaveRatio({60, -20}, 50), 1e-12);
}

TEST(Figures, LobeAcrossZeroAndAFrontThatIsNotTheLobe) {
  const FrequencyResult r = cardioidBeam(21, 350);
  const BeamFigures f = beamFigures(r, 50, 180);
  EXPECT_DOUBLE_EQ(f.maxAzimuth, 350);
  EXPECT_LT(f.frontGain, -10);  // toward 180, the back of this lobe
  EXPECT_LT(f.frontToBack, -20);
  // The main lobe points backward: said so, and its width is not given as the beam's.
  EXPECT_TRUE(f.backward);
  EXPECT_FALSE(f.beamwidth);
  ASSERT_TRUE(halfPowerBeamwidth(r.pattern));
  EXPECT_NEAR(*halfPowerBeamwidth(r.pattern), 131, 1);
  EXPECT_FALSE(beamFigures(r, 50, 350).backward);
  EXPECT_FALSE(beamFigures(r, 50, 80).backward);  // 90 degrees off: still the front half
}

TEST(Figures, FrontToRearTakesTheStrongestRearLobe) {
  // The rear half (more than 90 degrees off the front) at -15 dBi but for a lobe of -5 dBi at
  // 150 degrees.
  FrequencyResult r = cardioidBeam(21, 0);
  for (auto& p : r.pattern)
    if (p.phi > 90 && p.phi < 270) p.gain = -15;
  const BeamFigures flat = beamFigures(r, 50, 0);
  EXPECT_DOUBLE_EQ(flat.frontToRear, flat.frontToBack);  // nothing stronger behind than at 180
  EXPECT_DOUBLE_EQ(flat.frontToBack, 25);
  for (auto& p : r.pattern)
    if (p.phi >= 140 && p.phi <= 160) p.gain = -5 - std::fabs(p.phi - 150) / 10;
  const BeamFigures f = beamFigures(r, 50, 0);
  EXPECT_DOUBLE_EQ(f.frontToBack, 25);
  EXPECT_DOUBLE_EQ(f.frontToRear, 15);
  // A cardioid is strongest in its rear half right behind the 90-degree line.
  const FrequencyResult cardioid = cardioidBeam(21, 0);
  EXPECT_DOUBLE_EQ(beamFigures(cardioid, 50, 0).frontToRear, 10 - cardioid.pattern[91].gain);
}

TEST(Figures, TakeoffIsTheStrongestElevationOnTheFrontSide) {
  FrequencyResult r = cardioidBeam(21, 0);
  for (auto& p : r.pattern) p.theta = 70;
  EXPECT_DOUBLE_EQ(beamFigures(r, 50, 0).cutElevation, 20);
  EXPECT_FALSE(beamFigures(r, 50, 0).takeoff);  // no vertical cut: free space
  // Zenith angle -90 (rear horizon) to 90 (front horizon); the peak at 62 (28 deg elevation),
  // a stronger rear lobe at -40 that is not the takeoff.
  for (int theta = -90; theta <= 90; ++theta)
    r.elevation.push_back({0, theta == 62 ? 12.5 : theta == -40 ? 14.0 : 3.0, double(theta)});
  const BeamFigures f = beamFigures(r, 50, 0);
  ASSERT_TRUE(f.takeoff);
  EXPECT_DOUBLE_EQ(*f.takeoff, 28);
  EXPECT_DOUBLE_EQ(*f.gainAtTakeoff, 12.5);
}

TEST(Figures, TakeoffToATenthOfADegreeFromTheFineCutAtTheMiddleOfAFlatTop) {
  FrequencyResult r = cardioidBeam(21, 0);
  // The whole-degree cut ties at 43..47 degrees elevation (gains to 0.01 dB); the fine cut
  // (zenith 0 to 90 in tenths) peaks at 45.4 with its neighbours tied at 45.3 and 45.5.
  for (int theta = -90; theta <= 90; ++theta)
    r.elevation.push_back({0, theta >= 43 && theta <= 47 ? 9.87 : 5.0, double(theta)});
  for (int tenth = 0; tenth <= 900; ++tenth) {
    const double elevation = 90 - tenth / 10.0;
    const double gain = std::fabs(elevation - 45.4) < 0.15 ? 9.88 : 9.80;
    r.takeoffCut.push_back({0, gain, tenth / 10.0});
  }
  const BeamFigures f = beamFigures(r, 50, 0);
  ASSERT_TRUE(f.takeoff);
  EXPECT_DOUBLE_EQ(*f.takeoff, 45.4);
  EXPECT_DOUBLE_EQ(*f.gainAtTakeoff, 9.88);
  // Without the fine cut, the middle of the whole-degree tie rather than its higher end.
  r.takeoffCut.clear();
  EXPECT_DOUBLE_EQ(*beamFigures(r, 50, 0).takeoff, 45);
}

TEST(Figures, RoundPatternHasNoBeamwidth) {
  FrequencyResult r = cardioidBeam(14, 0);
  for (auto& p : r.pattern) p.gain = 2.1;
  EXPECT_FALSE(beamFigures(r, 50, 0).beamwidth);
  EXPECT_FALSE(halfPowerBeamwidth({}));
}

}  // namespace
}  // namespace arven::nec
