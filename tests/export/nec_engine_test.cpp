// Model files proven in a real NEC-2 engine (nec2c): decks written by the NEC export, and the
// wire models of the AO and NEC4WIN95 files turned into GW cards.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "export/ao_file.hpp"
#include "export/export_fixtures.hpp"
#include "export/export_flows.hpp"
#include "export/nec_deck.hpp"
#include "export/nec_engine.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

struct DesignInputs {
  float f1, fh, n, sigma, diar, zin;
};

// ---- NEC decks written by the export flow -------------------------------------------------

struct DeckCase {
  const char* name;
  DesignInputs design;
  NecScript script;
};

std::ostream& operator<<(std::ostream& os, const DeckCase& c) { return os << c.name; }

NecScript sweep(NecScript s, const char* start, const char* step) {
  s.start = start, s.step = step, s.count = "3";
  return s;
}

NecScript withGround(NecScript s, const char* feet, const char* theta) {
  s.ground = true;
  s.height = feet, s.dielectric = "13", s.conductivity = "0.005", s.theta = theta;
  return s;
}

NecScript terminated(NecScript s, const char* inches) {
  s.shortDistance = inches;
  return s;
}

NecScript verticalPolarisation(NecScript s) {
  s.vertical = true;
  return s;
}

const DeckCase kDecks[] = {
    {"FreeSpaceN4", {14, 21, 4, 0.16f, 1.0f, 100}, sweep({}, "14", "3.5")},
    {"FreeSpaceN6Terminated",
     {14, 30, 6, 0.15f, 1.0f, 100},
     terminated(sweep({}, "14", "8"), "100")},
    {"VerticalN8", {14, 30, 8, 0.14f, 1.0f, 100}, verticalPolarisation(sweep({}, "14", "8"))},
    {"GroundN10", {14, 30, 10, 0.14f, 1.0f, 100}, withGround(sweep({}, "14", "8"), "60", "75")},
    {"VerticalGroundN12Terminated",
     {14, 30, 12, 0.14f, 1.0f, 100},
     terminated(withGround(verticalPolarisation(sweep({}, "14", "8")), "60", "80"), "30")},
    {"FreeSpaceN15", {14, 30, 15, 0.15f, 1.0f, 100}, sweep({}, "14", "8")},
};

class NecEngineDeck : public ::testing::TestWithParam<DeckCase> {};

TEST_P(NecEngineDeck, WrittenByTheExportAcceptedAndBeamsForward) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const DeckCase& c = GetParam();
  TestConsole tc;
  Session session(tc.con);
  session.design =
      lpdaDesign(c.design.f1, c.design.fh, c.design.n, c.design.sigma, c.design.diar, c.design.zin);
  const TempDir dir("nec-engine");
  typeNec(tc, dir / c.name, c.script);
  exportNec(session.con, session.design);
  const std::string path = dir / (std::string(c.name) + ".NEC");
  ASSERT_TRUE(std::filesystem::exists(path)) << tc.screen();
  EXPECT_EQ(readFile(path), necDeck(session.design, necAnswers(c.script)));
  const NecResult r = runNec(path);
  // Frequencies run twice: the azimuth blocks first, then the elevation blocks.
  EXPECT_EQ(r.blocks.size(), 6u);
  expectForwardBeam(r, 3, c.name);
}

// The check tells a crossed feeder from an uncrossed one: the same deck with positive line
// impedances (NEC reads a negative one as a transposed line) no longer beams forward.
TEST(NecEngineDeckCheck, UncrossedFeederIsCaught) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const DeckCase& c = kDecks[5];
  const Design d =
      lpdaDesign(c.design.f1, c.design.fh, c.design.n, c.design.sigma, c.design.diar, c.design.zin);
  std::string deck;
  int flipped = 0;
  for (std::string card : crlfLines(necDeck(d, necAnswers(c.script)))) {
    if (card.rfind("TL", 0) == 0) {
      const auto minus = card.find("  -");
      ASSERT_NE(minus, std::string::npos) << card;
      card.erase(minus + 2, 1);
      ++flipped;
    }
    deck += card + "\r\n";
  }
  ASSERT_EQ(flipped, static_cast<int>(c.design.n) - 1);
  const TempDir dir("nec-uncrossed");
  const std::string path = dir / "uncrossed.nec";
  writeFile(path, deck);
  const NecResult r = runNec(path);
  ASSERT_FALSE(r.failed()) << r.errors;
  const BeamFigures mid = beamFigures(r.blocks[1]);
  std::printf("    uncrossed  %s\n", describe(mid).c_str());
  EXPECT_TRUE(angleApart(mid.lobePhi, 0) > 15 || mid.frontToBack < 6) << describe(mid);
}

INSTANTIATE_TEST_SUITE_P(Decks, NecEngineDeck, ::testing::ValuesIn(kDecks),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- AO and NEC4WIN95 wire models ----------------------------------------------------------

struct WireCase {
  const char* name;
  DesignInputs design;
  char key;                   // the save-menu key: A for AO, 4 for NEC4WIN95
  const char* shortDistance;  // empty: the termination is refused
};

std::ostream& operator<<(std::ostream& os, const WireCase& c) { return os << c.name; }

const WireCase kWireModels[] = {
    {"AoN6", {14, 30, 6, 0.15f, 1.0f, 100}, 'A', ""},
    {"AoN8Terminated", {14, 30, 8, 0.14f, 1.0f, 100}, 'a', "40"},
    {"Nec4Win95N6", {14, 30, 6, 0.15f, 1.0f, 100}, '4', ""},
    {"Nec4Win95N10Terminated", {14, 30, 10, 0.14f, 1.0f, 100}, '$', "40"},
};

// Writes the file through the export flow and reads its wires back.
WireModel exportedWires(const WireCase& c, const TempDir& dir) {
  TestConsole tc;
  Session session(tc.con);
  session.design =
      lpdaDesign(c.design.f1, c.design.fh, c.design.n, c.design.sigma, c.design.diar, c.design.zin);
  const bool n4w = aoVariantOf(c.key) == AoVariant::Nec4Win95;
  const std::string base = dir / c.name;
  tc.line(base).line("Exported LPDA");
  if (n4w) tc.line("second line");
  tc.line("22").line("2").line("0.5");  // MHz, feeder spacing and tube diameter (inches)
  if (n4w) tc.line("5");
  tc.line(*c.shortDistance ? "" : "n");  // an empty answer asks for the short
  if (*c.shortDistance) tc.line(c.shortDistance);
  tc.line("");
  exportAo(session.con, session.design, c.key);
  const std::string text = readFile(base + (n4w ? ".N4W" : ".ANT"));
  EXPECT_FALSE(text.empty()) << tc.screen();
  return n4w ? readN4wWires(text) : readAoWires(text);
}

NecResult runWireModel(const WireModel& m, const TempDir& dir, const std::string& name) {
  const std::string path = dir / (name + ".nec");
  // Segments of at most 15 inches: about a 26th of a wavelength at 30 MHz.
  writeFile(path, wireDeck(m.wires, m.source, 15.0, 14, 8, 3));
  return runNec(path);
}

class NecEngineWires : public ::testing::TestWithParam<WireCase> {};

TEST_P(NecEngineWires, FileWiresBeamForward) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const WireCase& c = GetParam();
  const TempDir dir("wire-engine");
  const WireModel m = exportedWires(c, dir);
  const std::size_t n = static_cast<std::size_t>(c.design.n);
  ASSERT_EQ(m.wires.size(), *c.shortDistance ? 4 * n + 3 : 4 * n - 1);
  EXPECT_EQ(m.source, m.wires.size() - 1);  // the source is the last wire
  expectForwardBeam(runWireModel(m, dir, c.name), 3, c.name);
}

INSTANTIATE_TEST_SUITE_P(Models, NecEngineWires, ::testing::ValuesIn(kWireModels),
                         [](const auto& test) { return std::string(test.param.name); });

// The check itself must catch a wrongly wired feeder: with every first half on the lower
// conductor (no transposition) the same model no longer beams forward.
TEST(NecEngineWires, UntransposedFeederIsCaught) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("wire-untransposed");
  WireModel m = exportedWires(kWireModels[0], dir);
  int moved = 0;
  for (ModelWire& w : m.wires) {
    if (w.y1 == w.y2) continue;  // feeder and source wires run along x or z
    const double z = std::min(w.y1, w.y2) < 0 ? -1.0 : 1.0;  // first halves low, second halves high
    if (w.z1 != z) ++moved;
    w.z1 = w.z2 = z;
  }
  ASSERT_GT(moved, 0);
  const NecResult r = runWireModel(m, dir, "untransposed");
  ASSERT_FALSE(r.failed()) << r.errors;
  const BeamFigures mid = beamFigures(r.blocks[1]);
  std::printf("    untransposed  %s\n", describe(mid).c_str());
  EXPECT_TRUE(angleApart(mid.lobePhi, 0) > 15 || mid.frontToBack < 6) << describe(mid);
}

}  // namespace
}  // namespace arven::test
