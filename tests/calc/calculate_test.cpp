/*
 * Tests the calculation flow on a scripted console: the spacing page, the length page and the
 * feeder dialogue that follow one another at each Enter, in inches and metres, and the values the
 * flow leaves in the design. It also covers a front element too thick for its length, fractional,
 * huge, infinite or NaN element counts, and zero TAU or diameters. Each test builds a Design,
 * gives FlowRun the answers and compares screen rows or fields. The flow stops where the answers
 * run out, so a shorter script shows an earlier screen. The last test drives the whole program
 * from its main menu to the calculation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/calc_support.hpp"
#include "calc/calculate.hpp"
#include "calc/element_table.hpp"
#include "calc/feeder_flow.hpp"

namespace arven::test {
namespace {

// Wrapped so that FlowRun::run, which takes a std::function of console and design, can call the
// flow.
const auto kCalculate = [](Console& con, Design& d) { calculateDesign(con, d); };

// The screen of the calculation of d where the answers run out.
std::string calculationScreen(const Design& d, std::initializer_list<std::string> answers) {
  // With fewer answers than pauses, the flow stops at the first unanswered one. This is the screen
  // as a user would see it waiting there.
  FlowRun r(d);
  r.script(answers).run(kCalculate);
  return r.screen();
}

TEST(CalculateScreens, RefusedWithoutParameters) {
  Design d = fourElements();
  d.HAVE_PARAMS = false;
  FlowRun r(d);
  // One Enter dismisses the message and the flow returns. The empty D(2) and BL show it left
  // before any table was computed.
  r.script({""}).run(kCalculate);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.row(1), " You must enter design parameters first.");
  EXPECT_EQ(r.row(2), "");
  EXPECT_EQ(r.row(3), "PRESS ENTER TO CONTINUE:");
  EXPECT_EQ(r.design.D[2], 0.0f) << "nothing is computed";
  EXPECT_EQ(r.design.BL, 0.0f);
}

TEST(CalculateScreens, FourElementsInches) {
  // Each spacing and length is TAU times the one before: 126.51 × 0.9 = 113.859, then 102.473,
  // with running sums 240.369 and 342.842. The diameters walk down from DIAR the same way, from
  // 1.0 to 0.729. The ratio line is the front element's, 307.419 / 0.729 ≈ 421.7, and the
  // cumulative length is L(1) to L(4) summed, 1450.226 inches.
  FlowRun r(fourElements());
  r.script({""}).run(kCalculate);
  EXPECT_EQ(r.screen(),
            screenFrom(1, {
                              " Calculation of Design:",
                              "",
                              " Element Spacing:          Cumulative Spacing:",
                              " D( 1) = 126.510 inches     126.510 inches",
                              " D( 2) = 113.859 inches     240.369 inches",
                              " D( 3) = 102.473 inches     342.842 inches",
                              "",
                              " PRESS ENTER TO CONTINUE:",
                              "",
                              " L( 1) =  421.700 inches,  Elem. Dia. = 1.000 inches",
                              " L( 2) =  379.530 inches,  Elem. Dia. = 0.900 inches",
                              " L( 3) =  341.577 inches,  Elem. Dia. = 0.810 inches",
                              " L( 4) =  307.419 inches,  Elem. Dia. = 0.729 inches",
                              " Length/Diameter = 421.7",
                              "",
                              " Cumulative Element Length =  1450.226 inches or  36.83582 meters",
                              " PRESS ENTER TO CONTINUE:",
                          }));

  // With no answer the first page waits, and its rows are the first eight of the finished screen.
  EXPECT_EQ(calculationScreen(fourElements(), {}), screenFrom(1, r.rows(1, 8)))
      << "the lengths wait for Enter";
}

TEST(CalculateScreens, FourElementsInchesWholeRun) {
  FlowRun table(fourElements());
  table.script({""}).run(kCalculate);
  FlowRun feeder(fourElements());
  // The feeder dialogue alone, on a design whose table is already computed, to compare with its
  // part of the whole run.
  feeder.script({"50", "key:n", ""}).run([](Console& con, Design& d) {
    computeElementTable(d);
    feederFlow(con, d);
  });

  FlowRun r(fourElements());
  // Two Enters for the two pages, 50 for the impedance, then n and a last Enter.
  r.script({"", "", "50", "key:n", ""}).run(kCalculate);
  ASSERT_TRUE(r.finished);
  // The feeder dialogue goes on under the table, which scrolls up by two rows.
  EXPECT_EQ(r.rows(1, 15), table.rows(3, 17));
  EXPECT_EQ(r.rows(16, 30), feeder.rows(1, 15));
  EXPECT_EQ(r.row(17), " ENTER DESIRED ANTENNA INPUT IMPEDANCE: 50");

  const Design& d = r.design;
  // Four elements give three spacings. DCUM(0) is 0, and DCUM(3), the sum of D(1) to D(3), is also
  // the boom length BL.
  EXPECT_EQ(d.D[2], 113.859001f);
  EXPECT_EQ(d.D[3], 102.473099f);
  EXPECT_EQ(d.DCUM[0], 0.0f);
  EXPECT_EQ(d.DCUM[3], 342.842102f);
  EXPECT_EQ(d.BL, 342.842102f);
  EXPECT_EQ(d.L[4], 307.419281f);
  // LD_REAR is L(1) / DIAR. LD_FRONT is L(4) / DIAF, one float step away because L(4) is itself
  // rounded.
  EXPECT_EQ(d.LD_REAR, 421.700012f);
  EXPECT_EQ(d.LD_FRONT, 421.699982f);
  EXPECT_EQ(d.ZA_FRONT, 455.315308f);
  EXPECT_EQ(d.ZA_REAR, 455.315308f);
  EXPECT_EQ(d.SIGMA_MEAN, 0.158113897f);
  // Zin is the typed 50; ZCHAR and RIN are left by the feeder step.
  EXPECT_EQ(d.Zin, 50.0f);
  EXPECT_EQ(d.ZCHAR, 75.0f);
  EXPECT_EQ(d.RIN, 66.8034668f);
  EXPECT_EQ(d.DIAR, 1.0f) << "the diameters are walked from DIAR without changing it";
  EXPECT_TRUE(d.HAVE_DESIGN);
}

TEST(CalculateScreens, SixtyFiveElementsScroll) {
  // DIAF is chosen so the front ratio matches the rear's: 0.497 / 0.001179 ≈ 421.7. With 64
  // spacings the first page scrolls, leaving D(37) to D(64) above the pause.
  const Design start = tauSigmaDesign(65, 0.00117901841f);
  EXPECT_EQ(calculationScreen(start, {}),
            screenFrom(1, {
                              " D(37) =   2.850 inches    1239.449 inches",
                              " D(38) =   2.565 inches    1242.014 inches",
                              " D(39) =   2.309 inches    1244.323 inches",
                              " D(40) =   2.078 inches    1246.401 inches",
                              " D(41) =   1.870 inches    1248.270 inches",
                              " D(42) =   1.683 inches    1249.953 inches",
                              " D(43) =   1.515 inches    1251.468 inches",
                              " D(44) =   1.363 inches    1252.831 inches",
                              " D(45) =   1.227 inches    1254.058 inches",
                              " D(46) =   1.104 inches    1255.162 inches",
                              " D(47) =   0.994 inches    1256.156 inches",
                              " D(48) =   0.894 inches    1257.050 inches",
                              " D(49) =   0.805 inches    1257.855 inches",
                              " D(50) =   0.724 inches    1258.580 inches",
                              " D(51) =   0.652 inches    1259.232 inches",
                              " D(52) =   0.587 inches    1259.818 inches",
                              " D(53) =   0.528 inches    1260.347 inches",
                              " D(54) =   0.475 inches    1260.822 inches",
                              " D(55) =   0.428 inches    1261.250 inches",
                              " D(56) =   0.385 inches    1261.635 inches",
                              " D(57) =   0.347 inches    1261.981 inches",
                              " D(58) =   0.312 inches    1262.293 inches",
                              " D(59) =   0.281 inches    1262.574 inches",
                              " D(60) =   0.253 inches    1262.826 inches",
                              " D(61) =   0.227 inches    1263.054 inches",
                              " D(62) =   0.205 inches    1263.258 inches",
                              " D(63) =   0.184 inches    1263.442 inches",
                              " D(64) =   0.166 inches    1263.608 inches",
                              "",
                              " PRESS ENTER TO CONTINUE:",
                          }));

  FlowRun atElements(start);
  // After one Enter the length page has scrolled the same way and ends at L(65). The diameters are
  // shown to three places, so the thinnest read 0.001.
  atElements.script({""}).run(kCalculate);
  EXPECT_EQ(atElements.screen(),
            screenFrom(1, {
                              " L(40) =    6.926 inches,  Elem. Dia. = 0.016 inches",
                              " L(41) =    6.233 inches,  Elem. Dia. = 0.015 inches",
                              " L(42) =    5.610 inches,  Elem. Dia. = 0.013 inches",
                              " L(43) =    5.049 inches,  Elem. Dia. = 0.012 inches",
                              " L(44) =    4.544 inches,  Elem. Dia. = 0.011 inches",
                              " L(45) =    4.090 inches,  Elem. Dia. = 0.010 inches",
                              " L(46) =    3.681 inches,  Elem. Dia. = 0.009 inches",
                              " L(47) =    3.313 inches,  Elem. Dia. = 0.008 inches",
                              " L(48) =    2.981 inches,  Elem. Dia. = 0.007 inches",
                              " L(49) =    2.683 inches,  Elem. Dia. = 0.006 inches",
                              " L(50) =    2.415 inches,  Elem. Dia. = 0.006 inches",
                              " L(51) =    2.173 inches,  Elem. Dia. = 0.005 inches",
                              " L(52) =    1.956 inches,  Elem. Dia. = 0.005 inches",
                              " L(53) =    1.760 inches,  Elem. Dia. = 0.004 inches",
                              " L(54) =    1.584 inches,  Elem. Dia. = 0.004 inches",
                              " L(55) =    1.426 inches,  Elem. Dia. = 0.003 inches",
                              " L(56) =    1.283 inches,  Elem. Dia. = 0.003 inches",
                              " L(57) =    1.155 inches,  Elem. Dia. = 0.003 inches",
                              " L(58) =    1.040 inches,  Elem. Dia. = 0.002 inches",
                              " L(59) =    0.936 inches,  Elem. Dia. = 0.002 inches",
                              " L(60) =    0.842 inches,  Elem. Dia. = 0.002 inches",
                              " L(61) =    0.758 inches,  Elem. Dia. = 0.002 inches",
                              " L(62) =    0.682 inches,  Elem. Dia. = 0.002 inches",
                              " L(63) =    0.614 inches,  Elem. Dia. = 0.001 inches",
                              " L(64) =    0.552 inches,  Elem. Dia. = 0.001 inches",
                              " L(65) =    0.497 inches,  Elem. Dia. = 0.001 inches",
                              " Length/Diameter = 421.7",
                              "",
                              " Cumulative Element Length =  4212.523 inches or  106.9983 meters",
                              " PRESS ENTER TO CONTINUE:",
                          }));

  const Design& d = atElements.design;
  EXPECT_EQ(d.D[64], 0.165730432f);
  EXPECT_EQ(d.DCUM[64], 1263.60815f);
  EXPECT_EQ(d.BL, 1263.60815f);
  EXPECT_EQ(d.L[65], 0.49719137f);
  EXPECT_EQ(d.LD_FRONT, 421.699402f);
  // The diameter walked out to element 65 lands near DIAF but not exactly on it, in float.
  EXPECT_EQ(scaledDiameter(d, 65), 0.00117901643f);
}

TEST(CalculateScreens, MetricTable) {
  // Lengths are held in inches and shown in metres: D(1) is 150 × 0.0254 = 3.810 m, and DIAR 2
  // inches is 0.0508 m. The front ratio L(6) / DIAF is 250, matching L(1) / DIAR = 500 / 2. The
  // cumulative length line still gives both units.
  Design start;
  start.TAU = 0.85f, start.SIGMA = 0.15f, start.N = 6;
  start.D[1] = 150, start.L[1] = 500, start.DIAR = 2, start.DIAF = 0.887410641f;
  start.METRIC = true, start.HAVE_PARAMS = true;
  EXPECT_EQ(calculationScreen(start, {""}),
            screenFrom(1, {
                              " Calculation of Design:",
                              "",
                              " Element Spacing:          Cumulative Spacing:",
                              " D( 1) =  3.810 m          3.810 m",
                              " D( 2) =  3.239 m          7.049 m",
                              " D( 3) =  2.753 m          9.801 m",
                              " D( 4) =  2.340 m         12.141 m",
                              " D( 5) =  1.989 m         14.130 m",
                              "",
                              " PRESS ENTER TO CONTINUE:",
                              "",
                              " L( 1) = 12.700 m,   Elem. Dia. = 0.0508 m",
                              " L( 2) = 10.795 m,   Elem. Dia. = 0.0432 m",
                              " L( 3) =  9.176 m,   Elem. Dia. = 0.0367 m",
                              " L( 4) =  7.799 m,   Elem. Dia. = 0.0312 m",
                              " L( 5) =  6.629 m,   Elem. Dia. = 0.0265 m",
                              " L( 6) =  5.635 m,   Elem. Dia. = 0.0225 m",
                              " Length/Diameter = 250.0",
                              "",
                              " Cumulative Element Length =  2076.168 inches or  52.73479 meters",
                              " PRESS ENTER TO CONTINUE:",
                          }));
}

TEST(CalculateScreens, RunningTwiceGivesIdenticalTables) {
  FlowRun first(tauSigmaDesign(65, 0.001f));
  first.script({""}).run(kCalculate);
  // The second run starts from tables the first has filled. Identical results show every entry is
  // written afresh rather than built on what is already there.
  FlowRun second(first.design);
  second.script({""}).run(kCalculate);
  EXPECT_EQ(first.design.D, second.design.D);
  EXPECT_EQ(first.design.L, second.design.L);
  EXPECT_EQ(first.design.DCUM, second.design.DCUM);
  EXPECT_EQ(first.design.BL, second.design.BL);
  EXPECT_EQ(first.screen(), second.screen());
}

// TAU 0.5 keeps every product exact: L(4) = L(1) / 8.
Design halvingDesign(float l1, float diaf) {
  // DIAR 8 halves to 4, 2 and 1, so the walked diameters stay exact. The front check divides L(4)
  // by DIAF, not by the walked 1.
  Design d;
  d.TAU = 0.5f, d.SIGMA = 0.15f, d.N = 4, d.D[1] = 100, d.L[1] = l1, d.DIAR = 8, d.DIAF = diaf;
  d.METRIC = false, d.HAVE_PARAMS = true;
  return d;
}

TEST(FrontElementCheck, TenPassesAndBelowIsRefused) {
  // L(4) = 800 / 8 = 100, and with DIAF 10 the ratio is exactly 10. That passes and goes on to the
  // impedance question.
  FlowRun pass(halvingDesign(800, 10));
  pass.script({"", ""}).run(kCalculate);
  EXPECT_EQ(pass.design.LD_FRONT, 10.0f);
  EXPECT_NE(pass.screen().find("\n ENTER DESIRED ANTENNA INPUT IMPEDANCE:\n"), std::string::npos);

  // L(4) = 799.2 / 8 = 99.9, so the ratio is 9.99 in float, just under 10. It is refused after the
  // length page.
  Design thick = halvingDesign(799.2f, 10);
  thick.HAVE_DESIGN = true;  // a refusal leaves the flag as it was
  FlowRun refused(thick);
  refused.script({"", ""}).run(kCalculate);
  ASSERT_TRUE(refused.finished);
  EXPECT_EQ(refused.screen(),
            screenFrom(1, {
                              " Calculation of Design:",
                              "",
                              " Element Spacing:          Cumulative Spacing:",
                              " D( 1) = 100.000 inches     100.000 inches",
                              " D( 2) =  50.000 inches     150.000 inches",
                              " D( 3) =  25.000 inches     175.000 inches",
                              "",
                              " PRESS ENTER TO CONTINUE:",
                              "",
                              " L( 1) =  799.200 inches,  Elem. Dia. = 8.000 inches",
                              " L( 2) =  399.600 inches,  Elem. Dia. = 4.000 inches",
                              " L( 3) =  199.800 inches,  Elem. Dia. = 2.000 inches",
                              " L( 4) =   99.900 inches,  Elem. Dia. = 1.000 inches",
                              " Length/Diameter =  10.0",
                              "",
                              " Cumulative Element Length =  1498.5 inches or  38.06198 meters",
                              "Front Element Diameter too large, please re-enter.",
                              "",
                              "Press 'ENTER' to return to Main Menu:",
                          }));
  EXPECT_EQ(refused.design.LD_FRONT, 9.98999977f);
  EXPECT_EQ(refused.design.LD_REAR, 99.9f);
  EXPECT_EQ(refused.design.L[4], 99.9f) << "the table is kept";
  EXPECT_TRUE(refused.design.HAVE_DESIGN);
  EXPECT_EQ(refused.design.ZA_FRONT, 0.0f) << "the feeder is not reached";
}

TEST(FrontElementCheck, NotANumberIsRefused) {
  // Zero lengths over a zero DIAF give NaN. Every comparison with NaN is false, so the check is
  // not passed and the design is refused like a thick element. HAVE_DESIGN keeps its default
  // false.
  Design d = halvingDesign(800, 0);
  d.L[1] = 0;  // 0 / 0
  FlowRun r(d);
  r.script({"", ""}).run(kCalculate);
  ASSERT_TRUE(r.finished);
  EXPECT_TRUE(std::isnan(r.design.LD_FRONT));
  EXPECT_NE(r.screen().find("\nFront Element Diameter too large, please re-enter.\n"),
            std::string::npos);
  EXPECT_FALSE(r.design.HAVE_DESIGN);
}

TEST(CalculateScreens, OlderFormDesignUsesRearDiameterForFront) {
  // A recalled .LPA design holds DIAF = DIAR: the lines still taper, the ratio does not.
  FlowRun tapered(fourElements());
  tapered.script({""}).run(kCalculate);
  FlowRun r(tauSigmaDesign(4, 1.0f));
  r.script({""}).run(kCalculate);
  EXPECT_EQ(r.rows(1, 13), tapered.rows(1, 13));
  EXPECT_EQ(r.row(14), " Length/Diameter = 307.4");
  EXPECT_EQ(r.rows(15, 30), tapered.rows(15, 30));
  EXPECT_EQ(r.design.LD_FRONT, 307.419281f);
}

TEST(CalculateScreens, FractionalCountIsUsedByItsWholePart) {
  // No dialogue makes a fractional count any more, and a recall keeps its whole part; a design
  // made by hand still never reads a table entry the loops did not compute. 10.5 and 10.6: ten
  // elements, L(N) is L(10). (10.6 read L(11), whatever an earlier design had left there: its
  // index was N rounded half to even, seed 202 of the key storm.)
  Design d = tauSigmaDesign(10.5f, 1.0f);
  d.L[11] = 50;
  FlowRun half(d);
  half.script({""}).run(kCalculate);
  // Row 25 is the last length row. Ten elements mean nine spacings, so D(10) stays 0.
  EXPECT_EQ(half.row(25), " L(10) =  163.375 inches,  Elem. Dia. = 0.387 inches");
  EXPECT_EQ(half.design.LD_FRONT, half.design.L[10]);
  EXPECT_EQ(half.design.L[11], 50.0f) << "the loops stop at the whole part";
  EXPECT_EQ(half.design.D[10], 0.0f);

  d.N = 10.6f;
  // 10.6 gives the same ten elements and the same front ratio.
  FlowRun more(d);
  more.script({""}).run(kCalculate);
  EXPECT_EQ(more.row(25), half.row(25));
  EXPECT_EQ(more.design.LD_FRONT, more.design.L[10]) << "not the stale L(11)";
}

TEST(CalculateScreens, OddCountsStayInsideTheTables) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Counts below 2, above 65, infinite and NaN must each finish on the same script, and a count of
  // 65 or more gives exactly the 65-element tables. NaN fails n >= 65, so it is only checked to
  // finish.
  for (float n : {-3.0f, 0.0f, 1.0f, 1.5f, 2.0f, 66.0f, 1e9f, inf, nan}) {
    SCOPED_TRACE(n);
    FlowRun r(tauSigmaDesign(n, 1.0f));
    r.script({"", "", "", "key:n", ""}).run(kCalculate);
    EXPECT_TRUE(r.finished);
    if (n >= 65) {
      FlowRun full(tauSigmaDesign(65, 1.0f));
      full.script({"", "", "", "key:n", ""}).run(kCalculate);
      EXPECT_EQ(r.design.L, full.design.L);
      EXPECT_EQ(r.design.D, full.design.D);
      EXPECT_EQ(r.design.DCUM, full.design.DCUM);
    }
  }
}

TEST(CalculateScreens, ZeroDiametersAndZeroTauDoNotStopTheProgram) {
  Design zeroTau = tauSigmaDesign(4, 1.0f);
  zeroTau.TAU = 0;  // every element after the first has no length: refused
  FlowRun a(zeroTau);
  a.script({"", ""}).run(kCalculate);
  EXPECT_TRUE(a.finished);
  // L(4) / DIAF is 0 / 1 = 0, below 10.
  EXPECT_EQ(a.design.LD_FRONT, 0.0f);

  Design zeroDia = tauSigmaDesign(4, 0.0f);
  zeroDia.DIAR = 0;  // infinite ratios pass the check; the feeder still gives numbers
  FlowRun b(zeroDia);
  // Two Enters, 50 for the impedance, then n and Enter. The feeder runs on the infinite ratios and
  // still picks ZCHAR 75.
  b.script({"", "", "50", "key:n", ""}).run(kCalculate);
  EXPECT_TRUE(b.finished);
  EXPECT_TRUE(std::isinf(b.design.LD_REAR));
  EXPECT_EQ(b.design.ZCHAR, 75.0f);
}

TEST(MainMenu, KeyCRunsTheCalculation) {
  // The whole program on a key script: after the two n keys, c gives the refusal. The Enter added
  // in the second script returns to the main menu, whose title is then on row 1.
  ProgramRun p;
  p.run("key n\nkey n\nkey c\n");
  EXPECT_EQ(p.row(1), " You must enter design parameters first.");
  ProgramRun q;
  q.run("key n\nkey n\nkey c\nenter\n");
  EXPECT_EQ(q.row(1), "                             ARVEN 3.34   MAIN MENU");
}

}  // namespace
}  // namespace arven::test
