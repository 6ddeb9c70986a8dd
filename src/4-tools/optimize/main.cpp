// arven-optimize: see optimize_command.hpp and the manual page.
#include "common/exit_status.hpp"
#include "nec/mpi_batches.hpp"
#include "optimize/optimize_command.hpp"
#include "optimize/stop_signals.hpp"

int main(int argc, char** argv) {
  // Under mpirun or srun every rank but the first only solves the first one's part decks.
  arven::nec::MpiJob mpi(&argc, &argv, arven::optimize::stopSignal);
  if (mpi.worker()) return mpi.serve();
  return arven::tools::ended("arven-optimize", arven::optimize::optimizeCommand(argc, argv));
}
