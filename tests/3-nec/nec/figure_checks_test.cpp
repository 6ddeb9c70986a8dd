// Which figures are a result: finite, and worked from field the engine computed.
#include "nec/figure_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace arven::nec {
namespace {

// A forward beam in 1-degree steps, 8 dBi at the front falling to -12 dBi at the back.
FrequencyResult beam(double mhz) {
  // The lobe 0.5(1 + cos phi) falls to 0.7071 (-3 dB) where cos phi = 0.4142, near 65.5 degrees,
  // the edge the cases below rely on.
  FrequencyResult r;
  r.mhz = mhz;
  r.impedance = {45, 5};
  r.haveImpedance = true;
  for (int phi = 0; phi < 360; ++phi) {
    // The floor 0.1 is -20 dB, so the back reads 8 - 20 = -12 dBi.
    const double field = std::max(0.5 * (1 + std::cos(phi * std::numbers::pi / 180)), 0.1);
    r.pattern.push_back({double(phi), 8 + 20 * std::log10(field), 90});
  }
  return r;
}

// The points run from 0 degrees in 1-degree steps, so the index equals the azimuth, and the
// caller's copy is changed at one point only.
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
  // Every point past 90 degrees gets the -999.99 gain the cases treat as no field, which leaves
  // the whole rear silent.
  for (PatternPoint& p : silentRear.pattern)
    if (p.phi > 90) p.gain = -999.99;
  // The TL cards give 0 as their characteristic impedance, and GN asks for type 3. The expected
  // message names the first TL card, counts the other one, and then names the GN card.
  const std::vector<DeckCard> zeroLine = readDeck("TL 1 3 2 3 0\nTL 2 3 3 3 0\nGN 3\n");
  const struct {
    const char* name;
    FrequencyResult r;
    FigureSetting setting;
    std::vector<DeckCard> cards;
    // The cases read a -999.99 gain as no field, each at a point the figures use: the front (0),
    // the back (180) and next to the lobe edge (66). A null at 120 degrees touches none of these,
    // so it stays sound.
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
  for (const auto& c : cases) {
    // The figures are worked against a 50 ohm reference at the setting's front azimuth. The check
    // then reads them together with the raw result and the deck's cards.
    const BeamFigures f = beamFigures(c.r, 50, c.setting.frontAzimuth);
    EXPECT_EQ(unsoundFigures(c.r, f, c.setting, c.cards), c.says) << c.name;
  }
}

}  // namespace
}  // namespace arven::nec
