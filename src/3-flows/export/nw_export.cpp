/*
 * Saves the design as a NEC for Wires file. The file is opened first. The user is then asked for
 * the description, the frequency, an optional forward sweep angle and the rear termination, and
 * the text is written whole at the end.
 */
#include "console/prompts.hpp"
#include "export/export_flows.hpp"
#include "export/export_steps.hpp"
#include "export/nw_file.hpp"

namespace arven {

void exportNw(Console& con, const Design& design) {
  Channels channels(con);
  const auto fileName =
      startModelFile(con, channels, "Saving Design as 'NEC for Wires' input file.",
                     "Enter NW file name (with no extension):    ", ".ANT");
  if (!fileName) return;

  NwAnswers a;
  a.description = con.inputText("Enter short description of LP: ");
  a.mhz = con.inputNumber("Enter Frequency (MHz): ");
  // Only a yes asks for a sweep angle; any other answer leaves sweepDegrees as NwAnswers holds it.
  if (answerIs(con.inputText("Sweep elements forward? (Y/N) "), 'Y'))
    a.sweepDegrees = con.inputNumber("Enter forward sweep angle in degrees:  ");
  adviseTermination(con, design);
  // Only N or n refuses the termination.
  if (!answerIs(con.inputText("Add rear termination to antenna? (Y/N)"), 'N'))
    a.shortDistance = askShortDistance(con, design.L[1], 1.0f,
                                       "Short distance must be positive and greater than 1 inch.");

  finishModelFile(con, channels, *fileName, nwFile(design, a));
}

}  // namespace arven
