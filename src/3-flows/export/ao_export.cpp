/*
 * Saves the design as an AO or a NEC4WIN95 model file, chosen by the save-menu key. The file is
 * opened first. The answers are then gathered, and the NEC4WIN95 form also asks for a second
 * description line and the segments per element-half. The finished text is written whole at the
 * end.
 */
#include "console/prompts.hpp"
#include "export/ao_file.hpp"
#include "export/export_flows.hpp"
#include "export/export_steps.hpp"

namespace arven {

void exportAo(Console& con, const Design& design, char key) {
  const AoVariant variant = aoVariantOf(key);
  const bool n4w = variant == AoVariant::Nec4Win95;
  Channels channels(con);
  const auto fileName =
      startModelFile(con, channels,
                     n4w ? "Saving Design as NEC4WIN95 input file"
                         : "Saving Design as 'AO - Antenna Optimizer' input file.",
                     "Enter file name (with no extension):    ", n4w ? ".N4W" : ".ANT");
  // With no file there are no questions: startModelFile has already told the user why and paused.
  if (!fileName) return;

  AoAnswers a;
  a.description1 = con.inputText("Enter short description of LP: ");
  if (n4w) a.description2 = con.inputText("Enter second line of description: ");
  a.mhz = con.inputNumber("Enter Frequency (MHz): ");
  a.spacing = con.inputNumber("Enter feeder center-to-center spacing in inches: ");
  a.tubeDiameter = con.inputNumber("Enter feeder tubing diameter in inches: ");
  if (n4w) a.segments = con.inputNumber("Enter number of segments per element-half: ");
  // The advice comes just before the termination question it concerns.
  adviseTermination(con, design);
  // Only N or n refuses the termination.
  if (!answerIs(con.inputText("Add rear termination to antenna? (Y/N)"), 'N'))
    a.shortDistance = askShortDistance(con, design.L[1], 1.0f,
                                       "Short distance must be positive and greater than 1 inch.");

  finishModelFile(con, channels, *fileName, aoFile(design, a, variant));
}

}  // namespace arven
