// arven-sheet DESIGN.LPD [options]: see sheet_command.hpp and the manual page.
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "sheet/sheet_command.hpp"

int main(int argc, char** argv) {
  return arven::tools::ended(
      "arven-sheet", arven::sheet::sheetCommand(std::vector<std::string>(argv + 1, argv + argc)));
}
