#pragma once
// arven-sheet: the numbers a builder cuts and drills, from a design file, on standard output and
// as CSV, PDF and SVG files.
#include <string>
#include <vector>

namespace arven::sheet {

// Exit statuses (the manual page lists them).
inline constexpr int kExitOk = 0;
inline constexpr int kExitOutput = 1;  // an output could not be written: none was
inline constexpr int kExitInput =
    2;  // usage, or a design file that cannot be used: nothing written

// Runs the command on its arguments (without the program name).
int sheetCommand(const std::vector<std::string>& args);

}  // namespace arven::sheet
