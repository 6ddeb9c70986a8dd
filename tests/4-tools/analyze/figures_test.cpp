// Figures of a beam from an impedance and an azimuth pattern; the table and CSV made of them.
#include "nec/figures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "analyze/analyze_support.hpp"
#include "common/analysis_table.hpp"

namespace arven::analyze {
namespace {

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

// A cardioid-like pattern in 1-degree steps: 10 dBi at phi 0 falling as 20 log10 of a cosine
// lobe, -15 dBi at the back.
FrequencyResult beam(double mhz, double peakPhi) {
  FrequencyResult r;
  r.mhz = mhz;
  r.impedance = {60, -20};
  r.haveImpedance = true;
  for (int phi = 0; phi < 360; ++phi) {
    const double a = (phi - peakPhi) * std::numbers::pi / 180;
    const double field = std::max(0.5 * (1 + std::cos(a)), 0.056);
    r.pattern.push_back({double(phi), 10 + 20 * std::log10(field)});
  }
  return r;
}

TEST(Figures, FrontBackPeakAndBeamwidth) {
  const BeamFigures f = beamFigures(beam(21, 0), 50, 0);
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
  const FrequencyResult r = beam(21, 350);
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
  FrequencyResult r = beam(21, 0);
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
  const FrequencyResult cardioid = beam(21, 0);
  EXPECT_DOUBLE_EQ(beamFigures(cardioid, 50, 0).frontToRear, 10 - cardioid.pattern[91].gain);
}

TEST(Figures, TakeoffIsTheStrongestElevationOnTheFrontSide) {
  FrequencyResult r = beam(21, 0);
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
  FrequencyResult r = beam(21, 0);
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
  FrequencyResult r = beam(14, 0);
  for (auto& p : r.pattern) p.gain = 2.1;
  EXPECT_FALSE(beamFigures(r, 50, 0).beamwidth);
  EXPECT_FALSE(halfPowerBeamwidth({}));
}

std::vector<BeamFigures> threeRows() {
  std::vector<BeamFigures> rows;
  for (double mhz : {14.0, 22.0, 30.0}) rows.push_back(beamFigures(beam(mhz, 0), 50, 0));
  rows[1].swr = 4.6, rows[1].frontGain = 6.3;
  rows[2].frontToBack = 12.25;
  rows[2].beamwidth.reset();
  return rows;
}

TEST(ReportText, TableRowsAlignedWithSummaryAndEstimate) {
  const DesignEstimate estimate{8.0f, 20.0f, ""};
  const std::string table = analysisTable({"A.LPD", 75}, threeRows(), estimate);
  std::istringstream in(table);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 10u) << table;
  EXPECT_EQ(lines[0], "NEC-2 analysis of A.LPD (nec2c), 3 frequencies, SWR against 75 ohms");
  EXPECT_EQ(lines[1], "Azimuth cut in the horizon plane (free space), front at 0 deg");
  EXPECT_EQ(lines[3],
            "     MHz    R ohm    X ohm    SWR  Gain dBi  F/B dB  F/R dB  Max dBi  at deg  BW deg");
  for (int i = 4; i < 7; ++i) EXPECT_EQ(lines[i].size(), lines[3].size()) << lines[i];
  EXPECT_EQ(lines[5].substr(0, 34), "  22.000    60.00   -20.00   4.60 ");
  EXPECT_EQ(lines[6].substr(lines[6].size() - 7), "      -");
  EXPECT_EQ(lines[8],
            "Band 14.000-30.000 MHz: gain 6.30 to 10.00 dBi, worst SWR 4.60 at 22.000 MHz, "
            "smallest F/B 12.2 dB at 30.000 MHz, smallest F/R 6.2 dB at 14.000 MHz");
  EXPECT_EQ(lines[9].substr(0, 53), "ARVEN estimate: gain 8.00 dBi, F/B 17 to 23 dB; engin");
  EXPECT_NE(lines[9].find("engine band average: gain 8.77 dBi"), std::string::npos) << lines[9];
  // A deck brings no estimate.
  EXPECT_EQ(analysisTable({"A.NEC", 75}, threeRows(), std::nullopt).find("estimate"),
            std::string::npos);
}

TEST(ReportText, EstimateOffItsTableSaysSo) {
  const DesignEstimate estimate{0.0f, 0.0f, " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO "};
  const std::string table = analysisTable({"A.LPD", 75}, threeRows(), estimate);
  EXPECT_NE(
      table.find("ARVEN estimate (SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO): gain 0.00 dBi"),
      std::string::npos)
      << table;
}

TEST(ReportText, CsvHasHeaderAndOneLinePerFrequency) {
  auto rows = threeRows();
  rows[0].swr = INFINITY;
  rows[1].takeoff = 28, rows[1].gainAtTakeoff = 12.25, rows[1].cutElevation = 20;
  const auto csv = test::csvRows(analysisCsv(rows, 50));
  ASSERT_EQ(csv.size(), 4u);
  const std::vector<std::string> header = {"frequency_MHz",
                                           "R_ohm",
                                           "X_ohm",
                                           "SWR",
                                           "gain_front_dBi",
                                           "front_to_back_dB",
                                           "max_gain_dBi",
                                           "max_gain_azimuth_deg",
                                           "beamwidth_3dB_deg",
                                           "SWR_reference_ohm",
                                           "front_to_rear_dB",
                                           "main_lobe",
                                           "cut_elevation_deg",
                                           "takeoff_deg",
                                           "gain_at_takeoff_dBi"};
  EXPECT_EQ(csv[0], header);
  for (std::size_t i = 1; i < csv.size(); ++i) EXPECT_EQ(csv[i].size(), header.size());
  EXPECT_EQ(csv[1][3], "inf");
  EXPECT_EQ(csv[2][0], "22");
  EXPECT_EQ(csv[2][3], "4.6000");
  EXPECT_EQ(csv[2][9], "50");  // the SWR's reference impedance, on every line
  EXPECT_EQ(csv[3][8], "");    // no beamwidth
  EXPECT_EQ(csv[1][11], "forward");
  EXPECT_EQ(csv[2][12], "20");
  EXPECT_EQ(csv[2][13], "28.0");
  EXPECT_EQ(csv[2][14], "12.25");
  EXPECT_EQ(csv[1][13], "");  // free space: no takeoff
}

TEST(ReportText, FrequenciesAsTheSweepGivesThemWithTheDecimalsItsStepNeeds) {
  std::vector<BeamFigures> rows;
  for (double mhz : {144.125, 421.875}) rows.push_back(beamFigures(beam(mhz, 0), 50, 0));
  std::string table = analysisTable({"A.NEC", 50}, rows, std::nullopt);
  EXPECT_NE(table.find("\n 144.125 "), std::string::npos) << table;
  EXPECT_NE(table.find("\n 421.875 "), std::string::npos) << table;
  rows.clear();
  for (int i = 0; i < 3; ++i) rows.push_back(beamFigures(beam(14 + i * 0.0005, 0), 50, 0));
  table = analysisTable({"A.NEC", 50}, rows, std::nullopt);
  for (const char* f : {"\n  14.0000 ", "\n  14.0005 ", "\n  14.0010 "})
    EXPECT_NE(table.find(f), std::string::npos) << f << table;
}

TEST(ReportText, BackwardLobeAndGroundSaidInTheTable) {
  auto rows = threeRows();
  rows[1] = beamFigures(beam(22, 180), 50, 0);
  rows[1].takeoff = 28, rows[1].gainAtTakeoff = 12.25;
  const std::string table = analysisTable({"G.NEC", 50, true, 20, 0}, rows, std::nullopt);
  EXPECT_NE(table.find("Over ground: azimuth cut 20 deg above the horizon"), std::string::npos)
      << table;
  EXPECT_NE(table.find("  TO deg  TO dBi\n"), std::string::npos) << table;
  EXPECT_NE(table.find("      -    28.0   12.25  main lobe backward\n"), std::string::npos)
      << table;
  EXPECT_NE(table.find("The main lobe points backward at 1 of 3 frequencies"), std::string::npos)
      << table;
  // In free space a cut chosen above the horizon says so too.
  EXPECT_NE(analysisTable({"F.NEC", 50, false, 15, 0}, rows, std::nullopt)
                .find("Azimuth cut 15 deg above the horizon plane (free space)"),
            std::string::npos);
}

}  // namespace
}  // namespace arven::analyze
