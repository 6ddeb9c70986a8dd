#include "design/entry_math.hpp"

namespace arven {

namespace {

float toFloat(double x) { return static_cast<float>(x); }

// A state of the known-design stepping is usable when nothing the dialogue stores from it
// (FA, FH, TAU, D(1), and later SIGMA and DIAF) would be infinite or NaN.
bool usableState(float fa, float fh, float tau, float d1, float n, float l1, float diar) {
  return isFinite(fa) && fa > 0 && isFinite(fh) && fh > 0 && isFinite(tau) && tau > 0 &&
         isFinite(d1) && isFinite(relativeSpacing(d1, l1)) && isFinite(frontDiameter(tau, n, diar));
}

}  // namespace

float sizingFrequency(float fh) { return toFloat(static_cast<double>(1.3f) * fh); }

float longestElement(float f1, float diar) {
  float l1 = toFloat(static_cast<double>(6022.08f) / f1);
  if (static_cast<double>(l1) / diar < 105) l1 = toFloat(5904.0 / f1);
  if (static_cast<double>(l1) / diar < 85) l1 = toFloat(static_cast<double>(5785.92f) / f1);
  return l1;
}

float tauFromCount(float f1, float fa, float n) {
  const double exponent = std::log(static_cast<double>(f1) / fa) * static_cast<double>(0.434294f) /
                          (static_cast<double>(n) - 1);
  return toFloat(std::pow(10.0, exponent));
}

float initialSpacing(float bl, float tau, float n) {
  const double t = tau;
  const double sum = t == 1.0 ? static_cast<double>(n) - 1
                              : (std::pow(t, static_cast<double>(n) - 1) - 1) / (t - 1);
  return toFloat(bl / sum);
}

float elementsFromTau(float f1, float fa, float tau) {
  return wholeElements(std::log(static_cast<double>(f1) / fa) / std::log(static_cast<double>(tau)) +
                       1);
}

// The default rounding mode sends halves to the even neighbour.
float wholeElements(double count) { return toFloat(std::nearbyint(count)); }

float relativeSpacing(float d1, float l1) { return toFloat(d1 / (2.0 * l1)); }

float frontDiameter(float tau, float n, float diar) {
  return toFloat(std::pow(static_cast<double>(tau), static_cast<double>(n) - 1) * diar);
}

SpacingMatch matchInitialSpacing(float spacing, float f1, float fa, float fh, float n, float bl,
                                 float l1, float diar, long passLimit) {
  constexpr float kTolerance = 0.001f;
  SpacingMatch now{fa, fh, tauFromCount(f1, fa, n), 0, 0, false};
  now.D1 = initialSpacing(bl, now.TAU, n);
  SpacingMatch best = now;
  double bestGap = std::fabs(static_cast<double>(spacing) - now.D1);

  for (;;) {
    const float difference = toFloat(static_cast<double>(spacing) - now.D1);
    float factor;
    if (difference > kTolerance) {
      factor = 1.001f;
    } else if (difference < -kTolerance) {
      factor = 0.999f;
    } else {
      now.matched = true;
      return now;
    }
    if (now.passes >= passLimit) break;

    SpacingMatch next = now;
    next.FA = toFloat(static_cast<double>(now.FA) * factor);
    next.FH = toFloat(static_cast<double>(now.FH) * factor);
    // A step that no longer moves FA (it has reached the end of the float range) would repeat
    // forever; one that leaves finite values cannot be stored.
    if (next.FA == now.FA) break;
    next.TAU = tauFromCount(f1, next.FA, n);
    next.D1 = initialSpacing(bl, next.TAU, n);
    if (!usableState(next.FA, next.FH, next.TAU, next.D1, n, l1, diar)) break;
    ++next.passes;
    now = next;

    const double gap = std::fabs(static_cast<double>(spacing) - now.D1);
    if (gap < bestGap) best = now, bestGap = gap;
  }
  best.passes = now.passes;
  best.matched = false;
  return best;
}

}  // namespace arven
