// arven-sheet DESIGN.LPD [options]: see sheet_command.hpp and the manual page.
#include <string>
#include <vector>

#include "sheet/sheet_command.hpp"

int main(int argc, char** argv) {
  return arven::sheet::sheetCommand(std::vector<std::string>(argv + 1, argv + argc));
}
