// arven-analyze FILE [options]: see analyze_command.hpp and the manual page.
#include <string>
#include <vector>

#include "analyze/analyze_command.hpp"

int main(int argc, char** argv) {
  return arven::analyze::analyzeCommand(std::vector<std::string>(argv + 1, argv + argc));
}
