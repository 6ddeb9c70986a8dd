/*
 * Evaluates NEC decks with the nec2c engine and remembers each result under its sweep and deck
 * text. evaluate takes the decks in order: it serves cache hits, checks the deadline before each
 * solve, and stops at the first status other than Done, keeping what it has gathered so far. solve
 * splits the sweep into part decks run by runEngine, reads every output and turns each frequency
 * into beam figures. The solved_, cached_ and engineTime_ counters keep growing across calls.
 */
#include "optimize/batch_evaluator.hpp"

#include <algorithm>
#include <sstream>

#include "analyze/engine_output.hpp"
#include "analyze/engine_runner.hpp"
#include "analyze/sweep_parts.hpp"

namespace arven::optimize {

namespace {

using Clock = std::chrono::steady_clock;

// Seventeen significant digits let doubles round-trip, so sweeps that differ at all get different
// keys.
std::string sweepKey(const analyze::Sweep& s) {
  std::ostringstream k;
  k.precision(17);
  k << s.multiply << ' ' << s.count << ' ' << s.start << ' ' << s.step;
  return k.str();
}

}  // namespace

// Parts are clamped to at least 1, so zero or a negative count still gives one part.
BatchEvaluator::BatchEvaluator(std::string engine, int parts, double z0)
    : engine_(std::move(engine)), parts_(std::max(1, parts)), z0_(z0) {}

BatchOutcome BatchEvaluator::evaluate(const std::vector<std::string>& decks,
                                      const std::optional<analyze::Sweep>& sweep,
                                      std::optional<Clock::time_point> deadline) {
  BatchOutcome out;
  for (const std::string& deck : decks) {
    const std::vector<analyze::DeckCard> cards = analyze::readDeck(deck);
    const std::optional<analyze::Sweep> own = analyze::readSweep(cards);
    // A sweep passed in overrides the deck's own frequency card. With neither, the whole batch
    // stops with a message and without setting Done.
    if (!sweep && !own) {
      out.message = "the deck has no frequency card";
      return out;
    }
    const analyze::Sweep& s = sweep ? *sweep : *own;
    // The key joins sweep and deck, so the same deck under another sweep is solved separately.
    const std::string key = sweepKey(s) + '\n' + deck;
    if (const auto hit = cache_.find(key); hit != cache_.end()) {
      ++cached_;
      out.evaluations.push_back(hit->second);
      continue;
    }
    // The deadline is only checked before an uncached solve, so cache hits are still served after
    // it has passed.
    if (deadline && *deadline <= Clock::now()) {
      out.status = BatchOutcome::Status::TimedOut;
      return out;
    }
    const auto started = Clock::now();
    Solved solved = solve(deck, cards, s, deadline);
    engineTime_ += Clock::now() - started;
    if (solved.status != BatchOutcome::Status::Done) {
      out.status = solved.status, out.signal = solved.signal, out.message = solved.message;
      return out;
    }
    ++solved_;
    cache_.emplace(key, solved.evaluation);
    out.evaluations.push_back(std::move(solved.evaluation));
  }
  out.status = BatchOutcome::Status::Done;
  return out;
}

Solved BatchEvaluator::solve(const std::string& /*deck*/,
                             const std::vector<analyze::DeckCard>& cards, const analyze::Sweep& s,
                             std::optional<Clock::time_point> deadline) {
  Solved out;
  std::vector<std::string> partDecks;
  const auto parts = analyze::splitSweep(s.count, parts_);
  for (const auto& [first, count] : parts)
    partDecks.push_back(analyze::partDeck(cards, s, first, count));
  // The guard limit is sized for the first part's frequency count, then cut down to the time left
  // before the deadline.
  auto limit = analyze::engineGuardLimit(cards, parts.front().second);
  if (deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
    if (left.count() <= 0) {
      out.status = BatchOutcome::Status::TimedOut;
      return out;
    }
    limit = std::min(limit, left);
  }
  const analyze::EngineRun run = analyze::runEngine(engine_, partDecks, limit);
  using S = analyze::EngineRun::Status;
  if (run.status == S::Interrupted) {
    out.status = BatchOutcome::Status::Interrupted, out.signal = run.signal;
    return out;
  }
  // An engine timeout counts as a batch timeout only once the overall deadline has also passed.
  // Otherwise the guard limit ran out, and the timeout is recorded below as this deck's failure.
  if (run.status == S::TimedOut && deadline && Clock::now() >= *deadline) {
    out.status = BatchOutcome::Status::TimedOut;
    return out;
  }
  // Returns without Done, so evaluate stops the batch with this message.
  if (run.status == S::Failed) {
    out.message = run.message;
    return out;
  }
  out.status = BatchOutcome::Status::Done;
  Evaluation& e = out.evaluation;
  // From here the status is Done, so evaluate caches a timeout or refusal as a failed evaluation
  // and does not run that deck again.
  if (run.status != S::Done) {
    e.failure = run.status == S::TimedOut ? "nec2c took too long"
                                          : "nec2c refused the deck:\n" + run.message;
    return out;
  }
  std::vector<analyze::FrequencyResult> results;
  for (const std::string& o : run.outputs)
    for (analyze::FrequencyResult& r : analyze::readEngineOutput(o))
      results.push_back(std::move(r));
  const double front = analyze::frontAzimuth(cards);
  // A deck is solved only when the result count equals s.count and every result has an impedance
  // and a pattern. Rows are still built for all results, and 3 results of 5 gives "nec2c answered
  // 3 of 5 frequencies".
  e.solved = results.size() == static_cast<std::size_t>(s.count);
  for (const analyze::FrequencyResult& r : results) {
    if (!r.haveImpedance || r.pattern.empty()) e.solved = false;
    e.rows.push_back(analyze::beamFigures(r, z0_, front));
  }
  if (e.solved)
    e.summary = analyze::summarise(e.rows);
  else
    e.failure = "nec2c answered " + std::to_string(results.size()) + " of " +
                std::to_string(s.count) + " frequencies";
  return out;
}

}  // namespace arven::optimize
