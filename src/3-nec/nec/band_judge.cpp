#include "nec/band_judge.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>

#include "console/printf_text.hpp"

namespace arven::nec {

namespace {

// Rounds of solutions after which a deck's judgement stops in any case: each round at least
// halves an interval, so the accuracy is reached long before.
constexpr int kMostRounds = 40;

// A share of the frequency as wide as one point of the first sweep.
constexpr double kCoarseShare = 0.04;
constexpr int kFewestCoarse = 9;

// The share of the first sweep's spacing within which a parabola is trusted about a top.
constexpr double kTrustedShare = 0.25;

// Local maxima refined: those within this many accuracies of the band's worst so far.
constexpr double kLowerTops = 20;

// nec2c prints its gains to 0.01 dB: a gain read back is that coarse, and a front-to-back
// ratio, the difference of two, twice as coarse. No refinement sees finer than that.
constexpr double kPrintedDb = 0.01;

// The reflection coefficient against the reference, the point the impedance is on the Smith
// chart. A stand-in that gives only the SWR puts it on the real axis.
std::complex<double> reflection(const BeamFigures& r, double z0) {
  const std::complex<double> z = r.impedance;
  if (std::isfinite(z.real()) && std::isfinite(z.imag()) && std::abs(z + z0) > 0 && std::abs(z) > 0)
    return (z - z0) / (z + z0);
  if (!std::isfinite(r.swr)) return 1;
  return (r.swr - 1) / (r.swr + 1);
}

double magnitudeOfSwr(double swr) { return std::isfinite(swr) ? (swr - 1) / (swr + 1) : 1; }

// How far apart two neighbours are on the Smith chart: the chord, or the change of the
// reflection's size when that is larger (a stand-in's SWR alone).
double chord(const BeamFigures& a, const BeamFigures& b, double z0) {
  return std::max(std::abs(reflection(a, z0) - reflection(b, z0)),
                  std::fabs(magnitudeOfSwr(a.swr) - magnitudeOfSwr(b.swr)));
}

// A figure whose band maximum the judge seeks (the SWR; gain and F/B are sought as the maxima
// of their negatives), the accuracy it is sought to, and how finely the engine's answer gives it.
struct Sought {
  std::function<double(const BeamFigures&)> value;
  double accuracy;
  double resolution;
};

// The highest value of the parabola through three points over [lo, hi]: at its vertex when that
// lies inside and it opens downward, else at an end (where it meets a solved value).
struct Top {
  double x, y;
};
Top parabolaTop(double x0, double y0, double x1, double y1, double x2, double y2, double lo,
                double hi) {
  const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1);
  const double a = (d12 - d01) / (x2 - x0);
  auto at = [&](double x) { return y0 + d01 * (x - x0) + a * (x - x0) * (x - x1); };
  Top best{lo, at(lo)};
  if (at(hi) > best.y) best = {hi, at(hi)};
  if (a < 0) {
    const double x = (x0 + x1) / 2 - d01 / (2 * a);
    if (x > lo && x < hi && std::isfinite(at(x))) best = {x, at(x)};
  }
  return best;
}

// The refinement around the local maximum at i of the values v over the rows' frequencies: the
// next frequency to solve, or none when the maximum is known to the accuracy. Two parabolas
// through it (its neighbours; the nearer point beyond one of them in place of that neighbour)
// must agree on a top no higher than the accuracy, its neighbours no farther than trusted: a
// narrow peak seen from afar may bend both parabolas alike. Values read to a resolution are
// trusted to it: parabolas through readings that coarse bend any way, and once the top and its
// neighbours read alike within a narrow bracket, a closer look reads the same. Otherwise the
// first parabola's top, or where that would crowd a point, the golden section of the wider side.
std::optional<double> refineTop(const std::vector<BeamFigures>& rows, const std::vector<double>& v,
                                std::size_t i, const Sought& q, double gap, double trusted) {
  const double accuracy = q.accuracy;
  const std::size_t n = rows.size();
  auto x = [&](std::size_t k) { return rows[k].mhz; };
  // The bracket the maximum lies in: its neighbours, or at an end of the band the end and the next.
  const double lo = x(i == 0 ? 0 : i - 1), hi = x(i + 1 == n ? n - 1 : i + 1);
  if (hi - lo <= 2 * gap) return std::nullopt;
  std::size_t a0, a1, a2, b0, b1, b2;
  if (i == 0) {
    a0 = 0, a1 = 1, a2 = 2, b0 = 0, b1 = 1, b2 = std::min<std::size_t>(3, n - 1);
  } else if (i + 1 == n) {
    a0 = n - 3, a1 = n - 2, a2 = n - 1, b0 = n >= 4 ? n - 4 : 0, b1 = n - 2, b2 = n - 1;
  } else {
    a0 = i - 1, a1 = i, a2 = i + 1;
    const bool left = i >= 2 && (i + 2 >= n || x(i) - x(i - 2) < x(i + 2) - x(i));
    if (left)
      b0 = i - 2, b1 = i, b2 = i + 1;
    else if (i + 2 < n)
      b0 = i - 1, b1 = i, b2 = i + 2;
    else
      b0 = a0, b1 = a1, b2 = a2;
  }
  const Top ta = parabolaTop(x(a0), v[a0], x(a1), v[a1], x(a2), v[a2], lo, hi);
  const Top tb =
      b0 == b1 || b1 == b2 ? ta : parabolaTop(x(b0), v[b0], x(b1), v[b1], x(b2), v[b2], lo, hi);
  const bool agree = std::fabs(ta.y - tb.y) <= accuracy / 2;
  const bool near = hi - lo <= 2 * trusted;
  if (near && agree && std::max(ta.y, tb.y) - v[i] <= accuracy / 2) return std::nullopt;
  // A side is done when too narrow to hold a point, or narrow enough to trust and bounded: a
  // function concave about its top (a smooth top near its peak, and a kink where two branches
  // cross, as the F/B where the rear lobe that rules it changes) lies under the secant through
  // the two points before the side, carried on, and under the one through the two after it,
  // carried back. Parabolas never agree on a kink, and printed figures read to a resolution bend
  // them any way; this bound holds for both. Secants that slope as no concave function's do (a
  // resonance's convex flanks) bound nothing.
  const double xi = x(i);
  auto bounded = [&](std::size_t p) {  // the side [p, p + 1]
    if (p == 0 || p + 2 >= n || x(p + 2) - x(p - 1) > 2 * trusted) return false;
    const double before = (v[p] - v[p - 1]) / (x(p) - x(p - 1));
    const double chordSlope = (v[p + 1] - v[p]) / (x(p + 1) - x(p));
    const double after = (v[p + 2] - v[p + 1]) / (x(p + 2) - x(p + 1));
    const double slack = q.resolution / (x(p + 1) - x(p));
    if (!(before + slack >= chordSlope && chordSlope + slack >= after)) return false;
    double top = std::max(v[p], v[p + 1]);
    if (before > after) {
      const double meet = (v[p + 1] - after * x(p + 1) - v[p] + before * x(p)) / (before - after);
      if (meet > x(p) && meet < x(p + 1)) top = v[p] + before * (meet - x(p));
    }
    return std::isfinite(top) && top - v[i] <= (accuracy + q.resolution) / 2;
  };
  auto sideDone = [&](std::size_t k) {
    return std::fabs(x(k) - xi) <= gap || bounded(std::min(k, i));
  };
  const bool leftDone = i == 0 || sideDone(i - 1);
  const bool rightDone = i + 1 == n || sideDone(i + 1);
  if (leftDone && rightDone) return std::nullopt;
  // A wide side beside a narrow one is split first: it gives the narrow side the points its
  // bound needs. Otherwise the parabola's top where it lies on an open side, or the golden
  // section of the wider open side. Near a point already solved a step learns little: at least
  // a tenth of the side away.
  const bool leftWide = !leftDone && xi - lo > trusted, rightWide = !rightDone && hi - xi > trusted;
  const bool onlyOneWide = leftWide != rightWide;
  const bool topRight = ta.x > xi;
  const double side = topRight ? hi - xi : xi - lo;
  const bool open = topRight ? !rightDone : !leftDone;
  const bool wanted = !onlyOneWide || (topRight ? rightWide : leftWide);
  if (open && wanted && std::fabs(ta.x - xi) >= 0.1 * side && std::fabs(ta.x - xi) <= 0.9 * side &&
      std::fabs(ta.x - xi) > gap)
    return ta.x;
  const bool right = onlyOneWide ? rightWide : !rightDone && (leftDone || hi - xi > xi - lo);
  return right ? xi + 0.381966 * (hi - xi) : xi - 0.381966 * (xi - lo);
}

// Whether the values read like v[i] from i on in the direction given (a tread of a staircase)
// and then rise above it.
bool climbsBeyondTread(const std::vector<double>& v, std::size_t i, int direction) {
  constexpr double kAlike = 1e-9;
  std::size_t j = i;
  while (true) {
    if ((direction < 0 && j == 0) || (direction > 0 && j + 1 == v.size())) return false;
    const std::size_t k = direction < 0 ? j - 1 : j + 1;
    if (std::fabs(v[k] - v[i]) > kAlike) return j != i && v[k] > v[i];
    j = k;
  }
}

struct DeckState {
  std::vector<BeamFigures> rows;  // in rising frequency
  bool active = true;
  JudgedBand judged;
};

// The frequencies worth solving next for one deck, in rising order.
std::vector<double> nextPoints(const std::vector<BeamFigures>& rows, const Band& band,
                               const BandJudgeSettings& s, double z0) {
  const double gap = (band.highMhz - band.lowMhz) * s.closestShare;
  // The sides of a bracket are trusted to a parabola once this narrow: a peak narrower than
  // that between first-sweep points bends the impedance enough to be split out first.
  const double trusted =
      (band.highMhz - band.lowMhz) / std::max(1, coarsePointsFor(band, s) - 1) * kTrustedShare;
  std::vector<double> out;
  auto propose = [&](double f) {
    if (!(f > band.lowMhz - gap && f < band.highMhz + gap)) return;
    f = std::clamp(f, band.lowMhz, band.highMhz);
    for (const BeamFigures& r : rows)
      if (std::fabs(r.mhz - f) < gap) return;
    for (const double o : out)
      if (std::fabs(o - f) < gap) return;
    out.push_back(f);
  };
  const std::size_t n = rows.size();
  // Where the figures move fast between neighbours, a point between them.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const BeamFigures &a = rows[i], &b = rows[i + 1];
    if (b.mhz - a.mhz < 2 * gap) continue;
    if (chord(a, b, z0) > s.largestChord ||
        std::fabs(a.frontGain - b.frontGain) > s.largestGainStep ||
        std::fabs(a.frontToBack - b.frontToBack) > s.largestFrontToBackStep)
      propose((a.mhz + b.mhz) / 2);
  }
  // Around every local maximum that could be the band's, until it is known to the accuracy.
  const Sought sought[] = {
      {[](const BeamFigures& r) { return std::min(r.swr, 1e6); }, s.swrAccuracy, 0},
      {[](const BeamFigures& r) { return -r.frontGain; }, s.dbAccuracy, kPrintedDb},
      {[](const BeamFigures& r) { return -r.frontToBack; }, s.dbAccuracy, 2 * kPrintedDb},
  };
  for (const Sought& q : sought) {
    if (n < 3) break;
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = q.value(rows[i]);
    const double best = *std::max_element(v.begin(), v.end());
    for (std::size_t i = 0; i < n; ++i) {
      // A top rises over one neighbour at least: a flat stretch hides nothing. Where it reads
      // like its neighbour, the flat stretch must not climb on at its far end: printed figures
      // turn a slope into a staircase, and the edge of a tread is no top.
      const bool top = (i == 0 || v[i] >= v[i - 1]) && (i + 1 == n || v[i] >= v[i + 1]) &&
                       ((i > 0 && v[i] > v[i - 1]) || (i + 1 < n && v[i] > v[i + 1])) &&
                       !climbsBeyondTread(v, i, -1) && !climbsBeyondTread(v, i, +1);
      // A local maximum far below the band's worst is not the band's, however it is refined.
      if (!top || v[i] < best - kLowerTops * q.accuracy) continue;
      if (const auto f = refineTop(rows, v, i, q, gap, trusted)) propose(*f);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

Sweep listedSweep(std::vector<double> frequencies) {
  Sweep s;
  s.count = static_cast<int>(frequencies.size());
  s.start = frequencies.front();
  s.listed = std::move(frequencies);
  return s;
}

// Takes a round's answer into the deck's rows; false when the deck's judgement ends in failure.
bool takeAnswer(DeckState& d, const Evaluation& e) {
  JudgedBand& j = d.judged;
  j.solves += static_cast<int>(e.rows.size());
  if (!e.solved) {
    j.failure = e.failure.empty() ? "nec2c gave no figures" : e.failure;
    return false;
  }
  for (std::size_t i = 0; i < e.rows.size(); ++i) {
    const std::string why = i < e.unsound.size() ? e.unsound[i] : std::string();
    if (!why.empty()) {
      j.failure = printfText("at %.3f MHz: ", e.rows[i].mhz) + why;
      j.failedMhz = e.rows[i].mhz;
      return false;
    }
    if (!std::isfinite(e.rows[i].frontGain) || !std::isfinite(e.rows[i].frontToBack)) {
      j.failure = printfText("at %.3f MHz: a figure worked from nec2c's answer is not finite",
                             e.rows[i].mhz);
      j.failedMhz = e.rows[i].mhz;
      return false;
    }
  }
  d.rows.insert(d.rows.end(), e.rows.begin(), e.rows.end());
  std::sort(d.rows.begin(), d.rows.end(),
            [](const BeamFigures& a, const BeamFigures& b) { return a.mhz < b.mhz; });
  return true;
}

}  // namespace

int coarsePointsFor(const Band& band, const BandJudgeSettings& s) {
  if (s.coarsePoints > 0) return s.coarsePoints;
  if (!(band.highMhz > band.lowMhz)) return 1;
  const double span = std::log(band.highMhz / band.lowMhz);
  return std::max(kFewestCoarse, static_cast<int>(std::ceil(span / kCoarseShare)) + 1);
}

JudgeOutcome judgeBands(BatchEvaluator& evaluator, const std::vector<std::string>& decks,
                        const Band& band, const BandLimits& limits, const BandJudgeSettings& s,
                        std::optional<std::chrono::steady_clock::time_point> deadline) {
  JudgeOutcome out;
  std::vector<DeckState> states(decks.size());
  // The first, even sweep: one sweep for every deck, as a plain sweep of the band.
  Sweep coarse;
  coarse.count = coarsePointsFor(band, s);
  coarse.start = band.lowMhz;
  coarse.step = coarse.count > 1 ? (band.highMhz - band.lowMhz) / (coarse.count - 1) : 0;
  if (coarse.count > 1) coarse.end = band.highMhz;
  std::vector<std::optional<Sweep>> sweeps(decks.size(), coarse);
  for (int round = 0; round < kMostRounds; ++round) {
    std::vector<std::string> asked;
    std::vector<std::optional<Sweep>> over;
    std::vector<std::size_t> whose;
    for (std::size_t i = 0; i < decks.size(); ++i) {
      if (!states[i].active || !sweeps[i]) continue;
      asked.push_back(decks[i]);
      over.push_back(sweeps[i]);
      whose.push_back(i);
    }
    if (asked.empty()) break;
    BatchOutcome batch = evaluator.evaluate(asked, over, deadline);
    if (batch.status != BatchOutcome::Status::Done) {
      out.status = batch.status, out.signal = batch.signal, out.message = batch.message;
      if (batch.at) out.deck = whose.at(*batch.at);
      return out;
    }
    for (std::size_t k = 0; k < whose.size(); ++k) {
      DeckState& d = states[whose[k]];
      sweeps[whose[k]].reset();
      if (!takeAnswer(d, batch.evaluations[k])) {
        d.active = false;
        continue;
      }
      std::vector<double> next = nextPoints(d.rows, band, s, evaluator.z0());
      const int room = s.mostSolves - d.judged.solves;
      if (static_cast<int>(next.size()) > room)
        next.resize(static_cast<std::size_t>(std::max(0, room)));
      if (next.empty()) {
        d.active = false;
        continue;
      }
      sweeps[whose[k]] = listedSweep(std::move(next));
    }
  }
  for (DeckState& d : states) {
    JudgedBand& j = d.judged;
    j.solved = j.failure.empty() && !d.rows.empty();
    if (j.solved) {
      j.summary = summarise(d.rows);
      j.verdict = judgeBand(limits, d.rows);
    }
    j.rows = std::move(d.rows);
    out.bands.push_back(std::move(j));
  }
  out.status = BatchOutcome::Status::Done;
  return out;
}

}  // namespace arven::nec
