/*
 * Runs each job's decks through runEngine here in turn, or hands the whole batch to runOnRanks
 * when MPI workers exist.
 */
#include "nec/engine_jobs.hpp"

#include "nec/mpi_batches.hpp"

namespace arven::nec {

std::vector<EngineRun> runEngineJobs(const std::string& engine,
                                     const std::vector<EngineJob>& jobs) {
  if (mpiWorkers() > 0) return runOnRanks(jobs);
  std::vector<EngineRun> runs;
  for (const EngineJob& job : jobs) {
    runs.push_back(runEngine(engine, job.decks, job.limit));
    const auto s = runs.back().status;
    // Later jobs are skipped, so the run that stopped the batch stays last.
    if (s == EngineRun::Status::Interrupted || s == EngineRun::Status::Failed) break;
  }
  return runs;
}

}  // namespace arven::nec
