#pragma once
// The search, in three kinds of work. Exploring, on the search sweep: ARVEN's own design, its
// designs for other element counts, a global stage over the whole box (NLopt's DIRECT-L,
// randomised tie-breaks from the seed) and a local one (NLopt's BOBYQA) from the best points.
// Judging on the verification sweep, the one that is reported: ARVEN's own design, then the
// explored designs that could still beat the best judged there, each expected to lose what the
// nearest design judged on both sweeps lost (the best expected first). Polishing on the
// verification sweep (NLopt's COBYLA) from the best judged there and from a narrow miss with
// more gain, the band's worst SWR (and F/B) a constraint at its limit and the termination free
// to switch.
// The answer is the best design judged on the verification sweep: no design is reported that
// the verification sweep rates below another one it judged.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nec/band_judge.hpp"
#include "nec/batch_evaluator.hpp"
#include "optimize/candidate.hpp"
#include "optimize/search_space.hpp"
#include "optimize/search_tuning.hpp"
#include "optimize/verdict.hpp"

namespace arven::optimize {

struct Tried {
  CandidateDesign design;
  nec::Evaluation evaluation;
  Verdict verdict;
  int at = 0;  // the evaluation of the search that judged it (1 for ARVEN's own design)
  std::string stage;
};

struct SearchSettings {
  // Candidates judged at most, on either sweep; beyond them the verification of ARVEN's own
  // design and of the best explored design.
  int evaluations = 100;
  unsigned seed = 1;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::string deckDescription;
  float stepMHz = 0, count = 0;  // the export sweep written on each deck, for a later analysis
  nec::BandJudgeSettings judge;  // how closely each design is judged on the band
  SearchTuning tuning;           // the stages' knobs
};

// How the budget is shared: exploring on the search sweep, judging further designs and
// polishing on the verification sweep (what judging leaves goes to polishing).
struct Budget {
  int exploring = 0, judging = 0, polishing = 0;
};
Budget splitBudget(int evaluations, const SearchTuning& tuning = {});

struct SearchProgress {
  int evaluations = 0, budget = 0;
  const Tried* best = nullptr;
};

// How one stage of the search ended: the evaluations it used, NLopt's result code (none for the
// stages that are no NLopt run) and the text of an exception that ended it early.
struct StageEnd {
  enum class Kind { Exploring, Judging, Polishing } kind = Kind::Exploring;
  std::string name;
  int evaluations = 0;
  std::optional<int> nloptResult;
  std::string error;
};

struct SearchOutcome {
  enum class Stop { Finished, TimedOut, Interrupted, Failed } stop = Stop::Finished;
  int signal = 0;
  std::string message;
  std::vector<Tried> tried;  // each design judged on the search sweep, ARVEN's own design first
  std::vector<Tried> fine;   // each design judged on the verification sweep, ARVEN's own first
  std::vector<StageEnd> stages;

  // ARVEN's own design on the verification sweep, and the best design there (nothing before
  // the verification sweep was reached).
  const Tried* start() const { return fine.empty() ? nullptr : &fine.front(); }
  const Tried* result() const;
  // The best design so far: on the verification sweep when one was judged there.
  const Tried* bestSoFar() const;
};

// What NLopt's result code says, in words ("used its evaluations").
std::string nloptResultText(int code);

// The deck of a candidate as the NEC export writes it with these settings' answers.
std::string candidateDeck(const CandidateDesign& d, const SearchSettings& s);

SearchOutcome search(const Problem& p, const SearchSpace& space, const CandidateDesign& start,
                     nec::BatchEvaluator& evaluator, const SearchSettings& settings,
                     const std::function<void(const SearchProgress&)>& progress);

// The candidates judged, best first (by `better`), each design once.
std::vector<const Tried*> ranked(const std::vector<Tried>& tried);

// ARVEN's element counts judged besides the start's: from the fewest up to the limit (or the
// start's count), at most `most`, spread evenly, the start's own count left out.
std::vector<int> otherCounts(const Problem& p, int startCount, int most);

}  // namespace arven::optimize
