#include "optimize/search_space.hpp"

#include <algorithm>
#include <cmath>

#include "design/entry_math.hpp"

namespace arven::optimize {

namespace {

// Below this the termination coordinate means "none"; above it, the distance of the short.
constexpr double kNoTermination = 0.25;

// The lowest or highest TAU in [lo, hi] whose element count passes the test, stepping by single
// precision values from the given end: the count is a step function of TAU.
template <class Test>
std::optional<float> tauEnd(float from, float toward, Test ok) {
  // Bisection over the float range: the count only grows with TAU.
  if (ok(from)) return from;
  if (!ok(toward)) return std::nullopt;
  float bad = from, good = toward;
  while (std::nextafter(bad, good) != good) {
    const float mid = static_cast<float>((double(bad) + double(good)) / 2);
    if (mid == bad || mid == good) break;
    (ok(mid) ? good : bad) = mid;
  }
  return good;
}

}  // namespace

std::optional<SearchSpace> SearchSpace::of(const Problem& p) {
  SearchSpace s;
  s.problem_ = p;
  s.rear_ = rearLength(p);
  const float fa = sizingFrequency(p.fh);
  const int most = std::min(kMostElements, p.maxElements.value_or(kMostElements));
  auto count = [&](float tau) { return elementsFromTau(p.f1, fa, tau); };
  const auto lo =
      tauEnd(kLowestTau, kHighestTau, [&](float t) { return count(t) >= float(kFewestElements); });
  const auto hi = tauEnd(kHighestTau, kLowestTau, [&](float t) { return count(t) <= float(most); });
  if (!lo || !hi || *lo > *hi) return std::nullopt;
  s.tauLo_ = *lo, s.tauHi_ = *hi;
  return s;
}

double SearchSpace::stubRoom(float tau, float sigma) const {
  if (!problem_.maxBoom) return double(rear_) / 4;
  const float fa = sizingFrequency(problem_.fh);
  const int n = static_cast<int>(elementsFromTau(problem_.f1, fa, tau));
  double sum = 0, power = 1;
  for (int i = 0; i <= n - 2; ++i) sum += power, power *= tau;
  // A hair inside, as for SIGMA, and in whole hundredths of an inch below it.
  const double room = *problem_.maxBoom * (1 - 1e-5) - 2.0 * double(sigma) * double(rear_) * sum;
  return std::floor(room * 100) / 100;
}

float SearchSpace::highestSigma(float tau) const {
  if (!problem_.maxBoom) return kHighestSigma;
  const float fa = sizingFrequency(problem_.fh);
  const int n = static_cast<int>(elementsFromTau(problem_.f1, fa, tau));
  // BL = 2 SIGMA L(1) (1 + TAU + ... + TAU^(N-2)); a hair below so float sums stay inside.
  double sum = 0, power = 1;
  for (int i = 0; i <= n - 2; ++i) sum += power, power *= tau;
  const double sigma = *problem_.maxBoom / (2.0 * double(rear_) * sum) * (1 - 1e-5);
  return static_cast<float>(std::min<double>(sigma, kHighestSigma));
}

Candidate SearchSpace::candidate(const Point& x) const {
  Candidate c;
  c.tau = static_cast<float>(tauLo_ + std::clamp(x[0], 0.0, 1.0) * (double(tauHi_) - tauLo_));
  const double sigmaHi = std::max<double>(highestSigma(c.tau), kLowestSigma);
  c.sigma =
      static_cast<float>(kLowestSigma + std::clamp(x[1], 0.0, 1.0) * (sigmaHi - kLowestSigma));
  c.zchar = static_cast<float>(
      std::round(kLowestFeeder +
                 std::clamp(x[2], 0.0, 1.0) * (double(problem_.highestFeeder) - kLowestFeeder)));
  // The export's limit: an eighth wave at F1; and the stub counts in the boom.
  const double longest = std::min(double(rear_) / 4, stubRoom(c.tau, c.sigma));
  if (x[3] >= kNoTermination && longest >= kShortestShort) {
    const double t = (std::min(x[3], 1.0) - kNoTermination) / (1 - kNoTermination);
    // Whole hundredths of an inch: what the user types at the export reads back the same.
    const double sd = std::round((kShortestShort + t * (longest - kShortestShort)) * 100) / 100;
    c.shortDistance = static_cast<float>(std::clamp(sd, double(kShortestShort), longest));
  }
  return c;
}

Point SearchSpace::point(const Candidate& c) const {
  Point x{};
  x[0] = std::clamp((double(c.tau) - tauLo_) / (double(tauHi_) - tauLo_), 0.0, 1.0);
  if (!(tauHi_ > tauLo_)) x[0] = 0;
  const double sigmaHi = std::max<double>(highestSigma(c.tau), kLowestSigma);
  x[1] = sigmaHi > kLowestSigma
             ? std::clamp((double(c.sigma) - kLowestSigma) / (sigmaHi - kLowestSigma), 0.0, 1.0)
             : 0;
  x[2] = problem_.highestFeeder > kLowestFeeder
             ? std::clamp((double(c.zchar) - kLowestFeeder) /
                              (double(problem_.highestFeeder) - kLowestFeeder),
                          0.0, 1.0)
             : 0;
  const double longest = std::min(double(rear_) / 4, stubRoom(c.tau, c.sigma));
  if (c.shortDistance && longest > kShortestShort)
    x[3] = kNoTermination +
           (1 - kNoTermination) *
               std::clamp((double(*c.shortDistance) - kShortestShort) / (longest - kShortestShort),
                          0.0, 1.0);
  return x;
}

}  // namespace arven::optimize
