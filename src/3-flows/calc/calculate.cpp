#include "calc/calculate.hpp"

#include <string>

#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "calc/feeder_flow.hpp"
#include "console/number_format.hpp"
#include "console/prompts.hpp"
#include "design/parameters_gate.hpp"
#include "design/units.hpp"

namespace arven {

namespace {

constexpr float kMinLengthToDiameter = 10.0f;  // a thicker front element no longer resonates as a dipole

void printSpacingLines(Console& con, const Design& design, int last) {
  for (int i = 1; i <= last - 1; ++i) {
    const std::string index = formatUsing("##", float(i));
    if (design.metric()) {
      con.printLine(" D(" + index + ") = " + formatUsing("##.###", metres(design.D[i])) + " m     " + "    " +
                    formatUsing("##.###", metres(design.DCUM[i])) + " m");
    } else {
      con.printLine(" D(" + index + ") = " + formatUsing("###.###", design.D[i]) + " inches" + "    " +
                    formatUsing("####.###", design.DCUM[i]) + " inches");
    }
  }
}

void printElementLine(Console& con, const Design& design, const std::string& label, float length, float dia) {
  if (design.metric()) {
    con.printLine(label + formatUsing("##.###", metres(length)) + " m,   Elem. Dia. = " +
                  formatUsing("#.####", metres(dia)) + " m");
  } else {
    con.printLine(label + formatUsing("####.###", length) + " inches,  Elem. Dia. = " + formatUsing("#.###", dia) +
                  " inches");
  }
}

}  // namespace

void calculateDesign(Console& con, Design& design) {
  con.cls();
  if (!parametersEntered(con, design)) return;

  con.printLine(" Calculation of Design: ");
  con.printLine("  ");
  con.printLine(" Element Spacing:          Cumulative Spacing:     ");
  computeElementTable(design);
  const int last = lastElement(design.N);
  printSpacingLines(con, design, last);

  con.printLine("  ");
  design.LD_REAR = static_cast<float>(double(design.L[1]) / double(design.DIAR));
  pauseForEnter(con, " PRESS ENTER TO CONTINUE:");
  con.printLine("  ");

  printElementLine(con, design, " L( 1) = ", design.L[1], design.DIAR);
  for (int i = 2; i <= last; ++i)
    printElementLine(con, design, " L(" + formatUsing("##", float(i)) + ") = ", design.L[i], scaledDiameter(design, i));

  design.LD_FRONT = static_cast<float>(double(design.L[elementIndex(design.N)]) / double(design.DIAF));
  con.printLine(" Length/Diameter = " + formatUsing("###.#", design.LD_FRONT));

  float total = 0;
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

bool recomputeCalculatedValues(Design& design) {
  computeElementTable(design);
  design.LD_REAR = static_cast<float>(double(design.L[1]) / double(design.DIAR));
  design.LD_FRONT = static_cast<float>(double(design.L[elementIndex(design.N)]) / double(design.DIAF));
  if (!(design.LD_FRONT >= kMinLengthToDiameter)) return false;
  computeDipoleImpedances(design);
  design.RIN = inputResistance(design, design.ZCHAR);
  return true;
}

}  // namespace arven
