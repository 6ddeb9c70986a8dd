// The work on the verification sweep: judging the designs that could become the answer, and
// polishing the best of them where the limits are active.
#include <algorithm>
#include <cmath>
#include <limits>

#include "optimize/search_context.hpp"

namespace arven::optimize::detail {

namespace {

// The objective of a design without figures: far below any gain.
constexpr double kUnsolvedGain = -1000;
// An SWR counted as at most this (nec/band_verdict.hpp), so one frequency does not outweigh
// the band; a design without figures misses the SWR limit by as much.
constexpr double kWorstSwr = nec::kWorstCountedSwr;
// A design without figures misses the F/B limit by this, dB: more than any real shortfall.
constexpr double kUnsolvedFbShortfall = 100;

bool unlike(const Context& c, const Candidate& a, const Candidate& b) {
  const Point x = c.space.point(a), y = c.space.point(b);
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::abs(x[i] - y[i]) > c.settings.tuning.unlike) return true;
  return false;
}

double distance(const Point& x, const Point& y) {
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sum += (x[i] - y[i]) * (x[i] - y[i]);
  return std::sqrt(sum);
}

// A design judged on the verification sweep with its score on the search sweep, and where it
// lies in the box.
struct Judged {
  Point x;
  double loss = 0;  // the search sweep's score less the verification sweep's
};

std::vector<Judged> judgedOnBoth(const Context& c) {
  std::vector<Judged> out;
  for (const Tried& f : c.outcome.fine)
    for (const Tried& e : c.outcome.tried)
      if (e.design.candidate == f.design.candidate)
        out.push_back(
            {c.space.point(f.design.candidate), std::max(0.0, e.verdict.score - f.verdict.score)});
  return out;
}

// The score an explored design is expected to keep on the verification sweep: its search
// sweep's, less what the verification took off the nearest design judged on both sweeps (a
// narrow resonance the search sweep stepped over is shared by neighbours).
double expectedScore(const Context& c, const std::vector<Judged>& judged, const Tried& t) {
  const Point x = c.space.point(t.design.candidate);
  double nearest = std::numeric_limits<double>::infinity(), loss = 0;
  for (const Judged& j : judged)
    if (const double d = distance(x, j.x); d < nearest) nearest = d, loss = j.loss;
  return t.verdict.score - loss;
}

// The polish's point judged on the verification sweep, once for the objective and its
// constraints together (NLopt asks them at the same point one after the other).
const Tried* polished(Context& c, const std::vector<double>& x) {
  if (x == c.lastX) return &c.outcome.fine[c.lastIndex];
  if (c.calls >= c.limit) return nullptr;
  const Tried* t = judgeAt(c, x);
  if (!t) return nullptr;
  c.lastX = x;
  c.lastIndex = static_cast<std::size_t>(t - c.outcome.fine.data());
  return t;
}

double polishGain(const std::vector<double>& x, std::vector<double>& /*gradient*/, void* data) {
  Context& c = *static_cast<Context*>(data);
  const Tried* t = polished(c, x);
  if (!t) throw nlopt::forced_stop();
  return t->evaluation.solved && t->design.calculable ? t->evaluation.summary.minGain
                                                      : kUnsolvedGain;
}

// Constraints, at most 0 when met: the band's worst SWR against its limit, and the smallest F/B
// against its own.
double swrConstraint(const std::vector<double>& x, std::vector<double>& /*gradient*/, void* data) {
  Context& c = *static_cast<Context*>(data);
  const Tried* t = polished(c, x);
  if (!t) throw nlopt::forced_stop();
  if (!t->evaluation.solved) return kWorstSwr;
  return std::min(t->evaluation.summary.worstSwr, kWorstSwr) - c.problem.maxSwr;
}

double fbConstraint(const std::vector<double>& x, std::vector<double>& /*gradient*/, void* data) {
  Context& c = *static_cast<Context*>(data);
  const Tried* t = polished(c, x);
  if (!t) throw nlopt::forced_stop();
  if (!t->evaluation.solved) return kUnsolvedFbShortfall;
  return c.problem.minFrontToBack.value_or(0) - t->evaluation.summary.minFrontToBack;
}

// The design judged on the band with the most gain above the best one's that misses the limits
// narrowly: SWR within the tuning's nearSwr of its limit, F/B within its nearFb dB.
const Tried* nearMiss(const Context& c, const Tried& best) {
  const Tried* out = nullptr;
  for (const Tried& t : c.outcome.fine) {
    const nec::BandSummary& s = t.evaluation.summary;
    if (!t.evaluation.solved || t.verdict.feasible || s.minGain <= best.evaluation.summary.minGain)
      continue;
    if (!(s.worstSwr <= c.problem.maxSwr * c.settings.tuning.nearSwr)) continue;
    if (c.problem.minFrontToBack &&
        s.minFrontToBack < *c.problem.minFrontToBack - c.settings.tuning.nearFb)
      continue;
    if (!out || s.minGain > out->evaluation.summary.minGain) out = &t;
  }
  return out;
}

}  // namespace

bool judgeOnFineSweep(Context& c, int /*budget*/) {
  c.fine = true;
  c.stageCalls = 0;
  const int before = c.calls;
  // ARVEN's own design and the best explored one are verified whatever the time limit says.
  c.timed = false;
  c.stage = "ARVEN's own design";
  if (!judgeOne(c, c.outcome.tried.front().design)) return false;
  c.stage = "judged on the band";
  std::vector<const Tried*> waiting = ranked(c.outcome.tried);
  for (bool first = true; !waiting.empty(); first = false) {
    // Every explored design that could still become the answer is judged before it is taken,
    // whatever the budget (more budget never gives a worse answer): each one better on its
    // search sweep's figures than the best judged on the band, the one expected to score best
    // there first. A dip found near a design lowers what its neighbours are expected to keep,
    // so the order goes elsewhere first; near twins of a design judged already are left out.
    const std::vector<Judged> both = judgedOnBoth(c);
    const Tried& best = *c.outcome.result();
    auto pick = waiting.end();
    double pickScore = 0;
    for (auto w = waiting.begin(); w != waiting.end(); ++w) {
      if (std::any_of(c.outcome.fine.begin(), c.outcome.fine.end(), [&](const Tried& f) {
            return !unlike(c, f.design.candidate, (*w)->design.candidate);
          }))
        continue;
      if (!first && !better((*w)->verdict, (*w)->evaluation, best.verdict, best.evaluation))
        continue;
      const double expected = expectedScore(c, both, **w);
      if (pick == waiting.end() || expected > pickScore) pick = w, pickScore = expected;
    }
    if (pick == waiting.end()) break;
    const Tried* t = *pick;
    waiting.erase(pick);
    if (!judgeOne(c, t->design)) break;
    c.timed = true;
  }
  c.outcome.stages.push_back(
      {StageEnd::Kind::Judging, "judged on the band", c.calls - before, {}, {}});
  c.timed = true;
  return c.outcome.stop == SearchOutcome::Stop::Finished;
}

bool polish(Context& c, int budget) {
  c.fine = true;
  // COBYLA spends n + 1 = 5 evaluations on its first simplex: a start needs a few more to move.
  const SearchTuning& tuning = c.settings.tuning;
  const auto most = std::min<std::size_t>(static_cast<std::size_t>(tuning.polishStarts),
                                          static_cast<std::size_t>(budget / tuning.leastPolish));
  const std::vector<const Tried*> order = ranked(c.outcome.fine);
  std::vector<const Tried*> starts;
  const auto add = [&](const Tried* t) {
    if (starts.size() < std::max<std::size_t>(1, most) && t && t->evaluation.solved &&
        std::all_of(starts.begin(), starts.end(), [&](const Tried* s) {
          return unlike(c, s->design.candidate, t->design.candidate);
        }))
      starts.push_back(t);
  };
  add(order.front());
  // Then a design that just misses the limits with more gain than the best (ARVEN's own design
  // often is one): the polish, with the limits as constraints, may pull it inside.
  add(nearMiss(c, *order.front()));
  // Else the next best that meets the limits; a design far outside them is no start worth
  // half the polish.
  for (const Tried* t : order)
    if (t->verdict.feasible) add(t);
  const int end = c.calls + budget;
  std::vector<Point> points;
  for (const Tried* t : starts) points.push_back(c.space.point(t->design.candidate));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int each = (end - c.calls) / static_cast<int>(points.size() - i);
    if (each <= 1) break;
    c.limit = c.calls + each;
    std::vector<double> x(points[i].begin(), points[i].end());
    c.lastX.clear();
    nlopt::opt stage(nlopt::LN_COBYLA, kBoxDimension);
    stage.set_maxeval(each);
    std::vector<double> step(kBoxDimension, tuning.polishStep);
    step.back() = tuning.terminationStep;  // the termination is the box's last value
    stage.set_initial_step(step);
    stage.set_xtol_abs(tuning.polishTolerance);
    stage.add_inequality_constraint(swrConstraint, &c, tuning.swrConstraintTolerance);
    if (c.problem.minFrontToBack)
      stage.add_inequality_constraint(fbConstraint, &c, tuning.fbConstraintTolerance);
    if (!runStage(stage, StageEnd::Kind::Polishing, "COBYLA", c, x, polishGain)) return false;
  }
  return true;
}

}  // namespace arven::optimize::detail
