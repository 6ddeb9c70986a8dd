/*
 * The save and recall menus reached from the main menu. Each one clears the screen, draws its
 * options, reads one key and hands the session's single design to the design-file or export
 * routines. saveMenu stops before drawing anything while HAVE_DESIGN is false. In both menus,
 * choosing D sets session.longFormFiles, and the flag stays set for the rest of the run, so a
 * later L save also writes the long form.
 */
#include "flow/design_menus.hpp"

#include "console/prompts.hpp"
#include "design/program_version.hpp"
#include "export/export_flows.hpp"
#include "files/design_file_flows.hpp"

namespace arven {

void saveMenu(Session& session) {
  Console& con = session.con;
  con.cls();
  // Only a calculated design can be saved: without one, the user gets the message and a pause, and
  // the menu is never drawn.
  if (!session.design.HAVE_DESIGN) {
    con.printLine(" You must calculate the design before you save it.");
    con.printLine(" ");
    pauseForEnter(con, "PRESS ENTER TO CONTINUE:");
    return;
  }
  con.printLine("  ");
  con.printLine("                            ARVEN " ARVEN_SHOWN_VERSION " SAVE  MENU");
  con.printLine("  ");
  con.printLine("  ");
  con.printLine("                      Save as ZORUVIDO (.LPD) file = D");
  con.printLine(" ");
  con.printLine("                      Save as AO file              = A");
  con.printLine("  ");
  con.printLine("                      Save as NEC/GNEC/4NEC2 file  = N");
  con.printLine("  ");
  con.printLine("                      Return to Main Menu          = M");

  // L, 4, $ and W are not shown on the menu but work.
  const char key = readChoiceKey(con, "DLA4$WNM")[0];
  // Upper and lower case of each letter lead to the same branch. Anything that reaches default,
  // which is M, simply returns to the main menu.
  switch (key) {
    case 'D':
    case 'd':
      // The flag is set before the write and is never cleared here, so every later L save in this
      // run also goes out in long form.
      session.longFormFiles = true;
      writeDesignFile(con, session.design, session.longFormFiles);
      break;
    case 'L':
    case 'l':
      // L writes in whichever form the session flag holds: short until D has been chosen once in
      // this run, because startUp resets the flag.
      writeDesignFile(con, session.design, session.longFormFiles);
      break;
    case 'A':
    case 'a':
    case '4':
    case '$':
      // The key is passed on exactly as typed, so exportAo receives 'A', 'a', '4' or '$' and can
      // tell them apart.
      exportAo(con, session.design, key);
      break;
    case 'W':
    case 'w':
      exportNw(con, session.design);
      break;
    case 'N':
    case 'n':
      exportNec(con, session.design);
      break;
    default:
      break;  // M: back to the main menu
  }
}

void recallMenu(Session& session) {
  Console& con = session.con;
  con.cls();
  con.printLine("  ");
  con.printLine("                        ARVEN " ARVEN_SHOWN_VERSION " RECALL MENU");
  con.printLine("  ");
  con.printLine("  ");
  con.printLine("                    Recall ARVEN (.LPA) file   = L");
  con.printLine("  ");
  con.printLine("                    Recall ARVEN (.LPD) file   = D");
  con.printLine("  ");
  con.printLine("                    Return to Main Menu         = M");
  con.printLine("  ");
  con.printLine("  ");
  con.printLine("           WARNING: If no files exist, data will be input as zero");
  con.printLine("  ");

  // Only L and D do anything. M, and any other answer, falls through and returns without touching
  // the design.
  const std::string key = readChoiceKey(con, "LDM");
  if (answerIs(key, 'L')) {
    readDesignFile(con, session.design, false);
  } else if (answerIs(key, 'D')) {
    // Recalling a long-form file also switches later saves to long form, just as D on the save
    // menu does.
    session.longFormFiles = true;
    readDesignFile(con, session.design, true);
  }
}

}  // namespace arven
