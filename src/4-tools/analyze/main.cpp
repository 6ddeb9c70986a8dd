// arven-analyze FILE [options]: see analyze_command.hpp and the manual page.
#include <string>
#include <vector>

#include "analyze/analyze_command.hpp"
#include "common/held_signals.hpp"

int main(int argc, char** argv) {
  // Held from the first moment: whenever an interrupt comes, the command removes what it made
  // and the program then ends by that signal.
  arven::analyze::HeldTermination held;
  const int status =
      arven::analyze::analyzeCommand(std::vector<std::string>(argv + 1, argv + argc));
  held.endIfSignalled();
  return status;
}
