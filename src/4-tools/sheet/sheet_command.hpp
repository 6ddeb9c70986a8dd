#pragma once
// arven-sheet: the numbers a builder cuts and drills, from a design file, on standard output and
// as CSV, PDF and SVG files.
#include <string>
#include <vector>

#include "common/exit_status.hpp"

namespace arven::sheet {

// Runs the command on its arguments (without the program name): its exit status, or the error
// that ends it (src/4-tools/common/exit_status.hpp).
tools::Ended sheetCommand(const std::vector<std::string>& args);

}  // namespace arven::sheet
