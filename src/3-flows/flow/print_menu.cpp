/*
 * The print/view menu: it passes only when the parameters gate allows, lists five choices and
 * sends the design's report to the parallel port path, the default printer or the screen, or opens
 * the layout viewer. The session's port path and printer pointer travel to the report writer in a
 * ReportDevices built just before the key is read.
 */
#include "flow/print_menu.hpp"

#include "console/prompts.hpp"
#include "design/parameters_gate.hpp"
#include "report/layout_viewer.hpp"
#include "report/report_writer.hpp"

namespace arven {

void printViewMenu(Session& session) {
  Console& con = session.con;
  con.cls();
  // When the gate refuses, the function returns before any option is printed.
  if (!parametersEntered(con, session.design, GateLayout::PrintMenu)) return;
  con.printLine("  ");
  for (const char* option : {"                    Print Design on LPT1            = P",
                             "                    Print Design on Default Printer = D",
                             "                    View Design on Screen           = V",
                             "                    View Layout on Screen           = L",
                             "                    Return to Main Menu             = M"}) {
    con.printLine(option);
    con.printLine(" ");
  }
  con.printLine(" ");
  // The report writer gets its own copy of the port path, plus the printer pointer, which may be
  // null.
  const ReportDevices devices{session.lpt1Path, session.printer};
  Design& design = session.design;
  // Both cases of each letter are accepted. M and any other key return without output.
  switch (readChoiceKey(con, "PDVLM")[0]) {
    case 'P':
    case 'p':
      writeReport(con, design, ReportSink::ParallelPort, devices);
      break;
    case 'D':
    case 'd':
      writeReport(con, design, ReportSink::DefaultPrinter, devices);
      break;
    case 'V':
    case 'v':
      writeReport(con, design, ReportSink::Screen, devices);
      break;
    case 'L':
    case 'l':
      viewLayout(con, session.design);
      break;
    default:
      break;  // M: back to the main menu
  }
}

}  // namespace arven
