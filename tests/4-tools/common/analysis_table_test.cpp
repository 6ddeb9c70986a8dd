// The analysis as text: the aligned table with its band summary and the CSV, from figures.
#include "common/analysis_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "nec/beam_patterns.hpp"
#include "support/command_run.hpp"

namespace arven::tools {
namespace {

using test::cardioidBeam;

using nec::BeamFigures;
using nec::beamFigures;
using nec::DesignEstimate;
using nec::FailedFrequency;
using nec::FrequencyResult;

// Three rows at 14, 22 and 30 MHz, then altered so each band-summary extreme falls on a known row.
// The 22 MHz row gets the worst SWR (4.6) and the lowest front gain (6.3). The 30 MHz row gets the
// smallest F/B (12.25) and loses its beamwidth.
std::vector<BeamFigures> threeRows() {
  std::vector<BeamFigures> rows;
  for (double mhz : {14.0, 22.0, 30.0}) rows.push_back(beamFigures(cardioidBeam(mhz, 0), 50, 0));
  // The comma operator makes these two assignments one statement.
  rows[1].swr = 4.6, rows[1].frontGain = 6.3;
  rows[2].frontToBack = 12.25;
  // With no beamwidth the last table column prints "-" and the CSV cell is left empty.
  rows[2].beamwidth.reset();
  return rows;
}

TEST(ReportText, TableRowsAlignedWithSummaryAndEstimate) {
  // Gain 8 and F/B 20 with an empty note. The F/B shows in the estimate line as the span 17 to 23,
  // and no parentheses follow "ARVEN estimate".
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
  // Every data row is padded to exactly the header's width, so the columns line up.
  for (int i = 4; i < 7; ++i) EXPECT_EQ(lines[i].size(), lines[3].size()) << lines[i];
  // The first 34 characters of the 22 MHz row: MHz to three decimals, R and X to two, and the
  // altered SWR 4.60.
  EXPECT_EQ(lines[5].substr(0, 34), "  22.000    60.00   -20.00   4.60 ");
  // The 30 MHz row ends in the "-" left by its missing beamwidth.
  EXPECT_EQ(lines[6].substr(lines[6].size() - 7), "      -");
  // The band summary is built from threeRows' alterations. It gives the gain span and names the
  // frequency of the worst SWR, of the smallest F/B (12.25 printed as 12.2) and of the smallest
  // F/R.
  EXPECT_EQ(lines[8],
            "Band 14.000-30.000 MHz: gain 6.30 to 10.00 dBi, worst SWR 4.60 at 22.000 MHz, "
            "smallest F/B 12.2 dB at 30.000 MHz, smallest F/R 6.2 dB at 14.000 MHz");
  EXPECT_EQ(lines[9].substr(0, 53), "ARVEN estimate: gain 8.00 dBi, F/B 17 to 23 dB; engin");
  // The engine's band average is the mean front gain, (10 + 6.3 + 10) / 3 = 8.77.
  EXPECT_NE(lines[9].find("engine band average: gain 8.77 dBi"), std::string::npos) << lines[9];
  // A deck brings no estimate.
  EXPECT_EQ(analysisTable({"A.NEC", 75}, threeRows(), std::nullopt).find("estimate"),
            std::string::npos);
}

TEST(ReportText, EstimateOffItsTableSaysSo) {
  // A note padded with spaces appears trimmed, inside parentheses, right after "ARVEN estimate".
  const DesignEstimate estimate{0.0f, 0.0f, " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO "};
  const std::string table = analysisTable({"A.LPD", 75}, threeRows(), estimate);
  EXPECT_NE(
      table.find("ARVEN estimate (SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO): gain 0.00 dBi"),
      std::string::npos)
      << table;
}

TEST(ReportText, CsvHasHeaderAndOneLinePerFrequency) {
  auto rows = threeRows();
  // An infinite SWR must reach the CSV as the text "inf".
  rows[0].swr = INFINITY;
  // Takeoff figures are set on the second row only, so csv[2] carries them while the others stay
  // empty.
  rows[1].takeoff = 28, rows[1].gainAtTakeoff = 12.25, rows[1].cutElevation = 20;
  // csv[0] is the header, so csv[i] holds rows[i - 1].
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
  // The CSV writes the frequency without trailing zeros ("22"), unlike the table's "22.000".
  EXPECT_EQ(csv[2][0], "22");
  EXPECT_EQ(csv[2][3], "4.6000");
  EXPECT_EQ(csv[2][9], "50");  // the SWR's reference impedance, on every line
  EXPECT_EQ(csv[3][8], "");    // no beamwidth
  EXPECT_EQ(csv[1][11], "forward");
  EXPECT_EQ(csv[2][12], "20");
  // The takeoff is printed to one decimal and its gain to two.
  EXPECT_EQ(csv[2][13], "28.0");
  EXPECT_EQ(csv[2][14], "12.25");
  EXPECT_EQ(csv[1][13], "");  // free space: no takeoff
}

// The frequency column takes as many decimals as the values need. 144.125 and 421.875 need three.
// Steps of 0.0005 MHz need four, and then every row gets four, even 14.0000.
TEST(ReportText, FrequenciesAsTheSweepGivesThemWithTheDecimalsItsStepNeeds) {
  std::vector<BeamFigures> rows;
  for (double mhz : {144.125, 421.875}) rows.push_back(beamFigures(cardioidBeam(mhz, 0), 50, 0));
  std::string table = analysisTable({"A.NEC", 50}, rows, std::nullopt);
  EXPECT_NE(table.find("\n 144.125 "), std::string::npos) << table;
  EXPECT_NE(table.find("\n 421.875 "), std::string::npos) << table;
  rows.clear();
  for (int i = 0; i < 3; ++i) rows.push_back(beamFigures(cardioidBeam(14 + i * 0.0005, 0), 50, 0));
  table = analysisTable({"A.NEC", 50}, rows, std::nullopt);
  for (const char* f : {"\n  14.0000 ", "\n  14.0005 ", "\n  14.0010 "})
    EXPECT_NE(table.find(f), std::string::npos) << f << table;
}

// The middle row is replaced by a beam whose lobe faces 180 degrees, with takeoff figures added.
TEST(ReportText, BackwardLobeAndGroundSaidInTheTable) {
  auto rows = threeRows();
  rows[1] = beamFigures(cardioidBeam(22, 180), 50, 0);
  rows[1].takeoff = 28, rows[1].gainAtTakeoff = 12.25;
  // The third field puts the cut over ground and the fourth sets the cut elevation to 20 degrees.
  // Over ground the table gains TO deg and TO dBi columns.
  const std::string table = analysisTable({"G.NEC", 50, true, 20, 0}, rows, std::nullopt);
  EXPECT_NE(table.find("Over ground: azimuth cut 20 deg above the horizon"), std::string::npos)
      << table;
  EXPECT_NE(table.find("  TO deg  TO dBi\n"), std::string::npos) << table;
  // The backward row has no beamwidth ("-"), its takeoff columns, and a trailing "main lobe
  // backward" note.
  EXPECT_NE(table.find("      -    28.0   12.25  main lobe backward\n"), std::string::npos)
      << table;
  EXPECT_NE(table.find("The main lobe points backward at 1 of 3 frequencies"), std::string::npos)
      << table;
  // In free space a cut chosen above the horizon says so too.
  EXPECT_NE(analysisTable({"F.NEC", 50, false, 15, 0}, rows, std::nullopt)
                .find("Azimuth cut 15 deg above the horizon plane (free space)"),
            std::string::npos);
}

// Failed frequencies appear as rows of their own, sorted by frequency among the solved rows: 12
// comes before 14, and 16 falls between 14 and 18.
TEST(ReportText, FailedFrequenciesAreRowsOfTheirOwnAndCsvCarriesAStatus) {
  std::vector<BeamFigures> rows;
  for (double mhz : {14.0, 18.0}) rows.push_back(beamFigures(cardioidBeam(mhz, 0), 50, 0));
  const std::vector<FailedFrequency> failed = {{12, "no field toward the front (0 deg)"},
                                               {16, "nec2c's gain is not a number"}};
  const std::string table = analysisTable({"A.NEC", 50}, rows, std::nullopt, failed);
  const std::size_t first = table.find("\n  12.000  no figures: no field toward the front");
  const std::size_t middle = table.find("\n  16.000  no figures: nec2c's gain is not a number");
  ASSERT_NE(first, std::string::npos) << table;
  ASSERT_NE(middle, std::string::npos) << table;
  EXPECT_LT(first, table.find("\n  14.000 "));
  EXPECT_LT(table.find("\n  14.000 "), middle);
  EXPECT_LT(middle, table.find("\n  18.000 "));
  // The band summary spans only the solved rows, 14 to 18 MHz.
  EXPECT_NE(table.find("Band 14.000-18.000 MHz"), std::string::npos) << table;
  EXPECT_NE(table.find("No figures at 2 of 4 frequencies: the band summary is of the others."),
            std::string::npos)
      << table;

  // Passing the failures adds a final status column. That gives 5 rows: the header plus 4
  // frequencies, each as wide as the header.
  const auto csv = test::csvRows(analysisCsv(rows, 50, &failed));
  ASSERT_EQ(csv.size(), 5u);
  EXPECT_EQ(csv[0].back(), "status");
  for (const auto& row : csv) EXPECT_EQ(row.size(), csv[0].size());
  EXPECT_EQ(csv[1][0], "12");
  EXPECT_EQ(csv[1][4], "");  // no gain given
  // A failed row still carries the reference impedance, while its figures stay empty.
  EXPECT_EQ(csv[1][9], "50");
  // A failure's reason is written quoted; solved rows read "ok".
  EXPECT_EQ(csv[1].back(), "\"no field toward the front (0 deg)\"");
  EXPECT_EQ(csv[2][0], "14");
  EXPECT_EQ(csv[2].back(), "ok");
  EXPECT_EQ(csv[3].back(), "\"nec2c's gain is not a number\"");
  // Without --keep-going no status column.
  EXPECT_EQ(test::csvRows(analysisCsv(rows, 50))[0].back(), "gain_at_takeoff_dBi");
}

}  // namespace
}  // namespace arven::tools
