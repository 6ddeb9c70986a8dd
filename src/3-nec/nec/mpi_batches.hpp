#pragma once
// The engine's batches over an MPI job (Open MPI; started by mpirun, or srun under Slurm): rank
// 0 runs the command as ever, the other ranks only solve part decks with the engine runner on
// their own cores, and rank 0 puts the answers back in deck order, so the figures are those of
// one machine. Without a launcher the program never touches MPI.
#include <vector>

#include "nec/engine_jobs.hpp"

namespace arven::nec {

class MpiJob {
 public:
  // Joins the job when the environment says this process is one of its ranks (Open MPI's
  // launcher sets OMPI_COMM_WORLD_SIZE; PMIx and PMI launchers such as srun set PMIX_RANK or
  // PMI_RANK); otherwise does nothing. stopped tells a waiting rank that a stop signal came.
  MpiJob(int* argc, char*** argv, int (*stopped)());
  // Rank 0 tells the others to stop, then every rank leaves the job.
  ~MpiJob();
  MpiJob(const MpiJob&) = delete;
  MpiJob& operator=(const MpiJob&) = delete;

  // A rank other than 0: it serves rank 0 and does not run the command.
  bool worker() const;
  // A worker's whole life: solves what rank 0 sends until it says stop. Its exit status (an
  // interrupt ends it by the signal after the engine's scratch files are removed).
  int serve();
};

// The ranks that solve (all but rank 0); 0 outside an MPI job.
int mpiWorkers();

// runEngineJobs spread over the workers: each is given whole jobs, up to as many decks at once
// as it has cores, and the next as soon as it answers.
std::vector<EngineRun> runOnRanks(const std::vector<EngineJob>& jobs);

}  // namespace arven::nec
