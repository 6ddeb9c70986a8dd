#pragma once
// arven-analyze: the designed antenna through the NEC-2 engine, as a table, CSV and plots.
#include <string>
#include <vector>

namespace arven::analyze {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitEngine = 1;    // the engine refused the deck, or the time ran out
inline constexpr int kExitInput = 2;     // usage, an unreadable file, a file of the wrong form
inline constexpr int kExitNoEngine = 3;  // nec2c is not installed

// Runs the command on its arguments (without the program name); the table goes to standard
// output, messages to standard error.
int analyzeCommand(const std::vector<std::string>& args);

}  // namespace arven::analyze
