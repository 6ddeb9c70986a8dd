#pragma once
// A batch of engine work spread however the machine (or the MPI job) allows: each job is the
// part decks of one sweep, and every deck is solved on its own, so where it is solved changes no
// figure. The one place that decides where a batch is solved.
#include <chrono>
#include <string>
#include <vector>

#include "nec/engine_runner.hpp"

namespace arven::nec {

struct EngineJob {
  std::vector<std::string> decks;  // solved side by side, each by its own engine process
  std::chrono::milliseconds limit{0};
};

// The run of each job, in job order, as runEngine gives it. Outside an MPI job (or in one of a
// single rank) the jobs run here one after the other. In an MPI job of several ranks the decks
// go to the other ranks, which solve them with runEngine, and come back in order. An interrupt,
// or a failure to run the engine at all, ends the batch: the last run given is that one.
std::vector<EngineRun> runEngineJobs(const std::string& engine, const std::vector<EngineJob>& jobs);

}  // namespace arven::nec
