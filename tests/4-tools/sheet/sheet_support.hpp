#pragma once
// Running arven-sheet as a user does, and the designs its tests start from: long-form design
// files saved by the program itself, driven headless through the entry, the calculation and the
// save menu.
#include <map>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "support/command_run.hpp"
#include "support/output_cases.hpp"

namespace arven::test {

// Where the built arven-sheet is.
std::string sheetProgram();

using SheetRun = CommandRun;

// Runs arven-sheet with the arguments in dir (the current directory of the run), after the
// words of prefix when given (a command that runs it, such as setpriv).
SheetRun runSheet(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& prefix = "");

// A design as a user enters it: the answers to the entry and the desired input impedance.
struct EnteredDesign {
  const char* name;   // saved as NAME.LPD
  bool metric;        // the units question
  const char* entry;  // the lines of key D after the units, as typed
  const char* zin;    // desired input impedance at the feeder question
};

// Designs the entry accepts: both units, TAU and SIGMA or a count, 4 to 65 elements.
const std::vector<EnteredDesign>& enteredDesigns();

// Saves the design as NAME.LPD in dir by driving the program; the file's path.
std::string saveDesign(const std::string& dir, const EnteredDesign& design);

// The design as recall and calculation leave it, worked from the file by the model.
Design recalledFromFile(const std::string& path);

struct SavedDesign {
  EnteredDesign entered;
  std::string path;
  Design design;  // as recall and calculation leave it, in the units of its entry
};
// Every entered design, saved once for the whole test program.
const std::vector<SavedDesign>& savedDesigns();

// The first number in text after marker (the marker included in the search), or NaN.
double numberAfter(const std::string& text, const std::string& marker);

// Output of a command line (stdout), and its exit status.
std::string commandOutput(const std::string& command, int* status = nullptr);

}  // namespace arven::test
