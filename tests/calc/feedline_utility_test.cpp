/*
 * Tests the feedline geometry utility, which shows ZCHAR, asks whether the tubing is square and
 * how large it is, then stores FEED_SPACING, FEED_OD and FEED_SQUARE and prints the spacing and
 * formula notes. Each test builds a calculated design through feederOf, scripts the square answer,
 * the size and a closing empty line, runs kUtility, and checks design fields and screen rows.
 * Round-tubing spacing is compared against feedSpacing exactly. The last test reads pixels of the
 * cross-section sketch present while the first question waits.
 */
#include <gtest/gtest.h>

#include "calc/calc_support.hpp"
#include "calc/feedline_utility.hpp"

namespace arven::test {
namespace {

const auto kUtility = [](Console& con, Design& d) { feedlineUtility(con, d); };

// Sets the feeder impedance, the unit system and the calculated flag on the four-element design.
Design feederOf(float zchar, bool metric = false) {
  Design d = fourElements();
  d.ZCHAR = zchar, d.METRIC = metric, d.HAVE_DESIGN = true;
  return d;
}

TEST(FeedlineUtility, RoundInchTubeAtOneHundredTwentyOhms) {
  FlowRun r(feederOf(120));
  // n for round tubing, a 1-inch O.D., then Enter to return. At 120 ohms the spacing is cosh(1)
  // times the diameter, shown to three decimals.
  r.script({"n", "1", ""}).run(kUtility);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.screen(),
            screenFrom(10, {
                               "                           Feedline Geometry Utility",
                               "",
                               "     Feedline characteristic impedance =  120 ohms",
                               "",
                               "     Enter the feedline tubing O.D. or side length in inches: ? 1",
                               "",
                               "     Feedline spacing = 1.543 inches  (CENTER-TO-CENTER)",
                               "     Feedline tubing O.D. = 1.000 inch",
                               "",
                               "     Feeder Impedance determined by the formula:",
                               "     Zo=120 cosh(-1) (D/d)",
                               "",
                               "",
                               "     PRESS ENTER TO RETURN TO MAIN MENU",
                           }));
  EXPECT_EQ(r.design.FEED_SPACING, 1.54308057f);  // cosh(1)
  EXPECT_EQ(r.design.FEED_OD, 1.0f);
  EXPECT_FALSE(r.design.FEED_SQUARE);
}

// A half-inch tube at 299, 300, 75 and 600 ohms brackets the switch between the two formulas at
// 300. The flow's value must equal feedSpacing exactly, and row 16 shows 300 ohms rounded to three
// decimals.
TEST(FeedlineUtility, CoshBelowThreeHundredPowerOfTenFromThreeHundred) {
  const struct {
    float zchar;
    float spacing;
  } cases[] = {{299, 3.04104114f}, {300, 3.05419326f}, {75, 0.600876868f}, {600, 37.3123894f}};
  for (const auto& c : cases) {
    FlowRun r(feederOf(c.zchar));
    r.script({"", "0.5", ""}).run(kUtility);
    EXPECT_EQ(r.design.FEED_SPACING, c.spacing) << c.zchar;
    EXPECT_EQ(feedSpacing(c.zchar, 0.5f), c.spacing);
  }
  FlowRun at300(feederOf(300));
  at300.script({"", "0.5", ""}).run(kUtility);
  EXPECT_EQ(at300.row(16), "     Feedline spacing = 3.054 inches  (CENTER-TO-CENTER)");
}

// Y selects square tubing and adds the effective-O.D. note under the formula; FEED_OD still stores
// the side as typed.
TEST(FeedlineUtility, SquareTubingIsWorkedAsOnePointOneEightTimesItsSide) {
  FlowRun r(feederOf(200));
  r.script({"Y", "0.75", ""}).run(kUtility);
  ASSERT_TRUE(r.finished);
  EXPECT_TRUE(r.design.FEED_SQUARE);
  EXPECT_EQ(r.design.FEED_SPACING, 2.42638898f);
  EXPECT_EQ(r.design.FEED_OD, 0.75f) << "the side length again, to float rounding";
  EXPECT_EQ(
      r.screen(),
      screenFrom(10, {
                         "                           Feedline Geometry Utility",
                         "",
                         "     Feedline characteristic impedance =  200 ohms",
                         "",
                         "     Enter the feedline tubing O.D. or side length in inches: ? 0.75",
                         "",
                         "     Feedline spacing = 2.426 inches  (CENTER-TO-CENTER)",
                         "     Feedline tubing O.D. = 0.750 inch",
                         "",
                         "     Feeder Impedance determined by the formula:",
                         "     Zo=120 cosh(-1) (D/d)",
                         "",
                         "     Square tubing effective O.D. = 1.18 * O.D.",
                         "",
                         "     PRESS ENTER TO RETURN TO MAIN MENU",
                     }));
}

TEST(FeedlineUtility, OnlyTheLetterYMeansSquareTubing) {
  const std::string formula = "     Zo=120 cosh(-1) (D/d)",
                    squareLine = "     Square tubing effective O.D. = 1.18 * O.D.";
  const struct {
    const char* answer;
    bool square;
    std::string row20, row22;
  } cases[] = {
      {"Y", true, formula, squareLine},
      {"y", true, formula, squareLine},
      // A word counts as round. The 41 blanks clear the question but not the last letter typed
      // after it.
      {"yes", false, formula + "                   s", ""},
      {"N", false, formula, ""},
  };
  // Row 20 is where the square question was asked, later overwritten by the formula line. Row 22
  // carries the square note only for square tubing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    FlowRun r(feederOf(200));
    r.script({c.answer, "0.75", ""}).run(kUtility);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.design.FEED_SQUARE, c.square);
    EXPECT_EQ(r.design.FEED_SPACING, c.square ? 2.42638898f : feedSpacing(200, 0.75f));
    EXPECT_EQ(r.design.FEED_OD, 0.75f);
    EXPECT_EQ(r.rows(20, 22), (std::vector<std::string>{c.row20, "", c.row22}));
  }
}

// 12.7 mm is converted to inches before storing, which gives a FEED_OD just under 0.5 in float.
// Lengths are shown in millimetres with one decimal.
TEST(FeedlineUtility, MetricTakesAndShowsMillimetres) {
  FlowRun r(feederOf(200, true));
  r.script({"N", "12.7", ""}).run(kUtility);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.design.FEED_OD, 0.499998987f);
  EXPECT_EQ(r.design.FEED_SPACING, 1.37083852f);
  // The inch screen but for the rows that hold a length; the question has no "? ".
  FlowRun inches(feederOf(200));
  inches.script({"N", "0.5", ""}).run(kUtility);
  EXPECT_EQ(r.rows(1, 13), inches.rows(1, 13));
  EXPECT_EQ(r.rows(14, 17), (std::vector<std::string>{
                                "     Enter the feedline tubing O.D. or side length in mm: 12.7",
                                "",
                                "     Feedline spacing =  34.8 mm  (CENTER-TO-CENTER)",
                                "     Feedline tubing O.D. = 12.7 mm",
                            }));
  EXPECT_EQ(r.rows(18, 30), inches.rows(18, 30));
}

// A non-numeric size reads as zero and gives zero spacing. A size of -1 gives exactly the negative
// of the 1-inch spacing.
TEST(FeedlineUtility, NothingIsValidated) {
  FlowRun zero(feederOf(200));
  zero.script({"", "abc", ""}).run(kUtility);
  EXPECT_EQ(zero.design.FEED_SPACING, 0.0f);
  FlowRun negative(feederOf(200));
  negative.script({"", "-1", ""}).run(kUtility);
  EXPECT_EQ(negative.design.FEED_SPACING, -feedSpacing(200, 1));
}

// With no script the run stops at the square question, row 20. Drawn pixels hold 15 and background
// pixels 9. The tube centres at (320,50) and (320,75) stay clear, so each tube is a ring, and the
// element halves end one pixel short of the listed clear points.
TEST(FeedlineUtility, CrossSectionSketch) {
  FlowRun r(feederOf(120));
  r.run(kUtility);
  const Surface& s = r.tc.surface;
  const int drawn[][2] = {{190, 50}, {250, 50}, {309, 50},             // element half to the left
                          {331, 75}, {400, 75}, {450, 75},             // element half to the right
                          {330, 50}, {310, 50}, {320, 40}, {320, 60},  // upper tube
                          {330, 75}, {310, 75}, {320, 65}, {320, 85},  // lower tube
                          {318, 42}, {338, 22}, {358, 2},              // the tubes running away
                          {379, 1},  {383, 2},  {406, 1},  {318, 67}, {332, 75}};
  for (const auto& p : drawn) EXPECT_EQ(s.pixel(p[0], p[1]), 15) << p[0] << "," << p[1];
  const int clear[][2] = {{189, 50}, {320, 50}, {320, 75}, {451, 75}, {359, 1}, {407, 0}};
  for (const auto& p : clear) EXPECT_EQ(s.pixel(p[0], p[1]), 9) << p[0] << "," << p[1];
  EXPECT_EQ(r.row(10), "                           Feedline Geometry Utility");
  EXPECT_EQ(r.row(20), "     Will you be using square tubing? (Y/N)");
}

}  // namespace
}  // namespace arven::test
