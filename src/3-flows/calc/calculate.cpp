/*
 * Runs main-menu key C on the screen once parameters are entered. It builds the element table,
 * lists the spacings, pauses, then lists element lengths and diameters, the front element's
 * length/diameter ratio and the summed element length. A front ratio below kMinLengthToDiameter
 * ends at the main menu. Otherwise feederFlow goes on to the feeder impedance.
 */
#include "calc/calculate.hpp"

#include <algorithm>
#include <string>

#include "calc/calculated_values.hpp"
#include "calc/element_lines.hpp"
#include "calc/element_table.hpp"
#include "calc/feeder_flow.hpp"
#include "console/number_format.hpp"
#include "console/prompts.hpp"
#include "design/parameters_gate.hpp"
#include "design/units.hpp"

namespace arven {

void calculateDesign(Console& con, Design& design) {
  con.cls();
  if (!parametersEntered(con, design)) return;

  con.printLine(" Calculation of Design: ");
  con.printLine("  ");
  con.printLine(" Element Spacing:          Cumulative Spacing:     ");
  // The table must exist before spacingColumns and the L[i] reads below; lastElement(N) bounds
  // every loop over it.
  computeElementTable(design);
  const int last = lastElement(design.N);
  for (int i = 1; i <= last - 1; ++i)
    con.printLine(" D(" + formatUsing("##", float(i)) + ") = " + spacingColumns(design, i));

  con.printLine("  ");
  // LD_REAR and LD_FRONT are stored on the design even when the front check below refuses it.
  design.LD_REAR = rearLengthToDiameter(design);
  pauseForEnter(con, " PRESS ENTER TO CONTINUE:");
  con.printLine("  ");

  // The screen's columns: one blank more before a metric diameter.
  const std::string diameterLabel = design.METRIC ? ",   Elem. Dia. = " : ",  Elem. Dia. = ";
  for (int i = 1; i <= std::max(1, last); ++i) {  // element 1 even for a count below one
    const float diameter = i == 1 ? design.DIAR : scaledDiameter(design, i);
    con.printLine(" L(" + formatUsing("##", float(i)) +
                  ") = " + elementLengthText(design, design.L[i]) + diameterLabel +
                  elementDiameterText(design, diameter));
  }

  design.LD_FRONT = frontLengthToDiameter(design);
  con.printLine(" Length/Diameter = " + formatUsing("###.#", design.LD_FRONT));

  float total = 0;
  // Each addition is done in double and rounded back to float, so the total is rounded once per
  // element.
  for (int i = 1; i <= last; ++i) total = static_cast<float>(double(total) + double(design.L[i]));
  con.printLine("  ");
  con.printLine(" Cumulative Element Length = " + formatNumber(total) + " inches or " +
                formatNumber(static_cast<float>(metres(total))) + " meters");

  // Not-a-number counts as too thick: no comparison with it holds.
  if (!(design.LD_FRONT >= kMinLengthToDiameter)) {
    con.printLine("Front Element Diameter too large, please re-enter.");
    con.printLine(" ");
    pauseForEnter(con, "Press 'ENTER' to return to Main Menu: ");
    return;
  }
  pauseForEnter(con, " PRESS ENTER TO CONTINUE:");
  feederFlow(con, design);
}

}  // namespace arven
