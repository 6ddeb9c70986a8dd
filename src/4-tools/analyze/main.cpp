// arven-analyze FILE [options]: see analyze_command.hpp and the manual page.
#include <string>
#include <vector>

#include "analyze/analyze_command.hpp"
#include "common/exit_status.hpp"
#include "console/held_signals.hpp"
#include "nec/mpi_batches.hpp"

int main(int argc, char** argv) {
  // Held from the first moment: whenever an interrupt comes, the command removes what it made
  // and the program then ends by that signal.
  const arven::HeldSignals held;
  // Under mpirun or srun every rank but the first only solves the first one's part decks.
  arven::nec::MpiJob mpi(&argc, &argv, arven::pendingTermination);
  if (mpi.worker()) return mpi.serve();
  const int status = arven::tools::ended(
      "arven-analyze",
      arven::analyze::analyzeCommand(std::vector<std::string>(argv + 1, argv + argc)));
  held.endIfSignalled();
  return status;
}
