/*
 * Tests the feeder part of the calculation: the search for the lowest whole feeder impedance that
 * meets a typed input impedance and its upper limit, the question whether to reuse a recalled
 * ZCHAR, the balun advice, the resonance and termination checks, and the spacing bound on ZCHAR.
 * Most tests build a FlowRun from a design, script the lines and keys it will answer with, run
 * kFeeder, then compare design fields and screen rows. Floats are compared exactly with EXPECT_EQ,
 * so a change in the order of arithmetic in the code under test can shift the expected values. The
 * last two tests sit outside the anonymous namespace and drive the whole program or the free
 * spacing functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/calc_support.hpp"
#include "calc/element_table.hpp"
#include "calc/feed_spacing.hpp"
#include "calc/feeder.hpp"
#include "calc/feeder_flow.hpp"

namespace arven::test {
namespace {

// The feeder half of the calculation on a cleared screen, after the element table.
const auto kFeeder = [](Console& con, Design& d) {
  // Runs first so the feeder flow works on a filled element table, the same order FeederValues
  // follows when it calls the parts directly.
  computeElementTable(d);
  feederFlow(con, d);
};

// Input resistance of the four-element design at whole feeder impedances.
constexpr float kRin75 = 66.8034668f, kRin76 = 67.60112f, kRin600 = 341.683533f,
                kRin601 = 342.060455f;

// One row of the search table: the text typed at the impedance question, and the ZCHAR and RIN the
// search must settle on.
struct SearchCase {
  const char* typed;
  float zchar;
  float rin;
};

class FeederSearch : public ::testing::TestWithParam<SearchCase> {};

// Each case answers the impedance question, then n to the geometry question and an empty line to
// close; the typed text must be echoed unchanged on row 2 and no refusal may appear.
TEST_P(FeederSearch, FindsTheLowestWholeImpedance) {
  const SearchCase& c = GetParam();
  FlowRun r(fourElements());
  r.script({c.typed, "key:n", ""}).run(kFeeder);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.design.ZCHAR, c.zchar);
  EXPECT_EQ(r.design.RIN, c.rin);
  EXPECT_EQ(r.row(2), std::string(" ENTER DESIRED ANTENNA INPUT IMPEDANCE: ") + c.typed);
  EXPECT_EQ(r.screen().find("too high"), std::string::npos);
}

// Answers at or below kRin75 settle on 75, and so does text that reads as no number. 67.8 is
// within one ohm of kRin75 (about 66.8), while 67.9 is not and moves up to 76. 342.68 is just
// below kRin600 plus one, about 342.68, so it is met at 600.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, FeederSearch,
    ::testing::Values(SearchCase{"0", 75, kRin75}, SearchCase{"1", 75, kRin75},
                      SearchCase{"abc", 75, kRin75},
                      SearchCase{"67.8", 75, kRin75},     // met at 75 within the one-ohm tolerance
                      SearchCase{"67.9", 76, kRin76},     // just beyond it
                      SearchCase{"342.68", 600, kRin600}  // the highest feeder accepted
                      ));

// Both 343 and 100000 are refused with a message, and the question is asked again on the next row
// each time; 50 then succeeds.
TEST(FeederSearchLimit, NeedingSixHundredAndOneIsRefusedAndTheNextSearchStartsAgain) {
  Design d = fourElements();
  FlowRun r(d);
  r.script({"343", "100000", "50", "key:n", ""}).run(kFeeder);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.rows(1, 6),
            (std::vector<std::string>{
                "",
                " ENTER DESIRED ANTENNA INPUT IMPEDANCE: 343",
                "Feeder impedance is too high, please select a lower desired input impedance.",
                " ENTER DESIRED ANTENNA INPUT IMPEDANCE: 100000",
                "Feeder impedance is too high, please select a lower desired input impedance.",
                " ENTER DESIRED ANTENNA INPUT IMPEDANCE: 50",
            }));
  // From there on as if 50 had been the first answer.
  FlowRun first(d);
  first.script({"50", "key:n", ""}).run(kFeeder);
  // The retried run shows its 50 on row 6 instead of row 2, so its rows 6 to 30 must equal rows 2
  // to 26 of a run where 50 came first, and that run's rows 27 to 30 must be blank.
  EXPECT_EQ(r.rows(6, 30), first.rows(2, 26));
  EXPECT_EQ(first.rows(27, 30), std::vector<std::string>(4));
  EXPECT_EQ(r.design.ZCHAR, 75.0f);
  EXPECT_EQ(r.design.Zin, 50.0f);

  // Calling feederSearch on a copy of the finished design shows the scan itself stops at 601. Both
  // 343 and 100000 leave ZCHAR at 601 with RIN kRin601, and the flow refuses that result as too
  // high.
  feederSearch(d = r.design, 343);
  EXPECT_EQ(d.ZCHAR, 601.0f) << "the scan ends at 601";
  EXPECT_EQ(d.RIN, kRin601);
  feederSearch(d, 100000);
  EXPECT_EQ(d.ZCHAR, 601.0f);
}

// With a huge SIGMA the input resistance is the feeder impedance itself, which puts the limits on
// whole numbers.
Design matchedDesign() {
  Design d = fourElements();
  d.SIGMA = 1e30f;
  return d;
}

// With RIN equal to ZCHAR, 601 is met at 600 within the one-ohm tolerance, while 602 would need
// 601 and is refused. Row 4 shows the question asked again with nothing typed yet.
TEST(FeederSearchLimit, ExactlySixHundredOnAnExactDesign) {
  FlowRun ok(matchedDesign());
  ok.script({"601", "key:n", ""}).run(kFeeder);
  EXPECT_EQ(ok.design.ZCHAR, 600.0f);
  EXPECT_EQ(ok.design.RIN, 600.0f);
  FlowRun refused(matchedDesign());
  refused.script({"602"}).run(kFeeder);
  EXPECT_EQ(refused.row(3),
            "Feeder impedance is too high, please select a lower desired input impedance.");
  EXPECT_EQ(refused.row(4), " ENTER DESIRED ANTENNA INPUT IMPEDANCE:");
}

// A stored 0 or 74 goes straight to the impedance question. 74.01 and 75 are first shown with the
// reuse question, so the threshold is strictly above 74; row 4 stays empty because nothing
// answers.
TEST(ReuseQuestion, AskedOnlyAboveSeventyFour) {
  for (float stored : {0.0f, 74.0f}) {
    Design d = fourElements();
    d.ZCHAR = stored;
    FlowRun r(d);
    r.run(kFeeder);
    EXPECT_EQ(r.row(2), " ENTER DESIRED ANTENNA INPUT IMPEDANCE:") << stored;
  }
  for (float stored : {74.01f, 75.0f}) {
    Design d = fourElements();
    d.ZCHAR = stored;
    FlowRun r(d);
    r.run(kFeeder);
    EXPECT_EQ(r.row(2), " Feeder Impedance (ZCHAR) = " +
                            std::string(stored == 75 ? " 75" : " 74.01") + " ohms");
    EXPECT_EQ(r.row(3), " Use recalled value of ZCHAR? (Y/N):");
    EXPECT_EQ(r.row(4), "");
  }
}

// Only y or Y answers yes; x, carriage return, the up and close keys are passed over while the
// question waits. Yes keeps 75 and skips the impedance question, whereas N asks it on row 5 and
// searches as usual, so 67.9 gives 76.
TEST(ReuseQuestion, YesKeepsOtherKeysAreIgnoredNoSearchesAgain) {
  Design d = fourElements();
  d.ZCHAR = 75;
  FlowRun yes(d);
  yes.script({"key:x", "key:\r", "key:" + keys::kUp, "key:" + keys::kClose, "key:y", "key:n", ""})
      .run(kFeeder);
  ASSERT_TRUE(yes.finished);
  EXPECT_EQ(yes.row(5), " Feeder Impedance =  75");
  EXPECT_EQ(yes.design.RIN, kRin75);
  EXPECT_EQ(yes.screen().find("ENTER DESIRED"), std::string::npos);

  FlowRun no(d);
  no.script({"key:N", "67.9", "key:n", ""}).run(kFeeder);
  ASSERT_TRUE(no.finished);
  EXPECT_EQ(no.row(5), " ENTER DESIRED ANTENNA INPUT IMPEDANCE: 67.9");
  EXPECT_EQ(no.design.ZCHAR, 76.0f);
}

// A recalled value is not held to the 600-ohm search limit. 700 is reused and RIN is computed from
// it, and since RIN is at least 125 the 4:1 balun is advised.
TEST(ReuseQuestion, RecalledSevenHundredIsUsedWithoutLimit) {
  Design d = fourElements();
  d.ZCHAR = 700;
  FlowRun r(d);
  r.script({"key:Y", "key:n", ""}).run(kFeeder);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(
      r.screen(),
      screenFrom(2, {
                        " Feeder Impedance (ZCHAR) =  700 ohms",
                        " Use recalled value of ZCHAR? (Y/N):",
                        "",
                        " Feeder Impedance = 700",
                        " Input  Impedance = 378",
                        " A 4:1 balun should be used.",
                        " Do you wish to calculate geometry of the feeder for AO models? (Y/N)",
                        "",
                        " PRESS ENTER TO CONTINUE:",
                    }));
  EXPECT_EQ(r.design.ZCHAR, 700.0f);
  EXPECT_EQ(r.design.RIN, 377.918396f);
}

// The bands are half-open. At or below 30 there is no advice, above 30 up to just under 76 it is
// 1:1, from 76 to just under 125 it is 2:1, and from 125 upward it is 4:1. NaN fails every
// comparison and gets no advice, as negative values do.
TEST(BalunAdvice, Boundaries) {
  const std::string_view none, oneToOne = " A 50 ohm 1:1 balun should be used.",
                               twoToOne = " A 2:1 balun should be used.",
                               fourToOne = " A 4:1 balun should be used.";
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float rin;
    std::string_view line;
  } cases[] = {{-5, none},
               {30, none},
               {std::nextafter(30.0f, inf), oneToOne},
               {std::nextafter(76.0f, 0.0f), oneToOne},
               {76, twoToOne},
               {std::nextafter(125.0f, 0.0f), twoToOne},
               {125, fourToOne},
               {inf, fourToOne},
               {std::numeric_limits<float>::quiet_NaN(), none}};
  for (const auto& c : cases) EXPECT_EQ(balunAdvice(c.rin), c.line) << c.rin;
}

// matchedDesign makes RIN equal ZCHAR, so a recalled 76 or 125 lands exactly on a band edge.
TEST(BalunAdvice, OnTheScreenAtSeventySixAndOneHundredTwentyFive) {
  for (float z : {76.0f, 125.0f}) {
    Design d = matchedDesign();
    d.ZCHAR = z;
    FlowRun r(d);
    r.script({"key:y"}).run(kFeeder);
    EXPECT_EQ(r.design.RIN, z);
    EXPECT_EQ(r.row(7), z == 76 ? " A 2:1 balun should be used." : " A 4:1 balun should be used.");
  }
}

// The warning is due only when ZCHAR is below 120 and TAU below 0.92, both strict. The flow runs
// below check each edge on screen: at 120, or at TAU 0.92, the geometry question directly follows
// the balun line.
TEST(ResonanceWarning, BelowOneTwentyOhmsAndTauPointNineTwo) {
  const auto due = [](float zchar, float tau) {
    Design d;
    d.ZCHAR = zchar, d.TAU = tau;
    return resonanceWarningDue(d);
  };
  EXPECT_TRUE(due(119, 0.9f));
  EXPECT_FALSE(due(120, 0.9f));
  EXPECT_FALSE(due(75, 0.92f));
  EXPECT_TRUE(due(75, std::nextafter(0.92f, 0.0f)));

  Design at120 = fourElements();
  at120.ZCHAR = 120;
  FlowRun r(at120);
  r.script({"key:y"}).run(kFeeder);
  EXPECT_EQ(r.row(7), " A 2:1 balun should be used.");
  EXPECT_EQ(r.row(8), " Do you wish to calculate geometry of the feeder for AO models? (Y/N)");

  Design tau092 = fourElements();
  tau092.TAU = 0.92f;
  FlowRun t(tau092);
  t.script({"50"}).run(kFeeder);
  EXPECT_EQ(t.row(6), " Do you wish to calculate geometry of the feeder for AO models? (Y/N)");

  // With the default TAU at 75 ohms, the four warning lines appear between blank rows before the
  // geometry question.
  FlowRun warned(fourElements());
  warned.script({"50"}).run(kFeeder);
  EXPECT_EQ(
      warned.screen(),
      screenFrom(2, {
                        " ENTER DESIRED ANTENNA INPUT IMPEDANCE: 50",
                        " Feeder Impedance =  75",
                        " Input  Impedance =  67",
                        " A 50 ohm 1:1 balun should be used.",
                        "",
                        " WARNING: An anomalus resonance may occur within the frequency range.",
                        " This is indicated by a VSWR spike over a very narrow frequency band.",
                        " To avoid this, please use a higher TAU, a higher feeder impedance,",
                        " a rear termination, or a combination of all three.",
                        "",
                        " Do you wish to calculate geometry of the feeder for AO models? (Y/N)",
                    }));
}

// HAVE_DESIGN is already set while the geometry question waits; q and Enter do not answer it, so
// the run never finishes. Y opens the utility, whose title is on row 10.
TEST(FeederFlow, DesignCountsAsCalculatedBeforeTheGeometryQuestion) {
  FlowRun r(fourElements());
  r.script({"50", "key:q", "key:" + keys::kEnter}).run(kFeeder);
  EXPECT_FALSE(r.finished) << "other keys leave the question waiting";
  EXPECT_TRUE(r.design.HAVE_DESIGN);

  FlowRun utility(fourElements());
  utility.script({"50", "key:Y"}).run(kFeeder);
  EXPECT_EQ(utility.row(10), "                           Feedline Geometry Utility");
}

TEST(FeederFlow, ImpedanceWithoutAnyNumberLeavesToTheMenu) {
  // A negative TAU from a file: the mean spacing factor is not a number, so no desired input
  // impedance could ever be met; asking again would never end.
  Design d = fourElements();
  // After the refusal, row 4 stays blank and row 5 holds the return prompt, so the question is not
  // repeated, and HAVE_DESIGN stays false.
  d.TAU = -0.9f, d.N = 3;
  FlowRun r(d);
  r.script({"50", ""}).run(kFeeder);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.row(3),
            "Feeder impedance is too high, please select a lower desired input impedance.");
  EXPECT_EQ(r.row(4), "");
  EXPECT_EQ(r.row(5), "Press 'ENTER' to return to Main Menu:");
  EXPECT_FALSE(r.design.HAVE_DESIGN);
}

// The parts are called in the flow's order: element table, dipole impedances, then
// inputResistance, which reproduces the RIN constants used for 75 and 600 above.
TEST(FeederValues, DipoleImpedancesAndMeanSpacing) {
  Design d = fourElements();
  computeElementTable(d);
  computeDipoleImpedances(d);
  EXPECT_EQ(d.ZA_FRONT, 455.315308f);
  EXPECT_EQ(d.ZA_REAR, 455.315308f);
  EXPECT_EQ(d.SIGMA_MEAN, 0.158113897f);
  EXPECT_EQ(inputResistance(d, 75), kRin75);
  EXPECT_EQ(inputResistance(d, 600), kRin600);
}

// Termination is due only when BL exceeds half of L(N), which is 50 for an L(4) of 100, and TAU is
// below 0.93, both strict.
TEST(FeederValues, TerminationWhenTheBoomOutgrowsHalfTheFrontElementAndTauIsLow) {
  Design d;
  d.N = 4, d.L[4] = 100;
  const struct {
    float bl, tau;
    bool due;
  } cases[] = {{50, 0.9f, false},
               {50.001f, 0.9f, true},
               {51, 0.93f, false},
               {51, std::nextafter(0.93f, 0.0f), true}};
  for (const auto& c : cases) {
    d.BL = c.bl, d.TAU = c.tau;
    EXPECT_EQ(needsTermination(d), c.due) << c.bl << " " << c.tau;
  }
  // A fractional count indexes the last element the loops build: L(N) is L(3) for 3.5. (It was
  // L(4), 3.5 rounded half to even, an entry no loop had computed.)
  d.N = 3.5f, d.L[3] = 1000, d.BL = 400, d.TAU = 0.9f;
  // With L(3) at 1000, half is 500, above the BL of 400, so no termination is needed. At 100, half
  // is 50, below 400, so it is due.
  EXPECT_FALSE(needsTermination(d));
  d.L[3] = 100;
  EXPECT_TRUE(needsTermination(d));
}

}  // namespace
}  // namespace arven::test

// Found by the key storm: the answer to "ENTER DESIRED ANTENNA INPUT IMPEDANCE:" was stored in
// Zin as typed, so -1e39 left an infinite Zin in the design; it is asked again.
TEST(FeederFlow, InfiniteInputImpedanceIsAskedAgain) {
  // Runs the whole program from the entered-design script, answering -1e39 and then 50 at the
  // impedance question; Zin ending at 50 shows the infinite answer was not kept.
  arven::test::ProgramRun p;
  p.run(std::string(arven::test::kEnteredDesignScript) +
        "key c\nenter\nenter\nline -1e39\nline 50\nkey n\nenter\n");
  EXPECT_EQ(p.session.design.Zin, 50.0f) << p.screen();
}

// The spacing bound the optimizer puts on ZCHAR: every feeder up to the bound fits the booms, the
// next one does not; the practical limit of 6 tube diameters keeps round and square booms below
// 300 ohms, where the two spacing formulas meet.
TEST(FeederSpacingBound, HighestFeederWithinKeepsTheBoomsWithinTheSpacing) {
  const struct {
    float side;
    bool square;
    float maxSpacing;
  } cases[] = {{1, false, arven::mostBoomSpacing(1)},
               {1, true, arven::mostBoomSpacing(1)},
               {0.75f, false, 4},
               {2, false, 20},
               {1.5f, true, 100},
               {0.984252f, false, 74.625f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + (c.square ? " square " : " round ") +
                 std::to_string(c.maxSpacing));
    const float z = arven::highestFeederWithin(c.maxSpacing, c.side, c.square);
    ASSERT_GT(z, 0);
    EXPECT_EQ(z, std::round(z));
    // Every whole impedance up to z is checked, not only z, so a bound that passed over an
    // unfitting value lower down would fail.
    for (float below = 1; below <= z; below += 1)
      ASSERT_LE(arven::feedlineGeometry(below, c.side, c.square).spacing, c.maxSpacing) << below;
    EXPECT_GT(arven::feedlineGeometry(z + 1, c.side, c.square).spacing, c.maxSpacing);
    if (c.maxSpacing == arven::mostBoomSpacing(c.side)) {
      EXPECT_LT(z, 300);
    }
  }
  // Not even touching tubes fit a spacing below their width.
  EXPECT_EQ(arven::highestFeederWithin(0.9f, 1, false), 0);
}
