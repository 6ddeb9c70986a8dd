/*
 * The main menu as a single pass: it draws the option list, the labelled sketch of the array and
 * its line picture, reads one of eight keys and runs that flow on the session's one design.
 * runProgram calls mainMenu again for as long as it returns true. It returns false only when Q is
 * chosen and the exit screen is answered with E.
 */
#include <string>

#include "calc/calculate.hpp"
#include "console/prompts.hpp"
#include "design/entry.hpp"
#include "design/program_version.hpp"
#include "design/review.hpp"
#include "flow/design_menus.hpp"
#include "flow/print_menu.hpp"
#include "flow/program.hpp"

namespace arven {

namespace {

// The keys the menu answers, one for each of its lines.
constexpr std::string_view kMainMenuKeys = "DECSRPHQ";

// Each row holds the two end points of one segment, passed unchanged to Console::line. The sixteen
// segments are drawn in table order.
void drawMenuPicture(Console& con) {
  // A four-element array on a crossed feeder.
  static constexpr int kLines[16][4] = {
      {190, 300, 310, 300}, {330, 300, 450, 300}, {203, 327, 310, 327}, {330, 327, 437, 327},
      {215, 351, 310, 351}, {330, 351, 425, 351}, {226, 372, 310, 372}, {330, 372, 414, 372},
      {310, 300, 330, 327}, {330, 300, 310, 327}, {310, 327, 330, 351}, {330, 327, 310, 351},
      {310, 351, 330, 372}, {330, 351, 310, 372}, {330, 372, 330, 391}, {310, 372, 310, 391}};
  for (const auto& l : kLines) con.line(l[0], l[1], l[2], l[3]);
}

}  // namespace

bool mainMenu(Session& session) {
  Console& con = session.con;
  con.cls();
  con.printLine("                             ARVEN " ARVEN_SHOWN_VERSION "   MAIN MENU");
  con.printLine();
  con.printLine("                    Enter Design Parameters            =   D");
  con.printLine();
  con.printLine("                    Edit / Review Parameters           =   E");
  con.printLine();
  con.printLine("                    Calculate Design                   =   C");
  con.printLine();
  con.printLine("                    Save / Export Design               =   S");
  con.printLine();
  con.printLine("                    Recall Design (.LPA & .LPD files)  =   R");
  con.printLine();
  con.printLine("                    Print / View Design                =   P");
  con.printLine();
  con.printLine("                    Help                               =   H");
  con.printLine();
  con.printLine("                    Quit Program                       =   Q");
  con.printLine();
  con.printLine("             L(1) ");
  con.printLine("                 D(1)                                     TAU=L(2)/L(1) ");
  con.printLine("             L(2) ");
  con.printLine("                 D(2) ");
  con.printLine("             L(3)                                         SIGMA=D(1)/(2*L(1))");
  con.printLine("                 D(3) ");
  con.printLine("             L(4) ");
  drawMenuPicture(con);

  // Clearing bit 0x20 folds an ASCII lower-case letter to upper case: 'd' (0x64) becomes 'D'
  // (0x44). Upper-case letters are unchanged, so one case label serves both.
  const char key = static_cast<char>(readChoiceKey(con, kMainMenuKeys)[0] & ~0x20);
  Design& d = session.design;
  switch (key) {
    case 'D':
      enterDesign(con, d);
      break;
    case 'E':
      reviewDesign(con, d);
      break;
    case 'C':
      calculateDesign(con, d);
      break;
    case 'S':
      saveMenu(session);
      break;
    case 'R':
      recallMenu(session);
      break;
    case 'P':
      printViewMenu(session);
      break;
    case 'H':
      showHelp(con);
      // After help the metric question is asked again, as it is on the title screen, so the units
      // can be changed here.
      askMetric(con, d);
      break;
    case 'Q':
      // E on the exit screen makes exitScreen true, so the function returns false and the program
      // ends. C returns true and the menu is drawn again.
      return !exitScreen(con);
  }
  return true;
}

// Returns true only for E. Any other answer counts as continuing.
bool exitScreen(Console& con) {
  con.cls();
  con.printLine(" ");
  con.printLine(" ARVEN is free to use for designing and building antennas; see its README.");
  con.printLine(" Questions and reports of problems: the README.md file that comes with the");
  con.printLine(" program says where to send them and what to tell; it also tells how to");
  con.printLine(" build, run and test ARVEN.");
  con.printLine(" ");
  con.printLine(" ");
  con.printLine(" PRESS  'E' TO EXIT or 'C' TO CONTINUE FROM MAIN MENU:");
  con.printLine(" ");
  const std::string key = readChoiceKey(con, "EC");
  return answerIs(key, 'E');
}

}  // namespace arven
