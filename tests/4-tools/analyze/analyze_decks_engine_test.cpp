// Decks not written by ARVEN: the NEC-2 manual's log-periodic example, a deck without ARVEN's
// comment cards or an azimuth cut, and a deck swept anew with --step.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analyze/analyze_support.hpp"
#include "export/export_fixtures.hpp"
#include "export/nec_engine.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

// The 12-element example of the NEC-2 manual, written from the geometry it publishes (metres):
// tau 0.93, length-to-diameter 150, element i along y at x with half length h and radius r,
// the source on the middle segment of element 1 (the shortest), a crossed 50-ohm line between
// the middle segments of neighbours, a 0.02 S shunt at its rear end, free space. Its pattern
// card asks for an elevation cut, so the analysis makes its own azimuth cut.
std::string manualExampleDeck() {
  const double x[] = {0,       -0.7527, -1.562,  -2.4323, -3.368,   -4.3742,
                      -5.4562, -6.6195, -7.8705, -9.2156, -10.6619, -12.2171};
  const double h[] = {1.0,    1.0753, 1.1562, 1.2432, 1.3368, 1.4374,
                      1.5456, 1.6619, 1.787,  1.9215, 2.0662, 2.2217};
  const double r[] = {.00667, .00717, .00771, .00829, .00891, .00958,
                      .0103,  .01108, .01191, .01281, .01377, .01481};
  const int segments[] = {5, 5, 5, 5, 5, 7, 7, 7, 7, 7, 9, 9};
  std::ostringstream deck;
  deck << "CM 12-element log-periodic dipole array\nCE\n";
  for (int i = 0; i < 12; ++i)
    deck << "GW " << i + 1 << " " << segments[i] << " " << x[i] << " " << -h[i] << " 0 " << x[i]
         << " " << h[i] << " 0 " << r[i] << "\n";
  deck << "GE 0\nEX 0 1 3 0 1 0\n";
  for (int i = 0; i < 11; ++i)
    deck << "TL " << i + 1 << " " << segments[i] / 2 + 1 << " " << i + 2 << " "
         << segments[i + 1] / 2 + 1 << " -50 0 0 0 " << (i == 10 ? "0.02" : "0") << " 0\n";
  deck << "FR 0 1 0 0 46.29 0\nRP 0 37 1 1010 0 0 5 0\nEN\n";
  return deck.str();
}

TEST(AnalyzeEngineDecks, NecManualLogPeriodicExampleGivesItsPublishedFigures) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-manual");
  writeFile(dir / "LPDA12.NEC", manualExampleDeck());
  const CommandRun run = runAnalyze(dir.path(), {"LPDA12.NEC", "--csv", "out.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // No "Input Z" comment card: 50 ohms; the front toward the shorter dipoles.
  EXPECT_NE(run.out.find("SWR against 50 ohms"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("front at 0 deg"), std::string::npos) << run.out;
  const auto csv = csvRows(readFile(dir / "out.csv"));
  ASSERT_EQ(csv.size(), 2u);
  const auto& row = csv[1];
  // 42.33 - j0.45 ohms, a directive gain of 9.75 dBi, a front-to-back ratio of 28.1 dB.
  EXPECT_EQ(row[0], "46.29");
  EXPECT_NEAR(std::stod(row[1]), 42.33, 0.005);
  EXPECT_NEAR(std::stod(row[2]), -0.45, 0.005);
  EXPECT_NEAR(std::stod(row[4]), 9.75, 0.005);
  EXPECT_NEAR(std::stod(row[5]), 28.1, 0.05);
  EXPECT_EQ(row[9], "50");
  EXPECT_EQ(row[11], "forward");
  EXPECT_LE(std::stod(row[10]), std::stod(row[5]));  // the rear half holds the back
}

TEST(AnalyzeEngineDecks, FrontChosenBehindTheBeamGivesABackwardLobe) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-backward");
  writeFile(dir / "LPDA12.NEC", manualExampleDeck());
  const CommandRun run =
      runAnalyze(dir.path(), {"--front-azimuth=180", "--csv", "out.csv", "--", "LPDA12.NEC"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("front at 180 deg"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("main lobe backward\n"), std::string::npos) << run.out;
  const auto csv = csvRows(readFile(dir / "out.csv"));
  ASSERT_EQ(csv.size(), 2u);
  EXPECT_EQ(csv[1][11], "backward");
  EXPECT_EQ(csv[1][8], "");  // no beamwidth for a backward lobe
  // The lobe at 0 degrees (its flat top may tie at 359), azimuths kept below 360 although the
  // cut runs from 180 round.
  const double lobe = std::stod(csv[1][7]);
  EXPECT_TRUE(lobe <= 1 || (lobe >= 359 && lobe < 360)) << lobe;
  EXPECT_NEAR(std::stod(csv[1][5]), -28.1, 0.05);  // the same ratio, seen from the other side
}

TEST(AnalyzeEngineDecks, StepSweepsTheDecksBandAnewWithExactFrequencies) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-restep");
  std::string deck = manualExampleDeck();
  deck.replace(deck.find("FR 0 1 0 0 46.29 0"), 18, "FR 0 2 0 0 44.125 1.875");
  writeFile(dir / "LPDA12.NEC", deck);
  const CommandRun run =
      runAnalyze(dir.path(), {"LPDA12.NEC", "--step", "0.625", "--csv", "out.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto csv = csvRows(readFile(dir / "out.csv"));
  ASSERT_EQ(csv.size(), 5u);
  const char* expected[] = {"44.125", "44.75", "45.375", "46"};
  for (std::size_t i = 1; i < csv.size(); ++i) EXPECT_EQ(csv[i][0], expected[i - 1]);
  // The table shows them as the sweep gives them, not as the engine's 5-digit echo (44.120).
  EXPECT_NE(run.out.find("\n  44.125 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  45.375 "), std::string::npos) << run.out;
}

}  // namespace
}  // namespace arven::test
