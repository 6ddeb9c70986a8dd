// The tolerance run's report on the sheet: the CSV arven-analyze --tolerance --csv writes, read
// back into the line a builder acts on and the elements to hold closest.
#include <gtest/gtest.h>

#include <string>

#include "console/printf_text.hpp"
#include "sheet/sheet_support.hpp"
#include "sheet/tolerance_report.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

// A report as arven-analyze writes it, of elements elements, at +/- 3 mm over 14-30 MHz:
// element critical moves the worst SWR by 0.4 either way, element critical + 1 by 0.25, the
// others by 0.01; trials of which kept pass.
std::string report(int elements, int critical, int trials, int kept, const char* minFb = "") {
  std::string csv =
      "run,index,tolerance,position_tolerance,unit,z0_ohm,limit_max_swr,limit_min_fb_dB,f1_MHz,"
      "fh_MHz,met_limits,worst_swr,worst_swr_MHz,min_gain_dBi,min_front_to_back_dB";
  for (int k = 1; k <= elements; ++k) csv += printfText(",length_error_%d", k);
  for (int k = 1; k <= elements; ++k) csv += printfText(",position_error_%d", k);
  csv += "\n";
  auto row = [&](const char* run, int index, const char* tol, bool met, double swr) {
    csv += printfText("%s,%d,%s,0,mm,50,2,%s,14,30,%s,%.4f,30,5.000,10.00", run, index, tol, minFb,
                      met ? "yes" : "no", swr);
    for (int k = 0; k < 2 * elements; ++k) csv += ",0";
    csv += "\n";
  };
  row("as drawn", 0, "0", true, 1.5);
  for (int k = 1; k <= elements; ++k) {
    const double moved = k == critical ? 0.4 : k == critical + 1 ? 0.25 : 0.01;
    row("one element", k, "3", true, 1.5 + moved);
    row("one element", k, "3", true, 1.5 - moved / 2);
  }
  for (int t = 1; t <= trials; ++t) row("trial", t, "3", t <= kept, t <= kept ? 1.8 : 2.2);
  // A tolerance a search tried later does not count toward the first one's line.
  row("trial", 1, "6", false, 3.0);
  return csv;
}

TEST(SheetTolerance, TheLineAndTheElementsThatMatterMost) {
  auto s = sheet::toleranceSummary(report(6, 3, 200, 192));
  ASSERT_TRUE(s) << s.error().message;
  EXPECT_EQ(s->line,
            "cut to \u00b1 3 mm: 96 % of builds keep SWR \u2264 2.0 over 14\u201330 MHz (200 "
            "trials)");
  EXPECT_EQ(s->elements, 6);
  ASSERT_EQ(s->critical.size(), 2u);  // 0.25 is within half of 0.4; 0.01 is not
  EXPECT_EQ(s->critical[0].first, 3);
  EXPECT_NEAR(s->critical[0].second, 0.4, 1e-9);
  EXPECT_EQ(s->critical[1].first, 4);

  auto withFb = sheet::toleranceSummary(report(4, 1, 10, 10, "12"));
  ASSERT_TRUE(withFb);
  EXPECT_EQ(withFb->line,
            "cut to \u00b1 3 mm: 100 % of builds keep SWR \u2264 2.0 and F/B \u2265 12 dB over "
            "14\u201330 MHz (10 trials)");
  // One build in 400 missed: not rounded up to every build.
  auto almost = sheet::toleranceSummary(report(4, 1, 400, 399));
  ASSERT_TRUE(almost);
  EXPECT_NE(almost->line.find(": 99.8 % of builds"), std::string::npos) << almost->line;

  for (const char* bad : {"", "frequency_MHz,SWR\n14,1.2\n"})
    EXPECT_FALSE(sheet::toleranceSummary(bad)) << bad;
}

TEST(SheetTolerance, PrintedUnderTheCutListForItsOwnDesignOnly) {
  const SavedDesign& saved = savedDesigns().front();
  const int n = lastElement(saved.design.N);
  const TempDir dir("sheet-tolerance");
  writeFile(dir / "mine.csv", report(n, 2, 50, 45));
  writeFile(dir / "other.csv", report(n + 1, 2, 50, 45));
  const SheetRun run = runSheet(dir.path(), {saved.path, "--tolerance-report", "mine.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nTolerance run: cut to \u00b1 3 mm: 90 % of builds keep SWR \u2264 2.0 "
                         "over 14\u201330 MHz (50 trials)\nHold closest: element 2 (worst SWR "
                         "moves 0.400), element 3 (worst SWR moves 0.250)\n"),
            std::string::npos)
      << run.out;

  const SheetRun other = runSheet(dir.path(), {saved.path, "--tolerance-report", "other.csv"});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("the design has " + std::to_string(n)), std::string::npos) << other.err;
  EXPECT_EQ(other.out, "");
}

}  // namespace
}  // namespace arven::test
