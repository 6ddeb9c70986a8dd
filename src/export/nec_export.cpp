/*
 * Collects the answers for the NEC card deck in a fixed order: file name, two comment lines, an
 * optional rear short, polarisation, optional ground, then the sweep. necDeck turns the design and
 * the answers into text, which finishModelFile writes. The file is opened before any question, so
 * a bad name ends the flow without asking for anything else.
 */
#include "console/number_format.hpp"
#include "export/export_flows.hpp"
#include "export/export_steps.hpp"
#include "export/nec_deck.hpp"
#include "flow/answers.hpp"

namespace arven {

namespace {
// Only an exact Y or y counts as yes; any other key readChoiceKey returns counts as no.
bool yes(const std::string& key) { return key == "Y" || key == "y"; }
}  // namespace

void exportNec(Session& session) {
  Console& con = session.con;
  const Design& design = session.design;
  con.cls();
  con.printLine("Saving Design as NEC input file (spaces separating data)");
  con.printLine("  ");
  const std::string typed = con.inputText("Enter NEC file name ( with no extension ):    ");
  const std::string fileName = typed + ".NEC";
  // The Channels object lives for the whole flow, so the channel opened here is still open when
  // finishModelFile writes to it.
  Channels channels(con);
  if (!openModelFile(session, channels, typed, fileName)) return;
  con.printLine("  ");

  NecAnswers a;
  a.description = con.inputText("Enter short description (Comment Line 1):  ");
  a.nameDate = con.inputText("Enter name and date (CE):  ");

  con.printLine("Add rear termination to antenna? (Y/N)");
  if (yes(readChoiceKey(con, "YN")))
    a.shortDistance =
        askShortDistance(session, 0.5f, "Short distance must be positive and greater than 0.5 inch.");

  con.printLine("Change polarization to Vertical? (Y/N)");
  a.vertical = yes(readChoiceKey(con, "YN"));

  con.printLine("Place antenna above ground? (Y/N)");
  if (yes(readChoiceKey(con, "YN"))) {
    NecGround g;
    g.heightFeet = con.inputNumber("Enter antenna height above ground in feet:  ");
    g.dielectric = con.inputNumber("Enter ground relative dielectric constant: (ave.=13) ");
    g.conductivity = con.inputNumber("Enter ground conductivity: (ave.=0.005) ");
    g.theta = con.inputNumber("Enter angle from zenith for phi (azimuth) pattern: ");
    a.ground = g;
  }

  a.startMHz = con.inputNumber("Enter Start Freq. (MHz) for NEC model:  ");
  a.stepMHz = con.inputNumber("Enter Freq. Increment (MHz):  ");
  // For example, F1 14, FH 30 and a step of 0.5 give 16 / 0.5 + 1 = 33 frequencies.
  const float recommended = (design.FH - design.F1) / a.stepMHz + 1.0f;  // single precision
  con.printLine("Recommended number of frequencies for full range is " + formatUsing("###", recommended));
  a.count = con.inputNumber("Enter Number of Frequencies: ");

  finishModelFile(session, channels, fileName, necDeck(design, a));
}

}  // namespace arven
