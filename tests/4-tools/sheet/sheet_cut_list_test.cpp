// The cut list of designs the program itself saved, against the program's own element table and
// feedline geometry utility: both units, TAU and SIGMA or a count, 4 to 65 elements.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/calc_support.hpp"
#include "calc/element_lines.hpp"
#include "calc/element_table.hpp"
#include "calc/feed_spacing.hpp"
#include "calc/feeder.hpp"
#include "calc/feedline_utility.hpp"
#include "design/units.hpp"
#include "files/design_file.hpp"
#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

// The number a line of the calculation screen shows, in inches or millimetres.
double shown(const std::string& text, bool metric) {
  const double x = std::strtod(text.c_str(), nullptr);
  return metric ? 1000 * x : x;
}

double field(const std::vector<std::string>& row, std::size_t i) {
  return std::strtod(row.at(i).c_str(), nullptr);
}

TEST(SheetCutList, EqualsTheRecalledElementTableToThePrintedPrecision) {
  for (const SavedDesign& s : savedDesigns()) {
    SCOPED_TRACE(s.entered.name);
    const Design& d = s.design;
    const bool metric = d.METRIC;
    const std::string od = metric ? "25" : "1";
    TempDir out("sheet-cut");
    const SheetRun run = runSheet(
        out.path(), {s.path, "--csv", "cut.csv", "--boom-od", od, metric ? "--metric" : "--inch"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csvRows(readFile(out / "cut.csv"));
    const std::string u = metric ? "_mm" : "_in";
    ASSERT_EQ(rows.at(0),
              (std::vector<std::string>{"element", "length" + u, "half_length" + u,
                                        "outside_boom" + u, "position" + u, "spacing_next" + u,
                                        "diameter" + u, "left_half_boom", "right_half_boom"}));
    const int last = lastElement(d.N);
    ASSERT_EQ(rows.size(), std::size_t(last) + 1);
    // The screen's table: 0.001 in, or 1 mm (metres to 3 places), diameters 0.1 mm; the CSV
    // gives 0.001 in or 0.1 mm.
    const double unit = metric ? 0.1 : 0.001;
    const double screenUnit = metric ? 1.0 : 0.001;
    const double odHalf = std::strtod(od.c_str(), nullptr) / 2;
    for (int i = 1; i <= last; ++i) {
      SCOPED_TRACE(i);
      const auto& r = rows.at(std::size_t(i));
      EXPECT_EQ(r[0], std::to_string(i));
      const double length = field(r, 1), half = field(r, 2), outside = field(r, 3);
      const double position = field(r, 4), diameter = field(r, 6);
      EXPECT_NEAR(length, shown(elementLengthText(d, d.L[i]), metric), (screenUnit + unit) / 2);
      EXPECT_NEAR(diameter, shown(elementDiameterText(d, scaledDiameter(d, i)), metric),
                  metric ? 0.1 : 0.001);
      // Halves and positions add up.
      EXPECT_NEAR(2 * half, length, 1.5 * unit);
      EXPECT_NEAR(half - outside, odHalf, 1.5 * unit);
      const std::string spacings = spacingColumns(d, i - 1 >= 1 ? i - 1 : 1);
      if (i == 1) {
        EXPECT_EQ(r[4], metric ? "0.0" : "0.000");
      } else {
        // DCUM(i-1), the cumulative spacing the screen shows beside D(i-1).
        const std::string cumulative =
            spacings.substr(spacings.find(metric ? " m " : "inches") + 6);
        EXPECT_NEAR(position, shown(cumulative, metric), (screenUnit + unit) / 2);
        const auto& before = rows.at(std::size_t(i - 1));
        EXPECT_NEAR(field(before, 4) + field(before, 5), position, 2.5 * unit);
        EXPECT_NEAR(field(before, 5), shown(spacings, metric), (screenUnit + unit) / 2);
      }
      EXPECT_EQ(r[5].empty(), i == last);
      // The crossed feed: the halves change booms from one element to the next.
      EXPECT_EQ(r[7], i % 2 == 1 ? "A" : "B");
      EXPECT_EQ(r[8], i % 2 == 1 ? "B" : "A");
    }
  }
}

TEST(SheetCutList, FeederSpacingIsTheGeometryUtilitysAtAnySize) {
  const auto kUtility = [](Console& con, Design& d) { feedlineUtility(con, d); };
  for (const SavedDesign& s : savedDesigns()) {
    for (const bool square : {false, true}) {
      SCOPED_TRACE(std::string(s.entered.name) + (square ? " square" : " round"));
      const bool metric = s.design.METRIC;
      const std::string od = metric ? "25" : "1";
      FlowRun utility(s.design);
      utility.script({square ? "Y" : "N", od, ""}).run(kUtility);
      ASSERT_TRUE(utility.finished);
      std::vector<std::string> args = {s.path, "--boom-od", od, metric ? "--metric" : "--inch"};
      if (square) args.push_back("--square");
      TempDir out("sheet-feeder");
      const SheetRun run = runSheet(out.path(), args);
      ASSERT_EQ(run.status, 0) << run.err;
      const double spacing = numberAfter(run.out, "Boom to boom: ");
      const float want = utility.design.FEED_SPACING;
      EXPECT_NEAR(spacing, metric ? millimetres(want) : double(want), metric ? 0.05 : 0.0005);
      EXPECT_EQ(run.out.find("%"), std::string::npos) << "a plain number at any size";
    }
  }
  // ZCHAR 600 on 2 inch tubes: 149.2 inches, which the utility's screen shows with the overflow
  // mark, "1.492%e+2" (its picture holds one digit before the point). The sheet
  // writes the same value plainly.
  Design wide = savedDesigns().front().design;
  wide.ZCHAR = 600;
  FlowRun utility(wide);
  utility.script({"N", "2", ""}).run(kUtility);
  EXPECT_NE(utility.row(16).find("1.492%e+2"), std::string::npos) << utility.row(16);
  TempDir dir("sheet-wide");
  wide.TITLE = "WIDE";
  writeFile(dir / "WIDE.LPD", designFileText(wide, true));
  const SheetRun run = runSheet(dir.path(), {"WIDE.LPD", "--boom-od", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NEAR(numberAfter(run.out, "Boom to boom: "), utility.design.FEED_SPACING, 0.0005);
}

TEST(SheetCutList, BalunAndTerminationAsTheProgramAdvises) {
  const SavedDesign& beam = savedDesigns().at(0);  // TAU 0.9: a termination is recommended
  const SavedDesign& twom = savedDesigns().at(1);  // TAU 0.95: none
  ASSERT_TRUE(needsTermination(beam.design));
  ASSERT_FALSE(needsTermination(twom.design));
  TempDir dir("sheet-termination");
  const SheetRun byDefault = runSheet(dir.path(), {beam.path});
  ASSERT_EQ(byDefault.status, 0) << byDefault.err;
  EXPECT_NE(byDefault.out.find("Termination (recommended)"), std::string::npos) << byDefault.out;
  // Without --short: the longest distance the NEC export takes, a quarter of L(1).
  EXPECT_NEAR(numberAfter(byDefault.out, "booms run on "), double(beam.design.L[1]) / 4, 0.0005);
  // The hint names the option on standard error, never on the sheet.
  EXPECT_NE(byDefault.err.find("set another with --short"), std::string::npos) << byDefault.err;
  EXPECT_EQ(byDefault.out.find("--"), std::string::npos) << byDefault.out;
  std::string balun(balunAdvice(beam.design.RIN));
  balun.erase(0, balun.find_first_not_of(' '));
  EXPECT_NE(byDefault.out.find("Balun: " + balun + "\n"), std::string::npos) << byDefault.out;

  const SheetRun given = runSheet(dir.path(), {beam.path, "--short", "20"});
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_NE(given.out.find("booms run on 20.000 in (20) behind element 1"), std::string::npos)
      << given.out;
  EXPECT_NE(given.out.find("(position -20.000 in)"), std::string::npos) << given.out;

  const SheetRun leftOut = runSheet(dir.path(), {beam.path, "--short", "none"});
  ASSERT_EQ(leftOut.status, 0) << leftOut.err;
  EXPECT_NE(leftOut.out.find("Termination: none (ARVEN recommends one for this design)"),
            std::string::npos)
      << leftOut.out;
  EXPECT_EQ(leftOut.out.find("booms run on"), std::string::npos) << leftOut.out;

  const SheetRun none = runSheet(dir.path(), {twom.path, "--metric"});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_NE(none.out.find("Termination: none recommended"), std::string::npos) << none.out;
}

TEST(SheetCutList, TheTableOnStandardOutputHoldsEveryElement) {
  const SavedDesign& big = savedDesigns().at(2);
  TempDir dir("sheet-stdout");
  const SheetRun run = runSheet(dir.path(), {big.path, "--csv", "cut.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = csvRows(readFile(dir / "cut.csv"));
  ASSERT_EQ(rows.size(), 66u);
  for (std::size_t i = 1; i < rows.size(); ++i)
    for (std::size_t col : {1u, 2u, 4u, 6u})
      EXPECT_NE(run.out.find(rows[i][col]), std::string::npos) << rows[i][col];
}

}  // namespace
}  // namespace arven::test

namespace arven::test {
namespace {

// Booms past the practical limit: the sheet says so and gives the wire line builders run
// instead, by the same formula.
TEST(SheetCutList, BoomsPastThePracticalSpacingGetTheWireLineInstead) {
  const SavedDesign& beam = savedDesigns().at(0);  // ZCHAR 389: near 13 in on 1 in tubes
  TempDir dir("sheet-wide-booms");
  const SheetRun wide = runSheet(dir.path(), {beam.path, "--boom-od", "1"});
  ASSERT_EQ(wide.status, 0) << wide.err;
  ASSERT_GT(numberAfter(wide.out, "Boom to boom: "), mostBoomSpacing(1));
  EXPECT_NE(wide.out.find("WARNING: past the practical limit of 6 tube diameters, 6.000 in"),
            std::string::npos)
      << wide.out;
  const float wire = feedlineGeometry(beam.design.ZCHAR, 0.0808f, false).spacing;
  EXPECT_NEAR(numberAfter(wide.out, "#12 AWG wire (0.081 in) spaced "), wire, 0.0005) << wide.out;
  // The limit in tube diameters is one on ZCHAR whatever the tube: a lower feeder fits.
  const SavedDesign& twom = savedDesigns().at(1);
  ASSERT_LT(twom.design.ZCHAR, 290);
  const SheetRun fits = runSheet(dir.path(), {twom.path, "--metric", "--boom-od", "25"});
  ASSERT_EQ(fits.status, 0) << fits.err;
  EXPECT_LE(numberAfter(fits.out, "Boom to boom: "), 150);
  EXPECT_EQ(fits.out.find("WARNING"), std::string::npos) << fits.out;
}

}  // namespace
}  // namespace arven::test
