// A design file recalled and calculated, as every tool that takes one does.
#include "files/recalled_design.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "files/design_file.hpp"
#include "files/files_fixture.hpp"

namespace {

using arven::recallAndCalculate;

// The example design is written in long form and recalled; it should come back with both flags
// set, its filed fields unchanged, and the calculated values filled in.
TEST(RecalledDesign, ASavedDesignComesBackCalculated) {
  const arven::Design saved = arven::test::exampleDesign();
  arven::RecallFault fault;
  // The long form (true) carries all twelve fields, so DIAF, DIAR and ZCHAR also make the trip
  // through the text.
  const auto r = recallAndCalculate(arven::designFileText(saved, true), fault);
  ASSERT_TRUE(r) << fault.why;
  const arven::Design& d = r->design;
  EXPECT_TRUE(d.HAVE_PARAMS && d.HAVE_DESIGN);
  EXPECT_EQ(d.TAU, saved.TAU);
  EXPECT_EQ(d.ZCHAR, saved.ZCHAR);
  // The example has N 12, so L[12] is its last element; a positive length there shows the table
  // was worked out to the end.
  EXPECT_GT(d.L[12], 0.0f) << "the element table is worked out";
  EXPECT_TRUE(std::isfinite(d.RIN) && d.RIN > 0) << "and the input impedance for ZCHAR";
  EXPECT_GT(d.GAIN, 0.0f) << "and the gain estimate";
}

// Each fault of a file is named as the file's own, of its own kind, never told as another.
TEST(RecalledDesign, NamesTheFilesOwnFault) {
  using Kind = arven::RecallFault::Kind;
  const struct {
    const char* text;
    const char* fault;
    // A case that names no kind expects NoDesign, as for FH below F1 or TAU above 1.
    Kind kind = Kind::NoDesign;
  } cases[] = {
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5\r\n", "are needed", Kind::NotADesignFile},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 x\r\n", "field 12, x, is not a number",
       Kind::NotADesignFile},
      {" 30 14 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n", "highest frequency is not above"},
      {" 14 30 1.2 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n", "TAU is not between 0 and 1"},
      {" 14 30 0.9 0 600 12 96 320 1.5 0.5 1.5 100\r\n", "SIGMA is zero", Kind::NotADesignFile},
      {" 14 30 0.9 0.15 600 1 96 320 1.5 0.5 1.5 100\r\n", "fewer than two elements"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0 1.5 100\r\n", "diameter is not positive"},
      {" 14 30 0.9 0.15 600 12 0 320 1.5 0.5 1.5 100\r\n", "first spacing is not positive"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 -5\r\n", "ZCHAR is negative",
       Kind::NotADesignFile},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 20 1.5 100\r\n", "front element is too thick",
       Kind::Refused},
  };
  for (const auto& c : cases) {
    arven::RecallFault fault;
    EXPECT_FALSE(recallAndCalculate(c.text, fault)) << c.text;
    // Only a substring is checked: "are needed" matches "it holds 11 numbers where 12 are needed".
    EXPECT_NE(fault.why.find(c.fault), std::string::npos) << c.text << " gave: " << fault.why;
    // The kind must match too, so a parse fault, a NoDesign fault and the Refused case (DIAF 20)
    // are never reported as one another.
    EXPECT_EQ(fault.kind, c.kind) << c.text;
  }
}

}  // namespace
