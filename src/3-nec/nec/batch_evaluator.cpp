#include "nec/batch_evaluator.hpp"

#include <algorithm>
#include <sstream>

#include "nec/engine_output.hpp"
#include "nec/engine_runner.hpp"
#include "nec/mpi_batches.hpp"
#include "nec/sweep_parts.hpp"

namespace arven::optimize {

namespace {

using Clock = std::chrono::steady_clock;

std::string sweepKey(const analyze::Sweep& s) {
  std::ostringstream k;
  k.precision(17);
  k << s.multiply << ' ' << s.count << ' ' << s.start << ' ' << s.step;
  return k.str();
}

}  // namespace

BatchEvaluator::BatchEvaluator(std::string engine, int parts, double z0)
    : engine_(std::move(engine)), parts_(std::max(1, parts)), z0_(z0) {}

// A candidate waiting for the engine: where its answer goes, its cache key, its cards and sweep,
// and its part decks.
struct BatchEvaluator::Pending {
  std::size_t at = 0;
  std::string key;
  std::vector<analyze::DeckCard> cards;
  analyze::Sweep sweep;
  analyze::EngineJob job;
};

Evaluation BatchEvaluator::evaluationOf(const Pending& c, const analyze::EngineRun& run) const {
  using S = analyze::EngineRun::Status;
  Evaluation e;
  if (run.status == S::Done) {
    std::vector<analyze::FrequencyResult> results;
    for (const std::string& o : run.outputs)
      for (analyze::FrequencyResult& r : analyze::readEngineOutput(o))
        results.push_back(std::move(r));
    const double front = analyze::frontAzimuth(c.cards);
    e.solved = results.size() == static_cast<std::size_t>(c.sweep.count);
    for (const analyze::FrequencyResult& r : results) {
      if (!r.haveImpedance || r.pattern.empty()) e.solved = false;
      e.rows.push_back(analyze::beamFigures(r, z0_, front));
    }
    if (e.solved)
      e.summary = analyze::summarise(e.rows);
    else
      e.failure = "nec2c answered " + std::to_string(results.size()) + " of " +
                  std::to_string(c.sweep.count) + " frequencies";
  } else {
    e.failure = run.status == S::TimedOut ? "nec2c took too long"
                                          : "nec2c refused the deck:\n" + run.message;
  }
  return e;
}

BatchOutcome BatchEvaluator::evaluate(const std::vector<std::string>& decks,
                                      const std::optional<analyze::Sweep>& sweep,
                                      std::optional<Clock::time_point> deadline) {
  BatchOutcome out;
  std::vector<Pending> pending;
  std::vector<std::optional<Evaluation>> answers(decks.size());
  std::map<std::string, std::size_t> firstOf;  // a deck twice in one batch is solved once
  std::vector<std::pair<std::size_t, std::size_t>> repeats;  // (at, the pending one it repeats)
  for (std::size_t i = 0; i < decks.size(); ++i) {
    Pending c;
    c.at = i;
    c.cards = analyze::readDeck(decks[i]);
    const std::optional<analyze::Sweep> own = analyze::readSweep(c.cards);
    if (!sweep && !own) {
      out.message = "the deck has no frequency card";
      return out;
    }
    c.sweep = sweep ? *sweep : *own;
    c.key = sweepKey(c.sweep) + '\n' + decks[i];
    if (const auto hit = cache_.find(c.key); hit != cache_.end()) {
      ++cached_;
      answers[i] = hit->second;
      continue;
    }
    if (const auto again = firstOf.find(c.key); again != firstOf.end()) {
      repeats.emplace_back(i, again->second);
      continue;
    }
    const auto parts = analyze::splitSweep(c.sweep.count, parts_);
    for (const auto& [first, count] : parts)
      c.job.decks.push_back(analyze::partDeck(c.cards, c.sweep, first, count));
    c.job.limit = analyze::engineGuardLimit(c.cards, parts.front().second);
    firstOf.emplace(c.key, pending.size());
    pending.push_back(std::move(c));
  }
  // Here one candidate after the other, each deadline checked before it starts; over an MPI
  // job the whole batch at once.
  const bool together = analyze::mpiWorkers() > 0;
  for (std::size_t from = 0; from < pending.size();) {
    const std::size_t to = together ? pending.size() : from + 1;
    std::vector<analyze::EngineJob> jobs;
    for (std::size_t k = from; k < to; ++k) {
      analyze::EngineJob job = pending[k].job;
      if (deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
        if (left.count() <= 0) {
          out.status = BatchOutcome::Status::TimedOut;
          return out;
        }
        job.limit = std::min(job.limit, left);
      }
      jobs.push_back(std::move(job));
    }
    const auto started = Clock::now();
    const std::vector<analyze::EngineRun> runs = analyze::runEngineJobs(engine_, jobs);
    engineTime_ += Clock::now() - started;
    using S = analyze::EngineRun::Status;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const analyze::EngineRun& run = runs[k];
      if (run.status == S::Interrupted) {
        out.status = BatchOutcome::Status::Interrupted;
        out.signal = run.signal;
        return out;
      }
      if (run.status == S::TimedOut && deadline && Clock::now() >= *deadline) {
        out.status = BatchOutcome::Status::TimedOut;
        return out;
      }
      if (run.status == S::Failed) {
        out.message = run.message;
        return out;
      }
      ++solved_;
      const Pending& c = pending[from + k];
      Evaluation e = evaluationOf(c, run);
      cache_.emplace(c.key, e);
      answers[c.at] = std::move(e);
    }
    from = to;
  }
  for (const auto& [at, of] : repeats) {
    ++cached_;
    answers[at] = answers[pending[of].at];
  }
  for (std::optional<Evaluation>& a : answers) out.evaluations.push_back(std::move(*a));
  out.status = BatchOutcome::Status::Done;
  return out;
}

}  // namespace arven::optimize
