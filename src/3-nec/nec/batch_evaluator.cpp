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

Evaluation BatchEvaluator::evaluationOf(const std::vector<analyze::DeckCard>& cards,
                                        const analyze::Sweep& sweep,
                                        const analyze::EngineRun& run) const {
  using S = analyze::EngineRun::Status;
  Evaluation e;
  if (run.status == S::Done) {
    std::vector<analyze::FrequencyResult> results;
    for (const std::string& o : run.outputs)
      for (analyze::FrequencyResult& r : analyze::readEngineOutput(o))
        results.push_back(std::move(r));
    const double front = analyze::frontAzimuth(cards);
    e.solved = results.size() == static_cast<std::size_t>(sweep.count);
    for (const analyze::FrequencyResult& r : results) {
      if (!r.haveImpedance || r.pattern.empty()) e.solved = false;
      e.rows.push_back(analyze::beamFigures(r, z0_, front));
    }
    if (e.solved)
      e.summary = analyze::summarise(e.rows);
    else
      e.failure = "nec2c answered " + std::to_string(results.size()) + " of " +
                  std::to_string(sweep.count) + " frequencies";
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
  // Here one candidate after the other through solve(), each deadline checked before it starts;
  // over an MPI job the whole batch at once.
  if (analyze::mpiWorkers() > 0) {
    if (auto stopped = solveTogether(pending, answers, deadline)) return *stopped;
  } else {
    for (const Pending& c : pending) {
      if (deadline && *deadline <= Clock::now()) {
        out.status = BatchOutcome::Status::TimedOut;
        return out;
      }
      const auto started = Clock::now();
      Solved solved = solve(decks[c.at], c.cards, c.sweep, deadline);
      engineTime_ += Clock::now() - started;
      if (solved.status != BatchOutcome::Status::Done) {
        out.status = solved.status, out.signal = solved.signal, out.message = solved.message;
        return out;
      }
      ++solved_;
      cache_.emplace(c.key, solved.evaluation);
      answers[c.at] = std::move(solved.evaluation);
    }
  }
  for (const auto& [at, of] : repeats) {
    ++cached_;
    answers[at] = answers[pending[of].at];
  }
  for (std::optional<Evaluation>& a : answers) out.evaluations.push_back(std::move(*a));
  out.status = BatchOutcome::Status::Done;
  return out;
}

std::optional<BatchOutcome> BatchEvaluator::solveTogether(
    const std::vector<Pending>& pending, std::vector<std::optional<Evaluation>>& answers,
    std::optional<Clock::time_point> deadline) {
  BatchOutcome out;
  std::vector<analyze::EngineJob> jobs;
  for (const Pending& c : pending) {
    analyze::EngineJob job = c.job;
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
    const Pending& c = pending[k];
    Evaluation e = evaluationOf(c.cards, c.sweep, run);
    cache_.emplace(c.key, e);
    answers[c.at] = std::move(e);
  }
  return std::nullopt;
}

Solved BatchEvaluator::solve(const std::string& /*deck*/,
                             const std::vector<analyze::DeckCard>& cards, const analyze::Sweep& s,
                             std::optional<Clock::time_point> deadline) {
  Solved out;
  analyze::EngineJob job;
  const auto parts = analyze::splitSweep(s.count, parts_);
  for (const auto& [first, count] : parts)
    job.decks.push_back(analyze::partDeck(cards, s, first, count));
  job.limit = analyze::engineGuardLimit(cards, parts.front().second);
  if (deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
    if (left.count() <= 0) {
      out.status = BatchOutcome::Status::TimedOut;
      return out;
    }
    job.limit = std::min(job.limit, left);
  }
  const analyze::EngineRun run = analyze::runEngineJobs(engine_, {job}).front();
  using S = analyze::EngineRun::Status;
  if (run.status == S::Interrupted) {
    out.status = BatchOutcome::Status::Interrupted, out.signal = run.signal;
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
  out.status = BatchOutcome::Status::Done;
  out.evaluation = evaluationOf(cards, s, run);
  return out;
}

}  // namespace arven::optimize
