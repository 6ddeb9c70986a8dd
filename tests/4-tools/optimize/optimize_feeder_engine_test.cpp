// Feeders that can be built: the boom tubes bound ZCHAR, and the result's deck gives the sheet of
// the antenna the optimizer verified.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "calc/feed_spacing.hpp"
#include "files/design_file.hpp"
#include "optimize/optimize_support.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

double numberAfter(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + text.find_first_of("-0123456789", at + marker.size()), nullptr);
}

TEST(OptimizeFeederEngine, BoomTubesKeepZcharWithinTheSpacingAndTheSheetIsOfTheVerifiedDeck) {
  // Fed for 200 ohms, ARVEN's own feeder would be near 280 ohms: 2 inches between 1 inch booms
  // carry 158 ohms at most.
  InTempDir dir("optimize-feeder");
  const OptimizeRun run = runOptimize(
      dir.path(), cheapProblem("BEAM", {"--z0", "200", "--boom-od", "1", "--max-spacing", "2",
                                        "--parts", "2", "--max-swr", "10"}));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  std::string why;
  const auto values = parseDesignFile(readFile("BEAM.LPD"), true, why);
  ASSERT_TRUE(values) << why;
  Design d;
  applyDesignFile(d, *values);
  EXPECT_GE(d.ZCHAR, 75);
  EXPECT_LE(feedlineGeometry(d.ZCHAR, 1, false).spacing, 2.0f) << d.ZCHAR;
  EXPECT_EQ(highestFeederWithin(2, 1, false), 158);
  // The table's spacing, both columns within the limit.
  const std::size_t row = run.out.find("Boom to boom");
  ASSERT_NE(row, std::string::npos) << run.out;
  const std::string line = run.out.substr(row, run.out.find('\n', row) - row);
  double start = 0, result = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "Boom to boom %lf in %lf in", &start, &result), 2) << line;
  EXPECT_LE(start, 2.0);
  EXPECT_NEAR(result, feedlineGeometry(d.ZCHAR, 1, false).spacing, 0.0005);
  EXPECT_NE(run.out.find("Builder's sheet: arven-sheet BEAM.NEC --boom-od 1 --pdf BEAM-sheet.pdf"),
            std::string::npos)
      << run.out;

  // The sheet of the deck: the verified ZCHAR on booms within the spacing, its termination.
  const CommandRun sheet =
      runProgram(ARVEN_SHEET_PROGRAM, dir.path(), {"BEAM.NEC", "--boom-od", "1"});
  ASSERT_EQ(sheet.status, 0) << sheet.err;
  EXPECT_NEAR(numberAfter(sheet.out, "Feeder "), d.ZCHAR, 0.5) << sheet.out;
  EXPECT_LE(numberAfter(sheet.out, "Boom to boom: "), 2.0) << sheet.out;
  EXPECT_EQ(sheet.out.find("WARNING"), std::string::npos) << sheet.out;
  const bool terminated = readFile("BEAM.NEC").find("GW 100 ") != std::string::npos;
  EXPECT_EQ(sheet.out.find("booms run on") != std::string::npos, terminated) << sheet.out;

  // Element for element, the design file's cut list with the deck's termination.
  const std::string stub =
      terminated ? std::to_string(numberAfter(sheet.out, "booms run on ")) : "none";
  const CommandRun fromDeck =
      runProgram(ARVEN_SHEET_PROGRAM, dir.path(), {"BEAM.NEC", "--csv", "deck.csv"});
  const CommandRun fromDesign = runProgram(ARVEN_SHEET_PROGRAM, dir.path(),
                                           {"BEAM.LPD", "--short", stub, "--csv", "design.csv"});
  ASSERT_EQ(fromDeck.status, 0) << fromDeck.err;
  ASSERT_EQ(fromDesign.status, 0) << fromDesign.err;
  const auto got = csvRows(readFile("deck.csv")), want = csvRows(readFile("design.csv"));
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(got.size(), std::size_t(d.N) + 1);
  for (std::size_t r = 1; r < want.size(); ++r)
    for (std::size_t c = 1; c <= 6; ++c) {
      if (want[r][c].empty()) continue;
      // The deck holds lengths and radii to 0.001 in.
      EXPECT_NEAR(std::stod(got[r][c]), std::stod(want[r][c]), c == 6 ? 0.004 : 0.0015)
          << r << " " << c;
    }
}

TEST(OptimizeFeederEngine, WithoutBoomTubesTheResultNamesTheSpacingItsZcharNeeds) {
  InTempDir dir("optimize-feeder-sizes");
  const OptimizeRun run =
      runOptimize(dir.path(), cheapProblem("BEAM", {"--parts", "2", "--evaluations", "3"}));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("needs booms, centre to centre:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" on 1 in,"), std::string::npos) << run.out;
  // The sheet's command runs as printed, and says what the sheet leaves out without the tubes.
  const std::string marker = "Builder's sheet: arven-sheet ";
  const std::size_t at = run.out.find(marker);
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string args =
      run.out.substr(at + marker.size(), run.out.find('\n', at) - at - marker.size());
  EXPECT_EQ(args, "BEAM.NEC --pdf BEAM-sheet.pdf");
  EXPECT_NE(run.out.find("(without --boom-od the sheet leaves out"), std::string::npos) << run.out;
  std::vector<std::string> words;
  std::istringstream split(args);
  for (std::string w; split >> w;) words.push_back(w);
  const CommandRun sheet = runProgram(ARVEN_SHEET_PROGRAM, dir.path(), words);
  EXPECT_EQ(sheet.status, 0) << sheet.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/BEAM-sheet.pdf"));
}

}  // namespace
}  // namespace arven::test
