#pragma once
#include <string>

#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

class PrintBackend;

// Everything one run of the program holds: the console, the one design, the run-wide
// design-file form, and the devices the report can print on.
struct Session {
  explicit Session(Console& c) : con(c) {}
  Console& con;
  Design design;
  bool longFormFiles = false;         // long (.LPD) design files once D was pressed
  std::string lpt1Path = "/dev/lp0";  // the first parallel port
  PrintBackend* printer = nullptr;    // the system's default printer; none when null
};

}  // namespace arven
