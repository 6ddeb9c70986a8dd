/*
 * Shows the current design on a two-column screen and handles the review keys. reviewDesign loops:
 * it clears the screen, asks the parameters gate, writes the electrical values down the left, then
 * places the mechanical ones at fixed rows from column 40, and reads Y, N, M or A. Y hands over to
 * editDesign and N returns. M or A only sets the METRIC flag and goes round again, so the right
 * column is redrawn in the chosen units.
 */
#include "design/review.hpp"

#include <string>

#include "console/number_format.hpp"
#include "console/prompts.hpp"
#include "design/apex_angle.hpp"
#include "design/entry.hpp"
#include "design/gain_on_screen.hpp"
#include "design/parameters_gate.hpp"
#include "design/units.hpp"

namespace arven {

namespace {

void showLeftColumn(Console& con, Design& d) {
  con.printLine(" These are the current Design Parameters:");
  con.printLine("  ");
  con.printLine(" ELECTRICAL: ");
  con.printLine(" Lowest  Frequency = " + formatNumber(d.F1) + " MHz");
  con.printLine(" Highest Frequency = " + formatNumber(d.FH) + " MHz");
  con.printLine(" TAU   = " + formatUsing("#.##", d.TAU));
  con.printLine(" SIGMA = " + formatUsing("#.##", d.SIGMA));
  // ALPHA is worked out from the current parameters and stored in the design each time the screen
  // is drawn, not only shown.
  d.ALPHA = halfApexAngle(d);
  con.printLine(" ALPHA = " + formatUsing("##.#", d.ALPHA) + " Degrees");
  // The estimate runs before the gain line, and any message it returns is printed on a line of its
  // own above that line.
  estimateGainOnScreen(d, con);
  con.printLine(" Approx. Gain = " + formatNumber(d.GAIN) + " dBi" + " (" +
                formatNumber(dBd(d.GAIN)) + " dBd)");
  // Front/back is shown as a band of 3 dB either side of FB: an FB of 15 prints "12 to 18 dB".
  con.printLine(" Front / Back = " + formatNumber(static_cast<float>(d.FB - 3)) + " to " +
                formatNumber(static_cast<float>(d.FB + 3)) + " dB");
}

// Placed at fixed rows from column 40, over whatever the left column left there.
void showRightColumn(Console& con, const Design& d) {
  const bool metric = d.METRIC;
  auto at = [&con](int row, const std::string& text) {
    con.locate(row, 40);
    con.printLine(text);
  };
  at(3, "MECHANICAL: ");
  at(4, metric ? "Boomlength = " + formatUsing("###.#", metres(d.BL)) + " m"
               : "Boomlength = " + formatUsing("####.#", d.BL) + " in. (" +
                     formatUsing("###.#", feet(d.BL)) + " ft.)");
  at(5, "Number of Elements = " + formatNumber(d.N));
  at(6, metric ? "Front-element dia. = " + formatUsing("###.#", millimetres(d.DIAF)) + " mm"
               : "Front-element dia. = " + formatUsing("#.###", d.DIAF) + " inches");
  at(7, metric ? "Rear-element dia. = " + formatUsing("###.#", millimetres(d.DIAR)) + " mm"
               : "Rear-element dia. = " + formatUsing("#.###", d.DIAR) + " inches");
  at(8, metric ? "Initial Spacing D(1) = " + formatUsing("##.###", metres(d.D[1])) + " m"
               : "Initial Spacing D(1) = " + formatUsing("###.###", d.D[1]) + " inches");
  at(9, metric ? "Longest Element L(1) = " + formatUsing("##.#", metres(d.L[1])) + " m"
               : "Longest Element L(1) = " + formatUsing("####.##", d.L[1]) + " inches");
}

}  // namespace

void reviewDesign(Console& con, Design& design) {
  for (;;) {
    con.cls();
    if (!parametersEntered(con, design)) return;
    showLeftColumn(con, design);
    showRightColumn(con, design);
    con.newline();
    con.newline();
    con.printLine(" Edit Design Parameters? (Y/N)  Metric/American? (M/A)");

    const std::string key = readChoiceKey(con, "YNMA");
    switch (key[0]) {
      case 'Y':
      case 'y':
        editDesign(con, design);
        return;
      case 'N':
      case 'n':
        return;
      case 'M':
      case 'm':
        // A change of units leaves the switch and loops, so the whole screen is cleared and
        // redrawn.
        design.METRIC = true;
        break;
      default:
        design.METRIC = false;
        break;  // A or a
    }
  }
}

}  // namespace arven
