#include "analyze/tolerance_run.hpp"

#include <algorithm>
#include <cmath>

#include "common/tolerance_statistics.hpp"
#include "nec/engine_jobs.hpp"
#include "nec/engine_output.hpp"
#include "nec/sweep_parts.hpp"

namespace arven::analyze {

namespace {

// The search for the largest tolerance: doubled while the yield holds, then halved between the
// last that held and the first that did not.
constexpr int kMostDoublings = 6;
constexpr int kBisections = 4;

struct Stopped {};

BuildFigures figuresOf(const ToleranceSetup& s, const nec::EngineRun& run) {
  BuildFigures b;
  if (run.status != nec::EngineRun::Status::Done) {
    b.failure = run.status == nec::EngineRun::Status::TimedOut
                    ? "nec2c took too long"
                    : "nec2c refused the deck: " + run.message;
    while (!b.failure.empty() && b.failure.back() == '\n') b.failure.pop_back();
    return b;
  }
  std::vector<nec::FrequencyResult> results;
  for (const std::string& o : run.outputs)
    for (nec::FrequencyResult& r : nec::readEngineOutput(o)) results.push_back(std::move(r));
  if (results.size() != static_cast<std::size_t>(s.sweep.count)) {
    b.failure = "nec2c answered " + std::to_string(results.size()) + " of " +
                std::to_string(s.sweep.count) + " frequencies";
    return b;
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    nec::FrequencyResult& r = results[i];
    r.mhz = s.sweep.frequency(static_cast<int>(i));
    if (!r.haveImpedance || r.pattern.empty()) {
      b.failure = "nec2c gave no input impedance or pattern at " + std::to_string(r.mhz) + " MHz";
      b.rows.clear();
      return b;
    }
    b.rows.push_back(nec::beamFigures(r, s.z0, s.cuts.frontAzimuth));
  }
  b.solved = true;
  b.summary = nec::summarise(b.rows);
  b.verdict = nec::judgeBand(s.limits, b.rows);
  return b;
}

// The figures of each build (its cards), in order. A build whose moved deck cannot be made (an
// element cut to nothing) is not solved and says why.
ErrorOr<std::vector<BuildFigures>> solveBuilds(
    const ToleranceSetup& s, const std::vector<ErrorOr<std::vector<nec::DeckCard>>>& builds,
    ToleranceStop& stop) {
  const auto parts = nec::splitSweep(s.sweep.count, s.parts);
  std::vector<nec::EngineJob> jobs;
  std::vector<std::size_t> jobOf;
  std::vector<BuildFigures> out(builds.size());
  for (std::size_t i = 0; i < builds.size(); ++i) {
    if (!builds[i]) {
      out[i].failure = builds[i].error().message;
      continue;
    }
    nec::EngineJob job;
    for (const auto& [first, count] : parts)
      job.decks.push_back(nec::partDeck(builds[i].value(), s.sweep, first, count, s.cuts));
    job.limit = s.limit ? *s.limit : nec::engineGuardLimit(builds[i].value(), parts.front().second);
    jobs.push_back(std::move(job));
    jobOf.push_back(i);
  }
  const std::vector<nec::EngineRun> runs = nec::runEngineJobs(s.engine, jobs);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const nec::EngineRun& run = runs[k];
    if (run.status == nec::EngineRun::Status::Interrupted) {
      stop.signal = run.signal;
      stop.message = run.message;
      return Error{run.message};
    }
    if (run.status == nec::EngineRun::Status::Failed) {
      stop.message = run.message;
      return Error{run.message};
    }
    if (run.status == nec::EngineRun::Status::TimedOut) {
      stop.message = run.message;
      return Error{run.message};
    }
    out[jobOf[k]] = figuresOf(s, run);
  }
  if (runs.size() < jobs.size()) return Error{stop.message = "the engine runs ended early"};
  return out;
}

ErrorOr<TrialSet> runSet(const ToleranceSetup& s, const std::vector<std::vector<double>>& draws,
                         double tolerance, double positionTolerance, ToleranceStop& stop) {
  TrialSet set;
  set.tolerance = tolerance, set.positionTolerance = positionTolerance;
  const std::size_t n = s.elements.cards.size();
  std::vector<ErrorOr<std::vector<nec::DeckCard>>> builds;
  for (const std::vector<double>& u : draws) {
    Trial t;
    for (std::size_t k = 0; k < n; ++k) {
      t.lengthErrors.push_back(u[k] * tolerance);
      if (positionTolerance > 0) t.positionErrors.push_back(u[n + k] * positionTolerance);
    }
    builds.push_back(movedElements(s.cards, s.elements, t.lengthErrors, t.positionErrors));
    set.trials.push_back(std::move(t));
  }
  const std::vector<BuildFigures> figures = TRY(solveBuilds(s, builds, stop));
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

  // The design as drawn and the one-at-a-time builds go to the engine in one batch.
  std::vector<ErrorOr<std::vector<nec::DeckCard>>> builds;
  builds.push_back(s.cards);
  if (s.tolerance > 0)
    for (std::size_t k = 0; k < n; ++k)
      for (double sign : {1.0, -1.0}) {
        std::vector<double> errors(n, 0.0);
        errors[k] = sign * s.tolerance;
        builds.push_back(movedElements(s.cards, s.elements, errors, {}));
      }
  const std::vector<BuildFigures> first = TRY(solveBuilds(s, builds, stop));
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
        e.swrPerUnit = largerChange(e.longer.summary.worstSwr - o.worstSwr,
                                    e.shorter.summary.worstSwr - o.worstSwr) /
                       s.tolerance;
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
  result.sets.push_back(TRY(runSet(s, draws, s.tolerance, s.positionTolerance, stop)));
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
    result.sets.push_back(TRY(runSet(s, draws, t, t * ratio, stop)));
    (holds(result.sets.back()) ? held : missed) = result.sets.size() - 1;
  }
  for (int i = 0; i < kMostDoublings + 4 && !held; ++i) {
    const double t = result.sets[*missed].tolerance / 2;
    result.sets.push_back(TRY(runSet(s, draws, t, t * ratio, stop)));
    (holds(result.sets.back()) ? held : missed) = result.sets.size() - 1;
  }
  if (!held || !missed) {
    result.found = held;
    return result;
  }
  for (int i = 0; i < kBisections; ++i) {
    const double t = (result.sets[*held].tolerance + result.sets[*missed].tolerance) / 2;
    result.sets.push_back(TRY(runSet(s, draws, t, t * ratio, stop)));
    (holds(result.sets.back()) ? held : missed) = result.sets.size() - 1;
  }
  result.found = held;
  return result;
}

}  // namespace arven::analyze
