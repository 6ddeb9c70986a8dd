#pragma once
// arven-analyze: the designed antenna through the NEC-2 engine, as a table, CSV and plots.
#include <string>
#include <vector>

#include "common/exit_status.hpp"

namespace arven::analyze {

// Runs the command on its arguments (without the program name); the table goes to standard
// output, messages to standard error; its exit status, or the error that ends it.
tools::Ended analyzeCommand(const std::vector<std::string>& args);

}  // namespace arven::analyze
