// arven-analyze run as a user runs it, on decks and design files ARVEN writes, through the
// real engine (nec2c). Its figures are checked against a plain run of the same deck, read back
// by the export tests' own reader of the engine's output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <filesystem>

#include "analyze/analyze_support.hpp"
#include "console/number_format.hpp"
#include "export/export_fixtures.hpp"
#include "export/export_flows.hpp"
#include "export/nec_engine.hpp"
#include "files/design_file.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

struct EngineCase {
  const char* name;
  bool fromDesignFile;
  NecScript script;  // for a deck: the export's answers (count included)
};

std::ostream& operator<<(std::ostream& os, const EngineCase& c) { return os << c.name; }

NecScript deckScript(bool ground, const char* shortInches) {
  NecScript s;
  s.start = "14", s.step = "5", s.count = "4";
  s.shortDistance = shortInches;
  if (ground)
    s.ground = true, s.height = "50", s.dielectric = "13", s.conductivity = "0.005", s.theta = "70";
  return s;
}

const EngineCase kCases[] = {
    {"DeckFreeSpace", false, deckScript(false, "")},
    {"DeckGroundTerminated", false, deckScript(true, "40")},
    {"DeckFreeSpaceTerminated", false, deckScript(false, "25")},
    {"DesignFile", true, {}},
};

Design smallDesign() { return lpdaDesign(14, 29, 6, 0.15f, 1.0f, 100); }

// Writes the case's input the way ARVEN does: the NEC export flow, or the design file; and
// the deck a plain engine run gets (the export's deck of the same answers).
std::string writeInput(const EngineCase& c, const TempDir& dir, std::string& plainDeck) {
  const Design d = smallDesign();
  if (c.fromDesignFile) {
    writeFile(dir / "SMALL.LPD", designFileText(d, true));
    const Design recalled = recalledDesign(d);
    NecAnswers a = plainAnswers(recalled, 17);
    a.description = "Design file SMALL.LPD", a.nameDate = "arven-analyze";
    plainDeck = necDeck(recalled, a);
    return "SMALL.LPD";
  }
  TestConsole tc;
  Session session(tc.con);
  session.design = d;
  typeNec(tc, dir / "SMALL", c.script);
  exportNec(session.con, session.design);
  plainDeck = readFile(dir / "SMALL.NEC");
  EXPECT_FALSE(plainDeck.empty()) << tc.screen();
  return "SMALL.NEC";
}

class AnalyzeEngine : public ::testing::TestWithParam<EngineCase> {};

TEST_P(AnalyzeEngine, FiguresEqualThePlainRunAndTheBeamFiresForward) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const EngineCase& c = GetParam();
  const TempDir dir("analyze-engine");
  std::string plainDeck;
  const std::string input = writeInput(c, dir, plainDeck);
  const CommandRun run = runAnalyze(dir.path(), {input, "--csv", "out.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  writeFile(dir / "plain.nec", plainDeck);
  const NecResult plain = runNec(dir / "plain.nec");
  ASSERT_FALSE(plain.failed()) << plain.errors;
  const auto csv = csvRows(readFile(dir / "out.csv"));
  const std::size_t count = csv.size() - 1;
  ASSERT_EQ(count, c.fromDesignFile ? 17u : 4u);
  // The plain run solves each frequency twice: the azimuth blocks come first.
  ASSERT_EQ(plain.blocks.size(), 2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& row = csv[i + 1];
    const NecBlock& azimuth = plain.blocks[i];
    SCOPED_TRACE(row[0] + " MHz");
    EXPECT_NEAR(std::stod(row[0]), azimuth.mhz, 2e-3);  // the engine prints 5 digits
    EXPECT_NEAR(std::stod(row[1]), azimuth.impedance.real(),
                5e-5 + 1e-6 * std::fabs(azimuth.impedance.real()));
    EXPECT_NEAR(std::stod(row[2]), azimuth.impedance.imag(),
                5e-5 + 1e-6 * std::fabs(azimuth.impedance.imag()));
    const double front = gainToward(azimuth.pattern, 0), back = gainToward(azimuth.pattern, 180);
    EXPECT_EQ(std::stod(row[4]), front);
    EXPECT_NEAR(std::stod(row[5]), front - back, 1e-9);
    EXPECT_EQ(std::stod(row[6]), mainLobe(azimuth.pattern).gain);
    EXPECT_EQ(std::stod(row[9]), std::stod(csv[1][9]));  // the SWR's reference, on every row
    // Over ground the cut's elevation (the deck's zenith angle 70) and the takeoff: within a
    // degree of the strongest point of the plain run's 1-degree vertical cut through the front
    // (on the front side), found on a cut ten times finer that holds its points, so at least as
    // strong.
    if (c.script.ground) {
      EXPECT_EQ(row[12], "20");
      PatternPoint top{};
      top.gain = -1e9;
      for (const PatternPoint& p : plain.blocks[count + i].pattern)
        if (p.theta >= 0 && p.theta <= 90 && p.gain > top.gain) top = p;
      EXPECT_LE(std::fabs(std::stod(row[13]) - (90 - top.theta)), 1.0);
      EXPECT_GE(std::stod(row[14]), top.gain);
      EXPECT_LE(std::stod(row[14]), top.gain + 0.1);
    } else {
      EXPECT_EQ(row[12], "0");
      EXPECT_EQ(row[13], "");
    }
  }
  // Toward the short elements (phi 0) at mid band, and a real front-to-back ratio.
  const auto& mid = csv[1 + count / 2];
  EXPECT_LE(angleApart(std::stod(mid[7]), 0), 15) << run.out;
  EXPECT_GT(std::stod(mid[5]), 6) << run.out;
  // The table on standard output holds the same rows.
  EXPECT_NE(run.out.find(std::to_string(count) + " frequencies"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("ARVEN estimate") != std::string::npos, c.fromDesignFile) << run.out;
  EXPECT_NE(run.out.find(c.script.ground ? "Over ground: azimuth cut 20 deg above the horizon"
                                         : "Azimuth cut in the horizon plane (free space)"),
            std::string::npos)
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(Inputs, AnalyzeEngine, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AnalyzeEngineSplit, SplitAndSingleRunGiveTheSameTable) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-split");
  const Design d = smallDesign();
  NecAnswers a = plainAnswers(d, 7);
  a.stepMHz = 2.3f;  // no exact binary step: each part must go on from the whole sweep's sum
  writeFile(dir / "S.NEC", necDeck(d, a));
  const CommandRun single = runAnalyze(dir.path(), {"S.NEC", "--parts", "1", "--csv", "one.csv"});
  const CommandRun split = runAnalyze(dir.path(), {"S.NEC", "--parts", "3", "--csv", "three.csv"});
  ASSERT_EQ(single.status, 0) << single.err;
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(split.out, single.out);
  EXPECT_EQ(readFile(dir / "three.csv"), readFile(dir / "one.csv"));
  EXPECT_EQ(csvRows(readFile(dir / "one.csv")).size(), 8u);
}

TEST(AnalyzeEngineSplit, ReferenceImpedanceFromTheDeckOrChosen) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-z0");
  const Design d = smallDesign();
  writeFile(dir / "Z.NEC", necDeck(d, plainAnswers(d, 2)));
  const CommandRun fromDeck = runAnalyze(dir.path(), {"Z.NEC", "--csv", "deck.csv"});
  const CommandRun chosen = runAnalyze(dir.path(), {"Z.NEC", "--z0", "50", "--csv", "fifty.csv"});
  ASSERT_EQ(fromDeck.status, 0) << fromDeck.err;
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  const std::string rin = formatUsing("###", d.RIN);
  EXPECT_NE(fromDeck.out.find("SWR against " + rin.substr(rin.find_first_not_of(' ')) + " ohms"),
            std::string::npos)
      << fromDeck.out;
  EXPECT_NE(chosen.out.find("SWR against 50 ohms"), std::string::npos) << chosen.out;
  for (const auto& [file, z0] :
       {std::pair{"deck.csv", std::stod(rin)}, std::pair{"fifty.csv", 50.0}}) {
    const auto rows = csvRows(readFile(dir / file));
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::complex<double> z(std::stod(rows[i][1]), std::stod(rows[i][2]));
      const double g = std::abs((z - z0) / (z + z0));
      EXPECT_NEAR(std::stod(rows[i][3]), (1 + g) / (1 - g), 1e-3) << file;
    }
  }
}

// ---- errors: the status, the message, and nothing written ---------------------------------
// (The refusals before the engine, status 2, are analyze_input_test.cpp's.)

const ErrorCase kErrors[] = {
    {"EngineMissing", {"GOOD.NEC"}, 3, "install the Debian package nec2c", true},
    {"EngineRefusesDeck", {"REFUSED.NEC"}, 4, "NON-NUMERICAL CHARACTER '.' IN INTEGER FIELD"},
    {"TimeLimit", {"GOOD.NEC", "--timeout", "0.001"}, 4, "time limit of 0.001 s ran out"},
};

class AnalyzeEngineErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AnalyzeEngineErrors, StatusMessageAndNothingWritten) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  expectErrorAndNothingWritten(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyzeEngineErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AnalyzeEngineErrors, EngineScratchDirectoriesAreRemoved) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-scratch");
  fs::create_directory(dir / "tmp");
  const Design d = smallDesign();
  writeFile(dir / "GOOD.NEC", necDeck(d, plainAnswers(d, 3)));
  for (const auto& [options, status] : {std::pair{"", 0}, std::pair{" --timeout 0.001", 4}}) {
    const std::string cmd = "cd '" + dir.path() + "' && TMPDIR='" + (dir / "tmp") + "' '" +
                            analyzeProgram() + "' GOOD.NEC" + options + " >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), status) << options;
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << options;
  }
}

}  // namespace
}  // namespace arven::test
