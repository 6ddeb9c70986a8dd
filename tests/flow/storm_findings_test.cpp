// Faults the key storm and the fuzzers found, each as the shortest key script that shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "design/entry.hpp"
#include "files/design_file.hpp"
#include "support/harness.hpp"

namespace {

using arven::test::ProgramRun;

constexpr const char* kUncalculatedDesign =
    "key n\nkey n\n"
    "key d\nline 14\nline 30\nline 1.5\nline y\nline .9\nline .15\nenter\n";

// The report asks for the feeder impedance when none is stored. An answer that is not a finite
// number of zero or more gave an infinite or negative ZCHAR and a NaN input resistance, and a
// negative ZCHAR saved runs into the field before it: the file could not be recalled. Such an
// answer is asked again.
TEST(StormFindings, ReportAsksAgainForAnImpossibleFeederImpedance) {
  ProgramRun p;
  p.run(std::string(kUncalculatedDesign) +
        "key p\nkey v\nenter\nenter\nline 1e39\nline -5\nline 120\nenter\n");
  EXPECT_EQ(p.session.design.ZCHAR, 120.0f) << p.screen();
  EXPECT_TRUE(std::isfinite(p.session.design.RIN));
}

// A boom just below the largest float: its spacings, added up as the calculation and the report
// add them, would pass the largest float, so the entry refuses it and asks again.
TEST(StormFindings, BoomWhoseSpacingsOverflowIsRefused) {
  ProgramRun p;
  p.run("key n\nkey n\nkey d\nline 14\nline 30\nline 1.5\nline n\nline n\nline 7\n"
        "line 3.4028235e38\nline 600\nenter\n"
        "key c\nenter\nenter\nline 50\nkey n\nenter\n");
  const auto& d = p.session.design;
  EXPECT_NEAR(d.BL, 600.0f, 0.01f) << p.screen();  // the sum of the spacings after the calculation
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(std::isfinite(d.DCUM[i])) << "DCUM(" << i << ")";
}

// A negative or zero boom gave negative or zero spacings and SIGMA: a negative design saved as .LPD
// ran its fields together (" 14 30 0.8638487-0.1481321-600 8-127.4377 ...") and could not be
// recalled; a zero boom gave a NaN input resistance in the report. The entry asks again (here:
// -600 refused, 0 inches leads to feet, 0 feet refused, 50 feet).
TEST(StormFindings, BoomNotAboveZeroIsAskedAgain) {
  ProgramRun p;
  p.run("key n\nkey n\nkey d\nline 14\nline 30\nline 1.5\nline n\nline n\nline 8\n"
        "line -600\nline 0\nline 0\nline 50\nenter\n");
  EXPECT_EQ(p.session.design.BL, 600.0f) << p.screen();
  EXPECT_GT(p.session.design.SIGMA, 0.0f);
}

// The answer to "ENTER DESIRED ANTENNA INPUT IMPEDANCE:" was stored in Zin as typed, so -1e39
// left an infinite Zin in the design; it is asked again.
TEST(StormFindings, InfiniteInputImpedanceIsAskedAgain) {
  ProgramRun p;
  p.run(std::string(kUncalculatedDesign) + "key c\nenter\nenter\nline -1e39\nline 50\nkey n\nenter\n");
  EXPECT_EQ(p.session.design.Zin, 50.0f) << p.screen();
}

// A recalled design with TAU 1 and SIGMA 0 showed "ALPHA =  nan Degrees" on the review screen and
// kept the NaN in ALPHA; such a file is refused at recall.
TEST(StormFindings, DegenerateRecalledDesignKeepsAlphaFinite) {
  const std::string dir = arven::test::makeTempDir("alpha");
  arven::test::writeFile(dir + "/FLAT.LPD", " 14 30 1 0 600 12 0 320 1 1 1 100\r\n");
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ProgramRun p;
  p.run("key n\nkey n\nkey r\nkey d\nline FLAT\nenter\nkey n\n");
  std::filesystem::current_path(old);
  EXPECT_TRUE(std::isfinite(p.session.design.ALPHA)) << p.screen();
}

// A boom of 1e-44 inches made a design whose SIGMA rounds to 0 in single precision; the recall
// refuses a file with SIGMA 0, so such a design, once saved, could not be recalled (storm seeds
// 40000-47999, e.g. " 6 8 0.895826 0 2.942727e-044 6 7.006492e-045 1003.68 ..."). The entry
// refuses such a boom (then 600 is the boom).
TEST(StormFindings, DesignTheEntryMakesReadsBackFromItsFile) {
  arven::test::TestConsole tc;
  arven::Design d;
  d.METRIC = false;
  for (const char* typed : {"14", "30", "1.5", "n", "n", "8", "1e-44", "600", "", ""}) tc.line(typed);
  try {
    arven::enterDesign(tc.con, d);
  } catch (const arven::KeysExhausted&) {
  }
  ASSERT_TRUE(d.HAVE_PARAMS) << tc.screen();
  std::string why;
  EXPECT_TRUE(arven::parseDesignFile(arven::designFileText(d, true), true, why))
      << why << ": " << arven::designFileText(d, true);
}

}  // namespace
