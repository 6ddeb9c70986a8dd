#include "optimize/search.hpp"

#include <algorithm>
#include <cmath>

#include "export/nec_deck.hpp"
#include "nec/band_judge.hpp"
#include "optimize/search_context.hpp"
#include "optimize/stop_signals.hpp"
#include "optimize/sweeps.hpp"

namespace arven::optimize {

using detail::Context;

namespace {

void report(Context& c) {
  SearchProgress p;
  p.evaluations = c.calls;
  p.budget = c.settings.evaluations;
  p.best = c.outcome.bestSoFar();
  if (c.progress) c.progress(p);
}

bool sameDesign(const Tried& t, const CandidateDesign& d) {
  return t.design.design == d.design && t.design.candidate == d.candidate;
}

// The evaluations left of the budget, as a share: wide arithmetic, so a large budget does not
// overflow.
int share(long long left, long long numerator, long long denominator) {
  return static_cast<int>(std::max(0LL, left) * numerator / denominator);
}

double exploringObjective(const std::vector<double>& x, std::vector<double>& /*gradient*/,
                          void* data) {
  Context& c = *static_cast<Context*>(data);
  if (c.calls >= c.limit) throw nlopt::forced_stop();
  const Tried* t = detail::judgeAt(c, x);
  if (!t) throw nlopt::forced_stop();
  return t->verdict.score;
}

// ARVEN's own design for every other element count (by count and boom, the feeder found for
// z0), judged in one batch: the textbook design for the largest count often misses a limit
// that a smaller count on the same boom holds, and the global stage alone may not reach it.
bool judgeOtherCounts(Context& c, const CandidateDesign& start, std::optional<std::size_t>& best) {
  const int extras = std::min(c.settings.tuning.otherCounts, (c.limit - 1) / 4);
  std::vector<CandidateDesign> others;
  for (const int n : otherCounts(c.problem, static_cast<int>(start.design.N), extras))
    others.push_back(designByCount(c.problem, n));
  if (others.empty()) return true;
  std::vector<std::size_t> judged;
  c.stage = "ARVEN's design for other counts";
  if (!detail::judgeBatch(c, others, judged)) return false;
  c.outcome.stages.push_back(
      {StageEnd::Kind::Exploring, c.stage, static_cast<int>(others.size()), {}, {}});
  const std::vector<Tried>& t = c.outcome.tried;
  for (const std::size_t i : judged)
    if (i != 0 &&
        (!best || better(t[i].verdict, t[i].evaluation, t[*best].verdict, t[*best].evaluation)))
      best = i;
  return true;
}

// Exploring on the search sweep; false when the search was stopped.
bool explore(Context& c, const CandidateDesign& start) {
  c.stage = "ARVEN's own design";
  if (!detail::judgeOne(c, start)) return false;
  c.outcome.stages.push_back({StageEnd::Kind::Exploring, c.stage, 1, {}, {}});
  std::optional<std::size_t> bestOther;
  if (!judgeOtherCounts(c, start, bestOther)) return false;

  // Global: DIRECT-L divides the box systematically and needs no population to begin with; its
  // tie-breaks draw on NLopt's generator, seeded here, so a run repeats exactly.
  const SearchTuning& tuning = c.settings.tuning;
  std::vector<double> x(kBoxDimension, 0.5);
  if (const int global =
          share(c.limit - c.calls, tuning.globalShareNumerator, tuning.globalShareDenominator);
      global > 0) {
    nlopt::srand(c.settings.seed);
    nlopt::opt stage(nlopt::GN_DIRECT_L_RAND, kBoxDimension);
    stage.set_maxeval(global);
    if (!detail::runStage(stage, StageEnd::Kind::Exploring, "DIRECT-L", c, x, exploringObjective))
      return false;
  }

  // Local: BOBYQA, a quadratic model of the score built from few candidates, from the best
  // design so far, from the best of the other counts and from ARVEN's own design (the textbook
  // design often has the gain and misses a limit narrowly), the evaluations left shared.
  const std::vector<const Tried*> order = ranked(c.outcome.tried);
  std::vector<const Tried*> from = {order.front()};
  if (bestOther) from.push_back(&c.outcome.tried[*bestOther]);
  from.push_back(&c.outcome.tried.front());
  std::vector<detail::LocalStart> starts;
  for (const Tried* t : from) {
    const detail::LocalStart s = detail::localStart(c.space.point(t->design.candidate), tuning);
    // Two starts BOBYQA would begin from the same point walk the same path.
    if (std::none_of(starts.begin(), starts.end(),
                     [&](const detail::LocalStart& o) { return o.x == s.x; }))
      starts.push_back(s);
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const int each = share(c.limit - c.calls, 1, static_cast<long long>(starts.size() - i));
    if (each <= 0) break;
    x.assign(starts[i].x.begin(), starts[i].x.end());
    nlopt::opt stage(nlopt::LN_BOBYQA, kBoxDimension);
    stage.set_maxeval(each);
    stage.set_initial_step(std::vector<double>(starts[i].step.begin(), starts[i].step.end()));
    stage.set_xtol_abs(tuning.localTolerance);
    if (!detail::runStage(stage, StageEnd::Kind::Exploring, "BOBYQA", c, x, exploringObjective))
      return false;
  }
  return true;
}

}  // namespace

namespace detail {

// Where BOBYQA starts from a point, and its first step along each value. BOBYQA moves a start
// that lies closer to a bound than its first step to that step's distance from the bound: from
// ARVEN's own design, which sits near the box's corner (the most elements, the longest boom),
// that is a design with an element less and another SWR. So the step along that value is cut
// to the distance instead.
LocalStart localStart(const Point& p, const SearchTuning& t) {
  LocalStart s{p, {}};
  for (std::size_t i = 0; i < p.size(); ++i) {
    s.step[i] = t.localStep;
    const double room = std::min(p[i], 1 - p[i]);
    if (room >= t.localStep) continue;
    if (room < t.onBound)
      s.x[i] = p[i] < 0.5 ? 0 : 1;
    else
      s.step[i] = room;
  }
  return s;
}

nec::Band judgedBand(const Problem& p) { return {double(p.f1), double(p.fh)}; }

nec::Evaluation evaluationOf(nec::JudgedBand&& j) {
  nec::Evaluation e;
  e.solved = j.solved;
  e.failure = std::move(j.failure);
  e.rows = std::move(j.rows);
  e.summary = j.summary;
  return e;
}

bool judgeBatch(Context& c, const std::vector<CandidateDesign>& designs,
                std::vector<std::size_t>& out) {
  if (const int s = stopSignal()) {
    c.outcome.stop = SearchOutcome::Stop::Interrupted, c.outcome.signal = s;
    return false;
  }
  std::vector<std::string> decks;
  for (const CandidateDesign& d : designs)
    if (d.calculable) decks.push_back(candidateDeck(d, c.settings));
  std::vector<nec::Evaluation> evaluations;
  if (!decks.empty()) {
    const auto deadline = c.timed ? c.settings.deadline : std::nullopt;
    nec::BatchOutcome b;
    if (c.fine) {
      // On the band: the band judge finds each design's worst frequencies.
      nec::JudgeOutcome j =
          nec::judgeBands(c.evaluator, decks, judgedBand(c.problem),
                          {c.problem.maxSwr, c.problem.minFrontToBack}, c.settings.judge, deadline);
      b.status = j.status, b.signal = j.signal, b.message = j.message;
      for (nec::JudgedBand& band : j.bands) b.evaluations.push_back(evaluationOf(std::move(band)));
    } else {
      b = c.evaluator.evaluate(decks, std::optional(c.sweep), deadline);
    }
    switch (b.status) {
      case nec::BatchOutcome::Status::Done:
        evaluations = std::move(b.evaluations);
        break;
      case nec::BatchOutcome::Status::TimedOut:
        c.outcome.stop = SearchOutcome::Stop::TimedOut;
        return false;
      case nec::BatchOutcome::Status::Interrupted:
        noteStopSignal(b.signal);
        c.outcome.stop = SearchOutcome::Stop::Interrupted, c.outcome.signal = b.signal;
        return false;
      case nec::BatchOutcome::Status::Failed:
        c.outcome.stop = SearchOutcome::Stop::Failed, c.outcome.message = b.message;
        return false;
    }
  }
  std::vector<Tried>& list = c.fine ? c.outcome.fine : c.outcome.tried;
  out.clear();
  std::size_t next = 0;
  for (const CandidateDesign& d : designs) {
    nec::Evaluation e = d.calculable ? std::move(evaluations[next++]) : nec::Evaluation{};
    ++c.calls, ++c.stageCalls;
    // Each design once in the list (the cache answers a repeat without the engine).
    const auto same =
        std::find_if(list.begin(), list.end(), [&](const Tried& t) { return sameDesign(t, d); });
    const auto index = static_cast<std::size_t>(same - list.begin());
    if (same == list.end()) {
      const Verdict v = judge(c.problem, d, e);
      list.push_back({d, std::move(e), v, c.calls, c.stage});
      // A design explored before is said to be found when it was explored.
      if (c.fine)
        for (const Tried& t : c.outcome.tried)
          if (sameDesign(t, d)) list.back().at = t.at, list.back().stage = t.stage;
    }
    out.push_back(index);
    report(c);
  }
  return true;
}

const Tried* judgeAt(Context& c, const std::vector<double>& x) {
  Point at{};
  std::copy_n(x.begin(), kBoxDimension, at.begin());
  try {
    return judgeOne(c, designOf(c.problem, c.space.candidate(at)));
  } catch (const std::exception& e) {
    // NLopt would turn it into a bare failure code: its text is kept for the report.
    c.error = e.what();
    return nullptr;
  }
}

const Tried* judgeOne(Context& c, const CandidateDesign& d) {
  std::vector<std::size_t> i;
  if (!judgeBatch(c, {d}, i)) return nullptr;
  return &(c.fine ? c.outcome.fine : c.outcome.tried)[i.front()];
}

bool runStage(nlopt::opt& stage, StageEnd::Kind kind, const std::string& name, Context& c,
              std::vector<double>& x, nlopt::vfunc objective) {
  stage.set_lower_bounds(std::vector<double>(kBoxDimension, 0.0));
  stage.set_upper_bounds(std::vector<double>(kBoxDimension, 1.0));
  stage.set_max_objective(objective, &c);
  c.stageCalls = 0;
  c.stage = name;
  c.error.clear();
  StageEnd end;
  end.kind = kind, end.name = name;
  double value = 0;
  try {
    stage.optimize(x, value);
  } catch (const nlopt::forced_stop&) {
    // The budget, a stop signal or an error of the objective (c.error).
  } catch (const std::exception& e) {
    // A stage that gives up (round-off, a failed model step) leaves its points judged.
    end.error = e.what();
  }
  end.nloptResult = static_cast<int>(stage.last_optimize_result());
  // Stopped by the objective only because the budget ran out: it used its evaluations.
  if (*end.nloptResult == nlopt::FORCED_STOP && c.error.empty() &&
      c.outcome.stop == SearchOutcome::Stop::Finished)
    end.nloptResult = nlopt::MAXEVAL_REACHED;
  end.evaluations = c.stageCalls;
  if (!c.error.empty()) end.error = c.error;
  c.outcome.stages.push_back(end);
  return c.outcome.stop == SearchOutcome::Stop::Finished;
}

}  // namespace detail

Budget splitBudget(int evaluations, const SearchTuning& t) {
  Budget b;
  const int onFine = std::max(0, evaluations) / t.onBandShareDenominator;
  b.judging = onFine / t.judgingShareDenominator;
  b.polishing = onFine - b.judging;
  b.exploring = std::max(0, evaluations) - onFine;
  return b;
}

const Tried* SearchOutcome::result() const {
  if (fine.empty()) return nullptr;
  return ranked(fine).front();
}

const Tried* SearchOutcome::bestSoFar() const {
  if (!fine.empty()) return result();
  return tried.empty() ? nullptr : ranked(tried).front();
}

std::string candidateDeck(const CandidateDesign& d, const SearchSettings& s) {
  return necDeck(d.design,
                 exportAnswers(d.candidate, d.design.F1, s.stepMHz, s.count, s.deckDescription));
}

SearchOutcome search(const Problem& p, const SearchSpace& space, const CandidateDesign& start,
                     nec::BatchEvaluator& evaluator, const SearchSettings& settings,
                     const std::function<void(const SearchProgress&)>& progress) {
  SearchOutcome outcome;
  Context c{p, space, evaluator, settings, progress, searchSweep(p.f1, p.fh), outcome};
  const Budget budget = splitBudget(settings.evaluations, settings.tuning);
  c.limit = std::max(1, budget.exploring);
  const bool explored = explore(c, start);
  // A time limit ends the exploring, not the verification of what it found.
  if (!explored && (outcome.stop != SearchOutcome::Stop::TimedOut || outcome.tried.empty()))
    return outcome;
  if (!detail::judgeOnFineSweep(c, explored ? budget.judging : 0)) return outcome;
  if (explored) {
    // The polish keeps its share however many designs had to be judged before it.
    const int left = settings.evaluations - c.calls;
    detail::polish(c, std::max(left, budget.polishing));
  }
  return outcome;
}

std::string nloptResultText(int code) {
  switch (code) {
    case nlopt::SUCCESS:
      return "succeeded";
    case nlopt::STOPVAL_REACHED:
      return "reached its stop value";
    case nlopt::FTOL_REACHED:
      return "converged (the score settled)";
    case nlopt::XTOL_REACHED:
      return "converged (the step became small)";
    case nlopt::MAXEVAL_REACHED:
      return "used its evaluations";
    case nlopt::MAXTIME_REACHED:
      return "used its time";
    case nlopt::FAILURE:
      return "failed";
    case nlopt::INVALID_ARGS:
      return "was given invalid arguments";
    case nlopt::OUT_OF_MEMORY:
      return "ran out of memory";
    case nlopt::ROUNDOFF_LIMITED:
      return "was stopped by round-off";
    case nlopt::FORCED_STOP:
      return "was stopped";
    default:
      return "ended with NLopt result " + std::to_string(code);
  }
}

std::vector<const Tried*> ranked(const std::vector<Tried>& tried) {
  std::vector<const Tried*> out;
  for (const Tried& t : tried) out.push_back(&t);
  std::stable_sort(out.begin(), out.end(), [](const Tried* a, const Tried* b) {
    return better(a->verdict, a->evaluation, b->verdict, b->evaluation);
  });
  return out;
}

std::vector<int> otherCounts(const Problem& p, int startCount, int most) {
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

}  // namespace arven::optimize
