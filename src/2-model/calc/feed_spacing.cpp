#include "calc/feed_spacing.hpp"

#include <cmath>

namespace arven {

namespace {
constexpr float kE = 2.7182818284f;  // held in single precision, as the spacing tables were made
}  // namespace

float feedSpacing(float z, float d) {
  if (z >= 300) return static_cast<float>(double(d) / 2.0 * std::pow(10.0, double(z) / 276.0));
  // Exponents are single precision; the power and the sum are double.
  const float up = static_cast<float>(double(z) / 120.0);
  const float down = static_cast<float>(-double(z) / 120.0);
  const double both = std::pow(double(kE), double(up)) + std::pow(double(kE), double(down));
  return static_cast<float>(double(d) / 2.0 * both);
}

FeedlineGeometry feedlineGeometry(float zchar, float side, bool square) {
  if (!square) return {side, feedSpacing(zchar, side)};
  const float round = static_cast<float>(double(kSquareTubeFactor) * double(side));
  return {static_cast<float>(double(round) / double(kSquareTubeFactor)), feedSpacing(zchar, round)};
}

float mostBoomSpacing(float side) {
  return static_cast<float>(double(kMostBoomSpacingTubes) * double(side));
}

float highestFeederWithin(float maxSpacing, float side, bool square) {
  // A whole-ohm scan, as ZCHAR is chosen: the two formulas meet at 300 ohms with a small step
  // down, so the spacing is not monotonic there and the first impedance too wide ends the scan.
  constexpr float kScanTop = 10000;
  float z = 0;
  while (z < kScanTop && feedlineGeometry(z + 1, side, square).spacing <= maxSpacing) z += 1;
  return z;
}

float currentFeedSpacing(const Design& d) {
  if (d.FEED_ZCHAR == d.ZCHAR) return d.FEED_SPACING;
  return feedlineGeometry(d.ZCHAR, d.FEED_OD, d.FEED_SQUARE).spacing;
}

}  // namespace arven
