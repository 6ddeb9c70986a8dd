// Feeders that can be built: the boom tubes bound ZCHAR, and the result's deck gives the sheet of
// the antenna the optimizer verified.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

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
}

TEST(OptimizeFeederEngine, WithoutBoomTubesTheResultNamesTheSpacingItsZcharNeeds) {
  InTempDir dir("optimize-feeder-sizes");
  const OptimizeRun run =
      runOptimize(dir.path(), cheapProblem("BEAM", {"--parts", "2", "--evaluations", "3"}));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("needs booms, centre to centre:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" on 1 in,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Builder's sheet: arven-sheet BEAM.NEC --boom-od D"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace arven::test
