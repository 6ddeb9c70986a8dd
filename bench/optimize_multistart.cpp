// The reference against which arven-optimize's search is measured: a random multi-start of the
// same budget. Random points of the same box (seeded), BOBYQA from each on the search sweep, the
// best few verified on the verification sweep; the best of those is the answer.
//   optimize_multistart ARVEN-OPTIMIZE-OPTIONS...   (--evaluations and --seed as there)
// Prints the answer's band-minimum gain on the verification sweep, whether it meets the limits,
// the evaluations used and the wall time.
#include <nlopt.hpp>

#include <chrono>
#include <cstdio>
#include <random>

#include "nec/engine_runner.hpp"
#include "optimize/optimize_options.hpp"
#include "optimize/search.hpp"
#include "optimize/sweeps.hpp"

namespace {

using namespace arven::optimize;

// State shared between main and the NLopt callback through its void pointer: calls counts every
// judged candidate, both search and verification, and limit is the cumulative cap for the current
// start.
struct Run {
  const Problem& problem;
  const SearchSpace& space;
  arven::nec::BatchEvaluator& evaluator;
  SearchSettings settings;
  arven::nec::Sweep sweep;
  std::vector<Tried> tried;
  int calls = 0, limit = 0;
};

// A candidate that is not calculable is still judged and counted, with a default evaluation. It
// returns null only when the batch does not finish. A fine judgement passes no sweep, so the deck
// keeps the frequencies that settings' step and count gave it.
const Tried* judgeOn(Run& r, const CandidateDesign& d, bool fine) {
  arven::nec::Evaluation e;
  if (d.calculable) {
    auto b = r.evaluator.evaluate({candidateDeck(d, r.settings)},
                                  fine ? std::nullopt : std::optional(r.sweep));
    if (b.status != arven::nec::BatchOutcome::Status::Done) return nullptr;
    e = b.evaluations.front();
  }
  ++r.calls;
  if (fine) {
    // It is overwritten by every verification, so callers must copy the result before the next
    // call.
    static Tried last;
    last = {d, e, judge(r.problem, d, e), r.calls, "verified"};
    return &last;
  }
  r.tried.push_back({d, e, judge(r.problem, d, e), r.calls, "multistart"});
  return &r.tried.back();
}

// It maximises the verdict score over the unit cube. Throwing forced_stop ends the current BOBYQA
// run once the budget is spent or the engine fails.
double objective(const std::vector<double>& x, std::vector<double>&, void* data) {
  Run& r = *static_cast<Run*>(data);
  if (r.calls >= r.limit) throw nlopt::forced_stop();
  const Tried* t =
      judgeOn(r, designOf(r.problem, r.space.candidate({x[0], x[1], x[2], x[3]})), false);
  if (!t) throw nlopt::forced_stop();
  return t->verdict.score;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parseOptions(argc, argv);
  if (!parsed || !parsed->options) return 2;
  const Options& o = *parsed->options;
  const auto space = SearchSpace::of(o.problem);
  const auto engine = arven::nec::findEngine();
  if (!space || !engine) return 2;
  const auto started = std::chrono::steady_clock::now();
  arven::nec::BatchEvaluator evaluator(*engine, o.parts > 0 ? o.parts : 2, o.problem.z0);
  const ExportSweep fine = verificationSweep(o.problem.f1, o.problem.fh);
  Run r{o.problem, *space, evaluator, {}, searchSweep(o.problem.f1, o.problem.fh), {}};
  r.settings.stepMHz = fine.step, r.settings.count = fine.count;
  r.settings.deckDescription = "Optimized by arven-optimize";
  // The limit check keeps search entries at or below evaluations − verified, so this never
  // reallocates and pointers into tried stay valid.
  r.tried.reserve(static_cast<std::size_t>(o.evaluations) + 8);
  // An eighth of the budget goes to verification. For example, 200 evaluations leave 25 verified
  // and 175 for the search.
  const int verified = std::max(1, o.evaluations / 8);
  const int starts = 5;
  std::mt19937 random(o.seed);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < starts; ++i) {
    // The cap is cumulative: 175 search evaluations over 5 starts give caps of 35, 70, 105, 140
    // and 175, so an early start's unused share passes to later ones.
    r.limit = (o.evaluations - verified) * (i + 1) / starts;
    std::vector<double> x = {unit(random), unit(random), unit(random), unit(random)};
    nlopt::opt stage(nlopt::LN_BOBYQA, 4);
    stage.set_lower_bounds(std::vector<double>(4, 0.0));
    stage.set_upper_bounds(std::vector<double>(4, 1.0));
    stage.set_max_objective(objective, &r);
    // The value is at least 1, because NLopt treats a limit of zero or less as no limit.
    stage.set_maxeval(std::max(1, r.limit - r.calls));
    stage.set_initial_step(0.08);
    stage.set_xtol_abs(1e-3);
    double value = 0;
    // Results are read from r.tried, so x, value and the stop exception are discarded.
    try {
      stage.optimize(x, value);
    } catch (const std::exception&) {
    }
  }
  const auto order = ranked(r.tried);
  Tried best;
  bool have = false;
  // Only the first verified entries in ranked order are judged again on the fine sweep.
  for (std::size_t i = 0; i < order.size() && i < static_cast<std::size_t>(verified); ++i) {
    const Tried* t = judgeOn(r, order[i]->design, true);
    if (t && (!have || better(t->verdict, t->evaluation, best.verdict, best.evaluation)))
      best = *t, have = true;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Exit code 4 means no verification finished.
  if (!have) return 4;
  std::printf(
      "multi-start: %d evaluations, %.0f s; gain min %.2f dBi, worst SWR %.2f, meets %s; "
      "%0.f elements, TAU %.4f, SIGMA %.4f, ZCHAR %.0f\n",
      r.calls, seconds, best.evaluation.summary.minGain, best.evaluation.summary.worstSwr,
      best.verdict.feasible ? "yes" : "no", double(best.design.design.N),
      double(best.design.design.TAU), double(best.design.design.SIGMA),
      double(best.design.design.ZCHAR));
  return 0;
}
