/*
 * Saves the design as a NEC card deck. Once the file is open it asks for the comment lines, an
 * optional rear termination, vertical polarization, an optional ground and the frequency sweep,
 * and collects them in NecAnswers for necDeck. The text is written whole at the end.
 */
#include "console/number_format.hpp"
#include "console/prompts.hpp"
#include "export/export_flows.hpp"
#include "export/export_steps.hpp"
#include "export/nec_deck.hpp"

namespace arven {

void exportNec(Console& con, const Design& design) {
  Channels channels(con);
  const auto fileName =
      startModelFile(con, channels, "Saving Design as NEC input file (spaces separating data)",
                     "Enter NEC file name ( with no extension ):    ", ".NEC");
  if (!fileName) return;
  con.printLine("  ");

  NecAnswers a;
  a.description = con.inputText("Enter short description (Comment Line 1):  ");
  a.nameDate = con.inputText("Enter name and date (CE):  ");

  con.printLine("Add rear termination to antenna? (Y/N)");
  // Unlike the wire exports, each yes/no answer here is a single key limited to Y and N, and the
  // termination needs an explicit Y; its floor is 0.5 inch.
  if (answerIs(readChoiceKey(con, "YN"), 'Y'))
    a.shortDistance = askShortDistance(
        con, design.L[1], 0.5f, "Short distance must be positive and greater than 0.5 inch.");

  con.printLine("Change polarization to Vertical? (Y/N)");
  a.vertical = answerIs(readChoiceKey(con, "YN"), 'Y');

  con.printLine("Place antenna above ground? (Y/N)");
  if (answerIs(readChoiceKey(con, "YN"), 'Y')) {
    NecGround g;
    g.heightFeet = con.inputNumber("Enter antenna height above ground in feet:  ");
    g.dielectric = con.inputNumber("Enter ground relative dielectric constant: (ave.=13) ");
    g.conductivity = con.inputNumber("Enter ground conductivity: (ave.=0.005) ");
    g.theta = con.inputNumber("Enter angle from zenith for phi (azimuth) pattern: ");
    a.ground = g;
  }

  a.startMHz = con.inputNumber("Enter Start Freq. (MHz) for NEC model:  ");
  a.stepMHz = con.inputNumber("Enter Freq. Increment (MHz):  ");
  // The recommended count covers F1 to FH at the chosen step with both ends included: 14 to 30 MHz
  // in steps of 0.5 gives 33.
  const float recommended = (design.FH - design.F1) / a.stepMHz + 1.0f;  // single precision
  con.printLine("Recommended number of frequencies for full range is " +
                formatUsing("###", recommended));
  a.count = con.inputNumber("Enter Number of Frequencies: ");

  finishModelFile(con, channels, *fileName, necDeck(design, a));
}

}  // namespace arven
