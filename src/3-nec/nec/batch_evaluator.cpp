/*
 * Solves batches of decks with nc2c runs and turns each run's printed output into an Evaluation of
 * per-frequency figures. evaluate reads each deck's cards, keys it by sweep and deck text, and
 * answers it from the cache, from an identical deck earlier in the same batch, or by building an
 * engine job split into parts. Without MPI workers the jobs run one at a time through solve; with
 * them, solveTogether runs all at once. Both paths fit each job's limit within the deadline, stop
 * the batch on a run stopAt rejects, and cache evaluations when keep_ is set; solved_, cached_ and
 * engineTime_ keep counting across calls.
 */
#include "nec/batch_evaluator.hpp"

#include <algorithm>
#include <sstream>

#include "nec/engine_output.hpp"
#include "nec/engine_runner.hpp"
#include "nec/figure_checks.hpp"
#include "nec/mpi_batches.hpp"
#include "nec/sweep_parts.hpp"

namespace arven::nec {

namespace {

using Clock = std::chrono::steady_clock;

// Seventeen digits keep two sweeps that differ only in a double's last bits apart; listed
// frequencies are appended so listed sweeps with equal count and start differ too.
std::string sweepKey(const Sweep& s) {
  std::ostringstream k;
  k.precision(17);
  k << s.multiply << ' ' << s.count << ' ' << s.start << ' ' << s.step;
  for (const double f : s.listed) k << ' ' << f;
  return k.str();
}

// One candidate's sweep as the engine's job: cut into parts run side by side, with the guard's
// time limit.
EngineJob jobOf(const std::vector<DeckCard>& cards, const Sweep& s, int parts,
                const PatternCuts& cuts, std::optional<std::chrono::milliseconds> limit) {
  EngineJob job;
  // Each (first, count) pair of the split becomes one part deck, run side by side.
  const auto cut = splitSweep(s.count, parts);
  for (const auto& [first, count] : cut)
    job.decks.push_back(partDeck(cards, s, first, count, cuts));
  // An explicit limit_ wins; otherwise the guard is sized from the cards and the first part's
  // count of frequencies.
  job.limit = limit ? *limit : engineGuardLimit(cards, cut.front().second);
  return job;
}

// The job's limit brought within the deadline; false when the deadline has passed.
bool withinDeadline(EngineJob& job, std::optional<Clock::time_point> deadline) {
  if (!deadline) return true;
  // Example: 1500 ms left and a job limit of 5000 ms leaves 1500 ms; with nothing left the job is
  // not started.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
  if (left.count() <= 0) return false;
  job.limit = std::min(job.limit, left);
  return true;
}

// Why the batch must stop at this run (interrupted, out of the whole time, the engine not
// started), or nothing: then the run's answer or refusal is the candidate's own.
std::optional<Solved> stopAt(const EngineRun& run, std::optional<Clock::time_point> deadline,
                             bool endAtTimeOut) {
  using S = EngineRun::Status;
  Solved stop;
  // An interruption always ends the batch. A timeout ends it only when endAtTimeOut_ is set or the
  // whole deadline has passed; otherwise it falls through and evaluationOf reports it as this
  // candidate's own failure.
  if (run.status == S::Interrupted)
    stop.status = BatchOutcome::Status::Interrupted, stop.signal = run.signal,
    stop.message = run.message;
  else if (run.status == S::TimedOut && (endAtTimeOut || (deadline && Clock::now() >= *deadline)))
    stop.status = BatchOutcome::Status::TimedOut, stop.message = run.message;
  else if (run.status == S::Failed)
    stop.message = run.message;
  else
    return std::nullopt;
  return stop;
}

}  // namespace

// At least one part, so splitSweep always has a part to fill.
BatchEvaluator::BatchEvaluator(std::string engine, int parts, double z0)
    : engine_(std::move(engine)), parts_(std::max(1, parts)), z0_(z0) {}

// A candidate waiting for the engine: where its answer goes, its cache key, its cards and sweep,
// and its part decks.
struct BatchEvaluator::Pending {
  // The index of the deck in the batch, and so of its slot in answers.
  std::size_t at = 0;
  std::string key;
  std::vector<DeckCard> cards;
  Sweep sweep;
  EngineJob job;
};

PatternCuts BatchEvaluator::cutsOf(const std::vector<DeckCard>& cards) const {
  // A set cuts_ overrides the cuts worked from the deck's own front azimuth.
  return cuts_ ? *cuts_ : deckCuts(cards, frontAzimuth(cards));
}

Evaluation BatchEvaluator::evaluationOf(const std::vector<DeckCard>& cards, const Sweep& sweep,
                                        const EngineRun& run) const {
  using S = EngineRun::Status;
  Evaluation e;
  if (run.status == S::Done) {
    std::vector<FrequencyResult> results;
    for (const std::string& o : run.outputs)
      for (FrequencyResult& r : readEngineOutput(o)) results.push_back(std::move(r));
    const PatternCuts cuts = cutsOf(cards);
    const FigureSetting setting{overGround(cards), cuts.cutElevation, cuts.frontAzimuth};
    // Solved only when every frequency of the sweep came back; rows and unsound are still filled
    // for what did come back, one entry each per result, so unsound[i] belongs to rows[i].
    e.solved = results.size() == static_cast<std::size_t>(sweep.count);
    // The engine prints a frequency to five figures; a listed one is known exactly.
    if (e.solved && !sweep.listed.empty())
      for (std::size_t i = 0; i < results.size(); ++i) results[i].mhz = sweep.listed[i];
    for (const FrequencyResult& r : results) {
      if (!r.haveImpedance || r.pattern.empty()) e.solved = false;
      e.rows.push_back(beamFigures(r, z0_, cuts.frontAzimuth));
      e.unsound.push_back(unsoundFigures(r, e.rows.back(), setting, cards));
    }
    if (e.solved)
      e.summary = summarise(e.rows);
    else
      e.failure = "nec2c answered " + std::to_string(results.size()) + " of " +
                  std::to_string(sweep.count) + " frequencies";
  } else {
    // A timeout that reaches here is one stopAt let through as the candidate's own.
    e.failure = run.status == S::TimedOut ? "nec2c took too long"
                                          : "nec2c refused the deck:\n" + run.message;
  }
  return e;
}

BatchOutcome BatchEvaluator::evaluate(const std::vector<std::string>& decks,
                                      const std::optional<Sweep>& sweep,
                                      std::optional<Clock::time_point> deadline) {
  return evaluate(decks, std::vector<std::optional<Sweep>>(decks.size(), sweep), deadline);
}

BatchOutcome BatchEvaluator::evaluate(const std::vector<std::string>& decks,
                                      const std::vector<std::optional<Sweep>>& sweeps,
                                      std::optional<Clock::time_point> deadline) {
  BatchOutcome out;
  std::vector<Pending> pending;
  std::vector<std::optional<Evaluation>> answers(decks.size());
  // Maps a key to its index in pending.
  std::map<std::string, std::size_t> firstOf;  // a deck twice in one batch is solved once
  std::vector<std::pair<std::size_t, std::size_t>> repeats;  // (at, the pending one it repeats)
  for (std::size_t i = 0; i < decks.size(); ++i) {
    Pending c;
    c.at = i;
    c.cards = readDeck(decks[i]);
    const std::optional<Sweep>& sweep = sweeps.at(i);
    const std::optional<Sweep> own = readSweep(c.cards);
    // With no sweep given and no frequency card in the deck, the whole batch ends with this
    // message.
    if (!sweep && !own) {
      out.message = "the deck has no frequency card";
      return out;
    }
    c.sweep = sweep ? *sweep : *own;
    // The sweep is part of the key, so one deck over different sweeps is solved once per sweep.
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
    c.job = jobOf(c.cards, c.sweep, parts_, cutsOf(c.cards), limit_);
    firstOf.emplace(c.key, pending.size());
    pending.push_back(std::move(c));
  }
  // Here one candidate after the other through solve(), each deadline checked before it starts;
  // over an MPI job the whole batch at once.
  if (mpiWorkers() > 0) {
    if (auto stopped = solveTogether(pending, answers, deadline)) return *stopped;
  } else {
    for (const Pending& c : pending) {
      // The deadline is checked before each start; answers already cached with keep_ survive an
      // early return.
      if (deadline && *deadline <= Clock::now()) {
        out.status = BatchOutcome::Status::TimedOut;
        return out;
      }
      const auto started = Clock::now();
      Solved solved = solve(decks[c.at], c.cards, c.sweep, deadline);
      engineTime_ += Clock::now() - started;
      if (solved.status != BatchOutcome::Status::Done) {
        out.status = solved.status, out.signal = solved.signal, out.message = solved.message;
        // at is the index in decks, which the caller maps back to its own deck.
        out.at = c.at;
        return out;
      }
      ++solved_;
      if (keep_) cache_.emplace(c.key, solved.evaluation);
      answers[c.at] = std::move(solved.evaluation);
    }
  }
  // Repeats are filled only after every pending candidate has its answer.
  for (const auto& [at, of] : repeats) {
    ++cached_;
    answers[at] = answers[pending[of].at];
  }
  // Each slot is set by here: by the cache, the engine, or a repeat.
  for (std::optional<Evaluation>& a : answers) out.evaluations.push_back(std::move(*a));
  out.status = BatchOutcome::Status::Done;
  return out;
}

std::optional<BatchOutcome> BatchEvaluator::solveTogether(
    const std::vector<Pending>& pending, std::vector<std::optional<Evaluation>>& answers,
    std::optional<Clock::time_point> deadline) {
  BatchOutcome out;
  std::vector<EngineJob> jobs;
  for (const Pending& c : pending) {
    // A copy, so the stored job keeps its own limit while this run's is cut to the deadline.
    EngineJob job = c.job;
    // One job already past the deadline stops the batch before any job runs.
    if (!withinDeadline(job, deadline)) {
      out.status = BatchOutcome::Status::TimedOut;
      return out;
    }
    jobs.push_back(std::move(job));
  }
  const auto started = Clock::now();
  const std::vector<EngineRun> runs = runEngineJobs(engine_, jobs);
  engineTime_ += Clock::now() - started;
  // runs is in the order of pending, so k names the candidate.
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const EngineRun& run = runs[k];
    if (const auto stop = stopAt(run, deadline, endAtTimeOut_)) {
      out.status = stop->status, out.signal = stop->signal, out.message = stop->message;
      out.at = pending[k].at;
      return out;
    }
    ++solved_;
    const Pending& c = pending[k];
    Evaluation e = evaluationOf(c.cards, c.sweep, run);
    if (keep_) cache_.emplace(c.key, e);
    answers[c.at] = std::move(e);
  }
  return std::nullopt;
}

Solved BatchEvaluator::solve(const std::string& /*deck*/, const std::vector<DeckCard>& cards,
                             const Sweep& s, std::optional<Clock::time_point> deadline) {
  Solved out;
  EngineJob job = jobOf(cards, s, parts_, cutsOf(cards), limit_);
  if (!withinDeadline(job, deadline)) {
    out.status = BatchOutcome::Status::TimedOut;
    return out;
  }
  const EngineRun run = runEngineJobs(engine_, {job}).front();
  if (auto stop = stopAt(run, deadline, endAtTimeOut_)) return std::move(*stop);
  out.status = BatchOutcome::Status::Done;
  out.evaluation = evaluationOf(cards, s, run);
  return out;
}

}  // namespace arven::nec
