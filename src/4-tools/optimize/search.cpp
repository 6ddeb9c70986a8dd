#include "optimize/search.hpp"

#include <nlopt.hpp>

#include <algorithm>
#include <cmath>

#include "export/nec_deck.hpp"
#include "optimize/stop_signals.hpp"
#include "optimize/sweeps.hpp"

namespace arven::optimize {

namespace {

// ARVEN's designs for other element counts judged besides its own, at most.
constexpr int kOtherCounts = 10;

// What the objective needs, and what it leaves behind when it stops the search.
struct Context {
  const Problem& problem;
  const SearchSpace& space;
  BatchEvaluator& evaluator;
  const SearchSettings& settings;
  const std::function<void(const SearchProgress&)>& progress;
  analyze::Sweep sweep;
  SearchOutcome& outcome;
  int calls = 0;
  std::size_t best = 0;  // index in outcome.tried
};

void report(Context& c) {
  SearchProgress p;
  p.evaluations = c.calls;
  p.budget = c.settings.evaluations;
  if (!c.outcome.tried.empty()) p.best = &c.outcome.tried[c.best];
  if (c.progress) c.progress(p);
}

// Judges a batch of candidates in one call of the evaluator; `out` receives each one's index in
// outcome.tried. False when the search must stop (time, signal, engine failure).
bool judgeBatch(Context& c, const std::vector<CandidateDesign>& designs,
                std::vector<std::size_t>& out) {
  if (const int s = stopSignal()) {
    c.outcome.stop = SearchOutcome::Stop::Interrupted, c.outcome.signal = s;
    return false;
  }
  std::vector<std::string> decks;
  for (const CandidateDesign& d : designs)
    if (d.calculable) decks.push_back(candidateDeck(d, c.settings));
  std::vector<Evaluation> evaluations;
  if (!decks.empty()) {
    BatchOutcome b = c.evaluator.evaluate(decks, c.sweep, c.settings.deadline);
    switch (b.status) {
      case BatchOutcome::Status::Done:
        evaluations = std::move(b.evaluations);
        break;
      case BatchOutcome::Status::TimedOut:
        c.outcome.stop = SearchOutcome::Stop::TimedOut;
        return false;
      case BatchOutcome::Status::Interrupted:
        noteStopSignal(b.signal);
        c.outcome.stop = SearchOutcome::Stop::Interrupted, c.outcome.signal = b.signal;
        return false;
      case BatchOutcome::Status::Failed:
        c.outcome.stop = SearchOutcome::Stop::Failed, c.outcome.message = b.message;
        return false;
    }
  }
  out.clear();
  std::size_t next = 0;
  for (const CandidateDesign& d : designs) {
    const Evaluation e = d.calculable ? evaluations[next++] : Evaluation{};
    ++c.calls;
    // Each design once in the list (the cache answers a repeat without the engine).
    const auto same =
        std::find_if(c.outcome.tried.begin(), c.outcome.tried.end(), [&](const Tried& t) {
          return t.design.design == d.design && t.design.candidate == d.candidate;
        });
    if (same != c.outcome.tried.end()) {
      out.push_back(static_cast<std::size_t>(same - c.outcome.tried.begin()));
      report(c);
      continue;
    }
    const Verdict v = judge(c.problem, d, e);
    c.outcome.tried.push_back({d, e, v});
    const std::size_t i = c.outcome.tried.size() - 1;
    const Tried& best = c.outcome.tried[c.best];
    if (i == 0 || better(v, e, best.verdict, best.evaluation)) c.best = i;
    out.push_back(i);
    report(c);
  }
  return true;
}

// Judges one candidate; false when the search must stop.
bool judgeOne(Context& c, const CandidateDesign& d, Tried*& out) {
  std::vector<std::size_t> i;
  if (!judgeBatch(c, {d}, i)) return false;
  out = &c.outcome.tried[i.front()];
  return true;
}

// The element counts from the fewest ARVEN allows up to the limit (or the start's count), at
// most `most` of them, spread evenly, the start's own count left out (it is judged already).
std::vector<int> otherCounts(const Problem& p, const CandidateDesign& start, int most) {
  const int startCount = static_cast<int>(start.design.N);
  const int top = std::min(kMostElements, p.maxElements.value_or(startCount));
  std::vector<int> all;
  for (int n = kFewestElements; n <= top; ++n)
    if (n != startCount) all.push_back(n);
  if (most <= 0) return {};
  if (static_cast<int>(all.size()) <= most) return all;
  std::vector<int> out;
  for (int k = 0; k < most; ++k) {
    const auto at = most == 1 ? all.size() - 1
                              : static_cast<std::size_t>(std::lround(
                                    double(k) * double(all.size() - 1) / double(most - 1)));
    out.push_back(all[at]);
  }
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

double objective(const std::vector<double>& x, std::vector<double>& /*gradient*/, void* data) {
  Context& c = *static_cast<Context*>(data);
  if (c.calls >= c.settings.evaluations) throw nlopt::forced_stop();
  const Point point{x[0], x[1], x[2], x[3]};
  const CandidateDesign d = designOf(c.problem, c.space.candidate(point));
  Tried* t = nullptr;
  if (!judgeOne(c, d, t)) throw nlopt::forced_stop();
  return t->verdict.score;
}

// Runs one stage; false when the search was stopped.
bool runStage(nlopt::opt& stage, Context& c, std::vector<double>& x) {
  stage.set_lower_bounds(std::vector<double>(4, 0.0));
  stage.set_upper_bounds(std::vector<double>(4, 1.0));
  stage.set_max_objective(objective, &c);
  double value = 0;
  try {
    stage.optimize(x, value);
  } catch (const nlopt::forced_stop&) {
  } catch (const std::exception&) {
    // A stage that gives up (round-off, a failed model step) leaves its points judged.
  }
  return c.outcome.stop == SearchOutcome::Stop::Finished;
}

}  // namespace

std::string candidateDeck(const CandidateDesign& d, const SearchSettings& s) {
  return necDeck(d.design,
                 exportAnswers(d.candidate, d.design.F1, s.stepMHz, s.count, s.deckDescription));
}

SearchOutcome search(const Problem& p, const SearchSpace& space, const CandidateDesign& start,
                     BatchEvaluator& evaluator, const SearchSettings& settings,
                     const std::function<void(const SearchProgress&)>& progress) {
  SearchOutcome outcome;
  Context c{p, space, evaluator, settings, progress, searchSweep(p.f1, p.fh), outcome};
  Tried* first = nullptr;
  if (!judgeOne(c, start, first)) return outcome;

  // ARVEN's own design for every other element count (by count and boom, the feeder found for
  // z0), judged in one batch: the textbook design for the largest count often misses a limit
  // that a smaller count on the same boom holds, and the global stage alone may not reach it.
  const int extras = std::min(kOtherCounts, (settings.evaluations - 1) / 4);
  std::vector<CandidateDesign> others;
  for (const int n : otherCounts(p, start, extras)) others.push_back(designByCount(p, n));
  std::optional<std::size_t> bestOther;
  if (!others.empty()) {
    std::vector<std::size_t> judged;
    if (!judgeBatch(c, others, judged)) return outcome;
    for (const std::size_t i : judged)
      if (i != 0 && (!bestOther || better(outcome.tried[i].verdict, outcome.tried[i].evaluation,
                                          outcome.tried[*bestOther].verdict,
                                          outcome.tried[*bestOther].evaluation)))
        bestOther = i;
  }

  // Global: DIRECT-L divides the box systematically and needs no population to begin with; its
  // tie-breaks draw on NLopt's generator, seeded here, so a run repeats exactly.
  const int global = std::max(0, (settings.evaluations - c.calls) * 2 / 5);
  std::vector<double> x(4, 0.5);
  if (global > 0) {
    nlopt::srand(settings.seed);
    nlopt::opt stage(nlopt::GN_DIRECT_L_RAND, 4);
    stage.set_maxeval(global);
    if (!runStage(stage, c, x)) return outcome;
  }

  // Local: BOBYQA, a quadratic model of the score built from few candidates, from the best
  // design so far, from the best of the other counts and from ARVEN's own design (the textbook
  // design often has the gain and misses a limit narrowly), the evaluations left shared.
  std::vector<std::size_t> from = {c.best};
  if (bestOther) from.push_back(*bestOther);
  from.push_back(0);
  std::vector<Point> starts;
  for (std::size_t k = 0; k < from.size(); ++k)
    if (std::find(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(k), from[k]) ==
        from.begin() + static_cast<std::ptrdiff_t>(k))
      starts.push_back(space.point(outcome.tried[from[k]].design.candidate));
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const int left = settings.evaluations - c.calls;
    const int share = left / static_cast<int>(starts.size() - i);
    if (share <= 0) break;
    x.assign(starts[i].begin(), starts[i].end());
    nlopt::opt stage(nlopt::LN_BOBYQA, 4);
    stage.set_maxeval(share);
    stage.set_initial_step(0.08);
    stage.set_xtol_abs(1e-3);
    if (!runStage(stage, c, x)) return outcome;
  }
  return outcome;
}

std::vector<const Tried*> ranked(const std::vector<Tried>& tried) {
  std::vector<const Tried*> out;
  for (const Tried& t : tried) out.push_back(&t);
  std::stable_sort(out.begin(), out.end(), [](const Tried* a, const Tried* b) {
    return better(a->verdict, a->evaluation, b->verdict, b->evaluation);
  });
  return out;
}

}  // namespace arven::optimize
