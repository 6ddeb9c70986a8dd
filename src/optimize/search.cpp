#include "optimize/search.hpp"

#include <nlopt.hpp>

#include <algorithm>

#include "export/nec_deck.hpp"
#include "optimize/stop_signals.hpp"
#include "optimize/sweeps.hpp"

namespace arven::optimize {

namespace {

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

// Judges one candidate; false when the search must stop (time, signal, engine failure).
bool judgeOne(Context& c, const CandidateDesign& d, Tried*& out) {
  if (const int s = stopSignal()) {
    c.outcome.stop = SearchOutcome::Stop::Interrupted, c.outcome.signal = s;
    return false;
  }
  Evaluation e;
  if (d.calculable) {
    const BatchOutcome b =
        c.evaluator.evaluate({candidateDeck(d, c.settings)}, c.sweep, c.settings.deadline);
    switch (b.status) {
      case BatchOutcome::Status::Done:
        e = b.evaluations.front();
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
  ++c.calls;
  const Verdict v = judge(c.problem, d, e);
  // Each design once in the list (the cache answers a repeat without the engine).
  for (Tried& t : c.outcome.tried)
    if (t.design.design == d.design && t.design.candidate == d.candidate) {
      out = &t;
      report(c);
      return true;
    }
  c.outcome.tried.push_back({d, e, v});
  const std::size_t i = c.outcome.tried.size() - 1;
  const Tried& best = c.outcome.tried[c.best];
  if (i == 0 || better(v, e, best.verdict, best.evaluation)) c.best = i;
  out = &c.outcome.tried[i];
  report(c);
  return true;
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

  // Global: DIRECT-L divides the box systematically and needs no population to begin with; its
  // tie-breaks draw on NLopt's generator, seeded here, so a run repeats exactly.
  const int global = std::max(0, (settings.evaluations - 1) * 2 / 5);
  std::vector<double> x(4, 0.5);
  if (global > 0) {
    nlopt::srand(settings.seed);
    nlopt::opt stage(nlopt::GN_DIRECT_L_RAND, 4);
    stage.set_maxeval(global);
    if (!runStage(stage, c, x)) return outcome;
  }

  // Local: BOBYQA, a quadratic model of the score built from few candidates, from the best
  // design so far and from ARVEN's own design (the textbook design often has the gain and misses
  // a limit narrowly), the evaluations left shared between them.
  std::vector<Point> starts = {space.point(outcome.tried[c.best].design.candidate)};
  if (c.best != 0) starts.push_back(space.point(start.candidate));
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
