// Which figures are a result: finite, and worked from field the engine computed; and how the
// table and CSV show the frequencies that gave none.
#include "nec/figure_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "common/analysis_table.hpp"
#include "support/command_run.hpp"

namespace arven::analyze {
namespace {

// A forward beam in 1-degree steps, 8 dBi at the front falling to -12 dBi at the back.
FrequencyResult beam(double mhz) {
  // Gain follows field = 0.5(1 + cos phi), floored at 0.1. At 0 degrees the field is 1, giving 8
  // dBi; at 180 degrees the floor gives 8 + 20 log10(0.1) = -12 dBi. One point per degree, so
  // pattern[phi] is the point at phi degrees, which withGain relies on.
  FrequencyResult r;
  r.mhz = mhz;
  r.impedance = {45, 5};
  r.haveImpedance = true;
  for (int phi = 0; phi < 360; ++phi) {
    // 3 dB below the front is a field of 0.708, so cos phi = 0.416 and phi is between 65 and 66
    // degrees, which puts 66 next to the lobe's edge.
    const double field = std::max(0.5 * (1 + std::cos(phi * std::numbers::pi / 180)), 0.1);
    r.pattern.push_back({double(phi), 8 + 20 * std::log10(field), 90});
  }
  return r;
}

// Takes r by value, so each case changes a copy of the beam at the index equal to that angle.
FrequencyResult withGain(FrequencyResult r, int phi, double gain) {
  r.pattern[static_cast<std::size_t>(phi)].gain = gain;
  return r;
}

TEST(FigureChecks, EachUnsoundAnswerNamesItsReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  FrequencyResult noImpedance = beam(14);
  noImpedance.impedance = {nan, nan};
  FrequencyResult shorted = beam(14);
  shorted.impedance = {-3, 20};
  FrequencyResult silentRear = beam(14);
  // Every point past 90 degrees is silenced, so the whole rear half, not one point, has no field.
  for (PatternPoint& p : silentRear.pattern)
    if (p.phi > 90) p.gain = -999.99;
  // Two TL cards and a GN card. The "no impedance" message names the first TL card, counts the
  // other as "1 more like it", and quotes the GN card.
  const std::vector<DeckCard> zeroLine = readDeck("TL 1 3 2 3 0\nTL 2 3 3 3 0\nGN 3\n");
  const struct {
    const char* name;
    FrequencyResult r;
    FigureSetting setting;
    std::vector<DeckCard> cards;
    const char* says;  // empty: sound
  } cases[] = {
      {"sound", beam(14), {}, {}, ""},
      {"no impedance",
       noImpedance,
       {},
       zeroLine,
       "nec2c's input impedance is not a number: its TL card gives no characteristic impedance: "
       "TL 1 3 2 3 0 (and 1 more like it); its GN card asks for a ground type nec2c does not "
       "have (-1, 0, 1 or 2): GN 3"},
      {"gain not a number", withGain(beam(14), 40, nan), {}, {}, "nec2c's gain is not a number"},
      {"cut at the horizon over ground",
       beam(14),
       {true, 0, 0},
       {},
       "no field at the cut's elevation over this ground: choose --elevation above 0"},
      {"negative resistance",
       shorted,
       {},
       {},
       "its input resistance is not positive (-3 ohms), so it has no SWR"},
      {"null at the front",
       withGain(beam(14), 0, -999.99),
       {false, 0, 0},
       {},
       "no field toward the front (0 deg) in the azimuth cut"},
      {"null at the back",
       withGain(beam(14), 180, -999.99),
       {},
       {},
       "no field toward the back (180 deg) in the azimuth cut, so no front-to-back ratio"},
      {"no rear field",
       silentRear,
       {},
       {},
       "no field toward the back (180 deg) in the azimuth cut, so no front-to-back ratio"},
      // The -3 dB edge of this lobe is near 65.5 degrees.
      {"null at the edge of the lobe",
       withGain(beam(14), 66, -999.99),
       {},
       {},
       "no field at 66 deg, next to the -3 dB edge of the main lobe, so no beamwidth"},
      // A null away from the figures' points does not matter.
      {"null elsewhere", withGain(beam(14), 120, -999.99), {}, {}, ""},
  };
  // Figures are worked against 50 ohms toward the case's front azimuth. unsoundFigures returns an
  // empty string for a sound answer, otherwise the reason.
  for (const auto& c : cases) {
    const BeamFigures f = beamFigures(c.r, 50, c.setting.frontAzimuth);
    EXPECT_EQ(unsoundFigures(c.r, f, c.setting, c.cards), c.says) << c.name;
  }
}

// The failed 12 and 16 MHz fall between the good 14 and 18 MHz rows, and the table lists all four
// in frequency order. The band summary covers only the good rows, so it reads 14.000-18.000 and "2
// of 4".
TEST(FigureChecks, FailedFrequenciesAreRowsOfTheirOwnAndCsvCarriesAStatus) {
  std::vector<BeamFigures> rows;
  for (double mhz : {14.0, 18.0}) rows.push_back(beamFigures(beam(mhz), 50, 0));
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
  EXPECT_NE(table.find("Band 14.000-18.000 MHz"), std::string::npos) << table;
  EXPECT_NE(table.find("No figures at 2 of 4 frequencies: the band summary is of the others."),
            std::string::npos)
      << table;

  // With failed passed there is a header plus four rows, all the same width. A failed row leaves
  // gain empty but still gives Z0 50; its status is the quoted reason, and a good row's status is
  // "ok".
  const auto csv = test::csvRows(analysisCsv(rows, 50, &failed));
  ASSERT_EQ(csv.size(), 5u);
  EXPECT_EQ(csv[0].back(), "status");
  for (const auto& row : csv) EXPECT_EQ(row.size(), csv[0].size());
  EXPECT_EQ(csv[1][0], "12");
  EXPECT_EQ(csv[1][4], "");  // no gain given
  EXPECT_EQ(csv[1][9], "50");
  EXPECT_EQ(csv[1].back(), "\"no field toward the front (0 deg)\"");
  EXPECT_EQ(csv[2][0], "14");
  EXPECT_EQ(csv[2].back(), "ok");
  EXPECT_EQ(csv[3].back(), "\"nec2c's gain is not a number\"");
  // Without --keep-going no status column.
  EXPECT_EQ(test::csvRows(analysisCsv(rows, 50))[0].back(), "gain_at_takeoff_dBi");
}

}  // namespace
}  // namespace arven::analyze
