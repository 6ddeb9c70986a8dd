/*
 * Works out the feeder tube geometry on its own screen. It draws the two tubes end-on, then asks
 * whether square tubing is used and for the tube size, in mm when METRIC and inches otherwise.
 * feedlineGeometry turns the current ZCHAR and that size into an outer diameter and a
 * centre-to-centre spacing. These are stored with the ZCHAR they were worked out for, then shown
 * in the chosen units along with the formula. The screen ends by waiting for Enter.
 */
#include "calc/feedline_utility.hpp"

#include <cmath>
#include <string>

#include "console/number_format.hpp"
#include "console/prompts.hpp"
#include "design/units.hpp"

namespace arven {

namespace {

// The two tubes seen end-on, an element half on each, running away from the viewer.
void drawCrossSection(Console& con) {
  con.line(190, 50, 310, 50);
  con.line(330, 75, 450, 75);
  con.circle(320, 50, 10);
  con.circle(320, 75, 10);
  con.line(318, 42, 358, 2);
  con.line(330, 50, 379, 1);
  con.line(318, 67, 383, 2);
  con.line(332, 75, 406, 1);
}

}  // namespace

void feedlineUtility(Console& con, Design& design) {
  con.cls();
  drawCrossSection(con);
  con.locate(10, 28);
  con.printLine("Feedline Geometry Utility ");

  con.locate(20, 5);
  design.FEED_SQUARE = answerIs(con.inputText(" Will you be using square tubing? (Y/N)"), 'Y');
  const bool square = design.FEED_SQUARE;
  // The same position is overwritten with 41 blanks, clearing the square-tubing question from the
  // screen.
  con.locate(20, 5);
  con.printLine(std::string(41, ' '));

  con.locate(12, 5);
  con.printLine(" Feedline characteristic impedance = " + formatNumber(design.ZCHAR) + " ohms");

  con.locate(14, 5);
  const bool metric = design.METRIC;
  float side = 0;
  if (metric) {
    const float mm = con.inputNumber(" Enter the feedline tubing O.D. or side length in mm: ");
    // Millimetres are turned into inches, so feedlineGeometry always works in inches.
    side = static_cast<float>(inchesFromMillimetres(mm));
  } else {
    side = con.inputNumber(" Enter the feedline tubing O.D. or side length in inches: ", true);
  }
  const FeedlineGeometry geometry = feedlineGeometry(design.ZCHAR, side, square);
  design.FEED_OD = geometry.od;
  design.FEED_SPACING = geometry.spacing;
  // Records which feeder impedance the stored spacing and diameter belong to.
  design.FEED_ZCHAR = design.ZCHAR;

  con.printLine(" ");
  if (metric) {
    // Stored values stay in inches; only the display is converted.
    const double spacingMm = millimetres(design.FEED_SPACING);
    const double odMm = millimetres(design.FEED_OD);
    con.printLine("     Feedline spacing = " + formatUsing("###.#", spacingMm) +
                  " mm  (CENTER-TO-CENTER)");
    con.printLine("     Feedline tubing O.D. = " + formatUsing("##.#", odMm) + " mm");
  } else {
    con.printLine("     Feedline spacing = " + formatUsing("#.###", design.FEED_SPACING) +
                  " inches  (CENTER-TO-CENTER)");
    con.printLine("     Feedline tubing O.D. = " + formatUsing("#.###", design.FEED_OD) + " inch");
  }
  con.printLine(" ");
  con.printLine("     Feeder Impedance determined by the formula:  ");
  con.printLine("     Zo=120 cosh(-1) (D/d) ");
  con.printLine("  ");
  // Shown only for square tubing, whose side length is counted as a larger round diameter.
  if (square) con.printLine("     Square tubing effective O.D. = 1.18 * O.D.  ");
  con.printLine("  ");
  pauseForEnter(con, "     PRESS ENTER TO RETURN TO MAIN MENU");
}

}  // namespace arven
