#pragma once
// The one seam between the search and the engine: a batch of candidate designs (their NEC decks)
// in, their figures over a sweep out. Every candidate of a batch is independent of the others,
// and every frequency of a sweep is solved on its own, so the work may be spread however the
// machine allows (here: each sweep cut into parts run side by side; over an MPI job, the parts
// of the whole batch spread over its ranks) without changing one figure.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nec/deck_cards.hpp"
#include "nec/engine_jobs.hpp"
#include "nec/figures.hpp"

namespace arven::nec {

struct Evaluation {
  bool solved = false;  // false: the engine refused the deck (failure says why)
  std::string failure;
  std::vector<BeamFigures> rows;
  BandSummary summary;
  // Per row (when the engine's answers were read): why its figures are not a result, as the
  // plain analysis says it (unsoundFigures), or empty. Empty throughout from a stand-in.
  std::vector<std::string> unsound;
};

struct BatchOutcome {
  enum class Status { Done, TimedOut, Interrupted, Failed } status = Status::Failed;
  int signal = 0;                       // Interrupted: the signal
  std::string message;                  // Failed: why
  std::vector<Evaluation> evaluations;  // Done: one per deck, in order
  std::optional<std::size_t> at;        // TimedOut, Failed: the deck whose run ended the batch
};

// One deck solved over one sweep: Done with its evaluation, or why the batch must stop.
struct Solved {
  BatchOutcome::Status status = BatchOutcome::Status::Failed;
  int signal = 0;
  std::string message;
  Evaluation evaluation;
};

class BatchEvaluator {
 public:
  // parts: engine processes run side by side for one candidate's sweep.
  BatchEvaluator(std::string engine, int parts, double z0);
  virtual ~BatchEvaluator() = default;
  BatchEvaluator(const BatchEvaluator&) = delete;
  BatchEvaluator& operator=(const BatchEvaluator&) = delete;

  // Each deck's figures over the sweep (or, without one, over the deck's own FR card). A deck
  // solved before over the same sweep is not solved again. The deadline stops the engine.
  BatchOutcome evaluate(const std::vector<std::string>& decks, const std::optional<Sweep>& sweep,
                        std::optional<std::chrono::steady_clock::time_point> deadline = {});
  // The same with a sweep of its own for each deck (decks[i] over sweeps[i]; none: its FR card).
  BatchOutcome evaluate(const std::vector<std::string>& decks,
                        const std::vector<std::optional<Sweep>>& sweeps,
                        std::optional<std::chrono::steady_clock::time_point> deadline = {});

  double z0() const { return z0_; }
  // The pattern cuts of every deck (the front and the cut's elevation among them), instead of
  // those each deck implies.
  void useCuts(const PatternCuts& cuts) { cuts_ = cuts; }
  // Each deck's engine run limited to this, instead of the guard against a hung engine.
  void limitEachRun(std::chrono::milliseconds limit) { limit_ = limit; }
  // Whether answers are kept to answer the same deck and sweep again (on by default). A run
  // whose decks are each solved once (the builds of a tolerance run) keeps memory flat without.
  // Whether a deck's run that takes longer than its limit ends the batch (TimedOut, at it) rather
  // than being that deck's failure "nec2c took too long"; off by default.
  void endAtTimeOut(bool end) { endAtTimeOut_ = end; }
  void keepAnswers(bool keep) {
    keep_ = keep;
    if (!keep) cache_.clear();
  }

  long solvedCount() const { return solved_; }  // candidates sent to the engine
  long cachedCount() const { return cached_; }  // answered from the cache
  std::chrono::duration<double> engineTime() const { return engineTime_; }

 protected:
  // A stand-in for the engine (tests) keeps the batching and the cache and overrides solve().
  explicit BatchEvaluator(double z0) : parts_(1), z0_(z0) {}

  // One deck, not in the cache, over the sweep: through nec2c, the sweep cut into parts.
  virtual Solved solve(const std::string& deck, const std::vector<DeckCard>& cards,
                       const Sweep& sweep,
                       std::optional<std::chrono::steady_clock::time_point> deadline);

 private:
  struct Pending;
  PatternCuts cutsOf(const std::vector<DeckCard>& cards) const;
  Evaluation evaluationOf(const std::vector<DeckCard>& cards, const Sweep& sweep,
                          const EngineRun& run) const;
  // The whole batch at once over an MPI job's ranks; the outcome when the batch must stop.
  std::optional<BatchOutcome> solveTogether(
      const std::vector<Pending>& pending, std::vector<std::optional<Evaluation>>& answers,
      std::optional<std::chrono::steady_clock::time_point> deadline);

  std::string engine_;
  int parts_;
  double z0_;
  std::optional<PatternCuts> cuts_;
  std::optional<std::chrono::milliseconds> limit_;
  bool keep_ = true;
  bool endAtTimeOut_ = false;
  std::map<std::string, Evaluation> cache_;
  long solved_ = 0, cached_ = 0;
  std::chrono::duration<double> engineTime_{0};
};

}  // namespace arven::nec
