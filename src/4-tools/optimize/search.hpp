#pragma once
// The search: ARVEN's own design first, then a global stage over the whole box (NLopt's DIRECT-L,
// randomised tie-breaks from the seed), then a local one (NLopt's BOBYQA) from the best point so
// far. Every candidate is judged on the search sweep through the batch evaluator.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nec/batch_evaluator.hpp"
#include "optimize/candidate.hpp"
#include "optimize/search_space.hpp"
#include "optimize/verdict.hpp"

namespace arven::optimize {

struct Tried {
  CandidateDesign design;
  Evaluation evaluation;
  Verdict verdict;
};

struct SearchSettings {
  int evaluations = 100;  // candidates judged at most, ARVEN's own design included
  unsigned seed = 1;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::string deckDescription;
  float stepMHz = 0, count = 0;  // the export sweep written on each deck (not what is solved)
};

struct SearchProgress {
  int evaluations = 0, budget = 0;
  const Tried* best = nullptr;
};

struct SearchOutcome {
  enum class Stop { Finished, TimedOut, Interrupted, Failed } stop = Stop::Finished;
  int signal = 0;
  std::string message;
  std::vector<Tried> tried;  // every distinct candidate judged, ARVEN's own design first
};

// The deck of a candidate as the NEC export writes it with these settings' answers.
std::string candidateDeck(const CandidateDesign& d, const SearchSettings& s);

SearchOutcome search(const Problem& p, const SearchSpace& space, const CandidateDesign& start,
                     BatchEvaluator& evaluator, const SearchSettings& settings,
                     const std::function<void(const SearchProgress&)>& progress);

// The candidates judged, best first (by `better`), each design once.
std::vector<const Tried*> ranked(const std::vector<Tried>& tried);

}  // namespace arven::optimize
