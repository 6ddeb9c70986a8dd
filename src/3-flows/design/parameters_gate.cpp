/*
 * Stops a step until parameters have been entered: it prints the refusal, adding one blank line
 * and an indented pause for the print menu, and returns false.
 */
#include "design/parameters_gate.hpp"

#include "console/prompts.hpp"

namespace arven {

bool parametersEntered(Console& con, const Design& design, GateLayout layout) {
  if (design.HAVE_PARAMS) return true;
  const bool printMenu = layout == GateLayout::PrintMenu;
  con.printLine(" You must enter design parameters first.");
  con.printLine(" ");
  if (printMenu) con.printLine(" ");
  pauseForEnter(con, printMenu ? " PRESS ENTER TO CONTINUE:" : "PRESS ENTER TO CONTINUE:");
  return false;
}

}  // namespace arven
