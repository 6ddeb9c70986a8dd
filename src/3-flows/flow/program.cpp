/*
 * The program's spine. startUp resets the session, and the title screen optionally shows help and
 * then asks about metric units. mainMenu then repeats until it returns false; the screen is
 * cleared and 0 is returned.
 */
#include "flow/program.hpp"

#include "console/prompts.hpp"
#include "design/program_version.hpp"

namespace arven {

void startUp(Session& session) {
  Console& con = session.con;
  con.setColor(15, 9);
  con.cls();
  // Every run starts from an empty design and short-form design files.
  session.design = Design{};
  session.longFormFiles = false;
}

void titleScreen(Session& session) {
  Console& con = session.con;
  for (int i = 0; i < 6; ++i) con.printLine("  ");
  con.printLine("                         Log Periodic Antenna Design " ARVEN_SHOWN_VERSION);
  con.printLine("                                  9 May 2010  ");
  con.printLine("  ");
  con.printLine("  ");
  con.printLine();
  con.printLine();
  con.printLine();
  con.printLine("   ");
  con.printLine();
  con.printLine("   ");
  con.printLine("                              INSTRUCTIONS? (Y/N)?");
  con.printLine("   ");
  const std::string key = readChoiceKey(con, "YN");
  if (answerIs(key, 'Y')) showHelp(con);
  askMetric(con, session.design);
}

void askMetric(Console& con, Design& design) {
  con.cls();
  con.locate(2, 1);
  con.printLine("Do you wish to use metric dimensions? (Y/N)");
  const std::string key = readChoiceKey(con, "YN");
  // METRIC becomes true only for Y; any other answer sets it to false.
  design.METRIC = answerIs(key, 'Y');
}

int runProgram(Session& session) {
  startUp(session);
  titleScreen(session);
  // The body is empty because each mainMenu call is one whole pass of the menu.
  while (mainMenu(session)) {
  }
  session.con.cls();
  return 0;
}

}  // namespace arven
