// Faults the key storm and the fuzzers found, each as the shortest key script that shows it.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
