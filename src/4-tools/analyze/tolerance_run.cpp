#include "analyze/tolerance_run.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/tolerance_statistics.hpp"
#include "console/printf_text.hpp"
#include "nec/band_judge.hpp"
#include "nec/batch_evaluator.hpp"

namespace arven::analyze {

namespace {

// The search for the largest tolerance: doubled while the yield holds, then halved between the
// last that held and the first that did not.
constexpr int kMostDoublings = 6;
constexpr int kBisections = 4;

// Builds judged together: wide enough to keep every engine process (and an MPI job's ranks)
// busy, few enough that what a batch holds does not grow with the number of trials.
constexpr std::size_t kBuildsAtOnce = 64;

std::string deckText(const std::vector<nec::DeckCard>& cards) {
  std::string out;
  for (const nec::DeckCard& c : cards) out += c.line + "\n";
  if (cards.empty() || cards.back().name != "EN") out += "EN\n";
  return out;
}

BuildFigures figuresOf(nec::JudgedBand&& j, bool keepRows) {
  BuildFigures b;
  b.solved = j.solved;
  b.failure = std::move(j.failure);
  while (!b.failure.empty() && b.failure.back() == '\n') b.failure.pop_back();
  for (char& c : b.failure)
    if (c == '\n') c = ' ';
  b.summary = j.summary;
  b.verdict = std::move(j.verdict);
  if (keepRows) b.rows = std::move(j.rows);
  return b;
}

// A build's cards, made when its batch is judged: only one batch's decks are held at a time.
using BuildCards = std::function<ErrorOr<std::vector<nec::DeckCard>>(std::size_t)>;

// The figures of each of count builds (build(i) its cards) judged on the band, in order; name(i)
// is what the report calls build i. A build whose moved deck cannot be made (an element cut to
// nothing) is not solved and says why. Only a trial's figures are kept, not its rows or its deck.
// The first build whose engine run takes longer than its limit ends the run, named; no further
// build is started.
ErrorOr<std::vector<BuildFigures>> solveBuilds(const ToleranceSetup& s, nec::BatchEvaluator& engine,
                                               std::size_t count, const BuildCards& build,
                                               const std::function<std::string(std::size_t)>& name,
                                               bool keepRows, ToleranceStop& stop) {
  std::vector<BuildFigures> out(count);
  const nec::Band band{s.sweep.frequency(0), s.sweep.frequency(s.sweep.count - 1)};
  for (std::size_t from = 0; from < count; from += kBuildsAtOnce) {
    const std::size_t to = std::min(count, from + kBuildsAtOnce);
    std::vector<std::string> decks;
    std::vector<std::size_t> whose;
    for (std::size_t i = from; i < to; ++i) {
      const ErrorOr<std::vector<nec::DeckCard>> cards = build(i);
      if (!cards) {
        out[i].failure = cards.error().message;
        continue;
      }
      decks.push_back(deckText(cards.value()));
      whose.push_back(i);
    }
    nec::JudgeOutcome judged = nec::judgeBands(engine, decks, band, s.limits);
    using Status = nec::BatchOutcome::Status;
    if (judged.status == Status::Interrupted) {
      stop.signal = judged.signal;
      return Error{stop.message = judged.message};
    }
    if (judged.status == Status::TimedOut) {
      const std::string who = judged.deck ? name(whose.at(*judged.deck)) : "a build";
      stop.message =
          who + ": nec2c took longer than " +
          (s.limit ? printfText("--timeout %g s", static_cast<double>(s.limit->count()) / 1000)
                   : std::string("its time limit")) +
          "; the run stops there, no further build was started";
      return Error{stop.message};
    }
    if (judged.status != Status::Done) return Error{stop.message = judged.message};
    for (std::size_t k = 0; k < whose.size(); ++k)
      out[whose[k]] = figuresOf(std::move(judged.bands[k]), keepRows);
  }
  return out;
}

ErrorOr<TrialSet> runSet(const ToleranceSetup& s, nec::BatchEvaluator& engine,
                         const std::vector<std::vector<double>>& draws, double tolerance,
                         double positionTolerance, ToleranceStop& stop) {
  TrialSet set;
  set.tolerance = tolerance, set.positionTolerance = positionTolerance;
  const std::size_t n = s.elements.cards.size();
  for (const std::vector<double>& u : draws) {
    Trial t;
    for (std::size_t k = 0; k < n; ++k) {
      t.lengthErrors.push_back(u[k] * tolerance);
      if (positionTolerance > 0) t.positionErrors.push_back(u[n + k] * positionTolerance);
    }
    set.trials.push_back(std::move(t));
  }
  const auto build = [&](std::size_t i) {
    return movedElements(s.cards, s.elements, set.trials[i].lengthErrors,
                         set.trials[i].positionErrors);
  };
  const auto name = [&](std::size_t i) {
    return printfText("trial %zu of %zu", i + 1, draws.size());
  };
  const std::vector<BuildFigures> figures =
      TRY(solveBuilds(s, engine, draws.size(), build, name, false, stop));
  for (std::size_t i = 0; i < figures.size(); ++i) {
    set.trials[i].figures = figures[i];
    if (figures[i].passed()) ++set.passed;
  }
  return set;
}

// The larger of the two changes, with its sign.
double largerChange(double up, double down) { return std::fabs(up) >= std::fabs(down) ? up : down; }

}  // namespace

double TrialSet::yield() const {
  return trials.empty() ? 0 : static_cast<double>(passed) / static_cast<double>(trials.size());
}

ErrorOr<ToleranceResult> runTolerance(const ToleranceSetup& s, ToleranceStop& stop) {
  ToleranceResult result;
  const std::size_t n = s.elements.cards.size();
  nec::BatchEvaluator engine(s.engine, s.parts, s.z0);
  engine.useCuts(s.cuts);
  if (s.limit) engine.limitEachRun(*s.limit);
  engine.endAtTimeOut(true);
  engine.keepAnswers(false);  // every build is solved once

  // The design as drawn and the one-at-a-time builds (element k long, then short) go to the
  // engine together.
  const auto build = [&](std::size_t i) -> ErrorOr<std::vector<nec::DeckCard>> {
    if (i == 0) return s.cards;
    std::vector<double> errors(n, 0.0);
    errors[(i - 1) / 2] = i % 2 ? s.tolerance : -s.tolerance;
    return movedElements(s.cards, s.elements, errors, {});
  };
  const std::size_t count = s.tolerance > 0 ? 1 + 2 * n : 1;
  const auto name = [&](std::size_t i) -> std::string {
    if (i == 0) return "the design as drawn";
    const std::size_t k = (i - 1) / 2;
    return printfText("element %zu (tag %d) cut %s", k + 1, s.elements.tags[k],
                      i % 2 ? "long" : "short");
  };
  const std::vector<BuildFigures> first =
      TRY(solveBuilds(s, engine, count, build, name, true, stop));
  result.nominal = first.front();
  if (!result.nominal.solved)
    return Error{"the design as drawn cannot be judged: " + result.nominal.failure};
  if (s.tolerance > 0) {
    for (std::size_t k = 0; k < n; ++k) {
      Sensitivity e;
      e.element = k;
      e.longer = first[1 + 2 * k], e.shorter = first[2 + 2 * k];
      if (e.longer.solved && e.shorter.solved) {
        const nec::BandSummary& o = result.nominal.summary;
        e.swrLongerPerUnit = (e.longer.summary.worstSwr - o.worstSwr) / s.tolerance;
        e.swrShorterPerUnit = (e.shorter.summary.worstSwr - o.worstSwr) / s.tolerance;
        e.swrPerUnit = largerChange(e.swrLongerPerUnit, e.swrShorterPerUnit);
        e.gainPerUnit = largerChange(e.longer.summary.minGain - o.minGain,
                                     e.shorter.summary.minGain - o.minGain) /
                        s.tolerance;
      }
      result.sensitivity.push_back(std::move(e));
    }
    std::stable_sort(result.sensitivity.begin(), result.sensitivity.end(),
                     [](const Sensitivity& a, const Sensitivity& b) {
                       const bool aSolved = a.longer.solved && a.shorter.solved;
                       const bool bSolved = b.longer.solved && b.shorter.solved;
                       if (aSolved != bSolved) return !aSolved;  // unbuildable first
                       if (std::fabs(a.swrPerUnit) != std::fabs(b.swrPerUnit))
                         return std::fabs(a.swrPerUnit) > std::fabs(b.swrPerUnit);
                       return std::fabs(a.gainPerUnit) > std::fabs(b.gainPerUnit);
                     });
  }

  // Every tolerance tried uses the same draws, scaled: the builds differ only by the tolerance.
  const auto draws = unitErrors(s.seed, s.trials, static_cast<int>(2 * n));
  const double ratio = s.tolerance > 0 ? s.positionTolerance / s.tolerance : 0;
  result.sets.push_back(TRY(runSet(s, engine, draws, s.tolerance, s.positionTolerance, stop)));
  if (!s.findYield) return result;

  auto holds = [&](const TrialSet& set) { return set.yield() >= *s.findYield - 1e-12; };
  if (!result.nominal.passed() || !(s.tolerance > 0)) {
    if (result.nominal.passed()) result.found = 0;
    return result;
  }
  std::optional<std::size_t> held, missed;
  (holds(result.sets[0]) ? held : missed) = 0;
  for (int i = 0; i < kMostDoublings && !missed; ++i) {
    const double t = result.sets[*held].tolerance * 2;
    result.sets.push_back(TRY(runSet(s, engine, draws, t, t * ratio, stop)));
    (holds(result.sets.back()) ? held : missed) = result.sets.size() - 1;
  }
  for (int i = 0; i < kMostDoublings + 4 && !held; ++i) {
    const double t = result.sets[*missed].tolerance / 2;
    result.sets.push_back(TRY(runSet(s, engine, draws, t, t * ratio, stop)));
    (holds(result.sets.back()) ? held : missed) = result.sets.size() - 1;
  }
  if (!held || !missed) {
    result.found = held;
    return result;
  }
  for (int i = 0; i < kBisections; ++i) {
    const double t = (result.sets[*held].tolerance + result.sets[*missed].tolerance) / 2;
    result.sets.push_back(TRY(runSet(s, engine, draws, t, t * ratio, stop)));
    (holds(result.sets.back()) ? held : missed) = result.sets.size() - 1;
  }
  result.found = held;
  return result;
}

}  // namespace arven::analyze
