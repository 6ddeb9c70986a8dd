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

struct DesignSpec {
  float f1, fh, n, sigma, diar, zin;
};

// The checks every beam must pass at its mid-band frequency; figures go to the log.
void expectForwardBeam(const NecResult& r, std::size_t azimuthBlocks, const std::string& what) {
  ASSERT_FALSE(r.failed()) << what << ": nec2c status " << r.status << " " << r.errors;
  ASSERT_GE(r.blocks.size(), azimuthBlocks) << what;
  for (const NecBlock& b : r.blocks) {
    ASSERT_TRUE(b.haveImpedance) << what << " at " << b.mhz << " MHz";
    EXPECT_TRUE(std::isfinite(b.impedance.real()) && std::isfinite(b.impedance.imag()))
        << what << " at " << b.mhz << " MHz";
  }
  for (std::size_t i = 0; i < azimuthBlocks; ++i)
    std::printf("    %s  %s\n", what.c_str(), describe(beamFigures(r.blocks[i])).c_str());
  const BeamFigures mid = beamFigures(r.blocks[azimuthBlocks / 2]);
  ASSERT_FALSE(r.blocks[azimuthBlocks / 2].pattern.empty()) << what;
  EXPECT_LE(angleApart(mid.lobePhi, 0), 15.0) << what << ": " << describe(mid);
  EXPECT_GE(mid.frontToBack, 6.0) << what << ": " << describe(mid);
}

// ---- NEC decks written by the export flow -------------------------------------------------

struct DeckCase {
  const char* name;
  DesignSpec design;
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
    {"FreeSpaceN6Terminated", {14, 30, 6, 0.15f, 1.0f, 100}, terminated(sweep({}, "14", "8"), "100")},
    {"VerticalN8", {14, 30, 8, 0.14f, 1.0f, 100}, verticalPolarisation(sweep({}, "14", "8"))},
    {"GroundN10", {14, 30, 10, 0.14f, 1.0f, 100}, withGround(sweep({}, "14", "8"), "60", "75")},
    {"VerticalGroundN12Terminated", {14, 30, 12, 0.14f, 1.0f, 100},
     terminated(withGround(verticalPolarisation(sweep({}, "14", "8")), "60", "80"), "30")},
    {"FreeSpaceN15", {14, 30, 15, 0.15f, 1.0f, 100}, sweep({}, "14", "8")},
};

class NecEngineDeck : public ::testing::TestWithParam<DeckCase> {};

TEST_P(NecEngineDeck, WrittenByTheExportAcceptedAndBeamsForward) {
  if (!haveNec2c()) GTEST_SKIP() << "nec2c is not installed";
  const DeckCase& c = GetParam();
  TestConsole tc;
  Session session(tc.con);
  session.design = lpdaDesign(c.design.f1, c.design.fh, c.design.n, c.design.sigma, c.design.diar, c.design.zin);
  const std::string dir = makeTempDir("nec-engine");
  typeNec(tc, dir + "/" + c.name, c.script);
  exportNec(session);
  const std::string path = dir + "/" + c.name + ".NEC";
  ASSERT_TRUE(std::filesystem::exists(path)) << tc.screen();
  EXPECT_EQ(readFile(path), necDeck(session.design, necAnswers(c.script)));
  const NecResult r = runNec(path);
  // Frequencies run twice: the azimuth blocks first, then the elevation blocks.
  EXPECT_EQ(r.blocks.size(), 6u);
  expectForwardBeam(r, 3, c.name);
}

INSTANTIATE_TEST_SUITE_P(Decks, NecEngineDeck, ::testing::ValuesIn(kDecks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arven::test
