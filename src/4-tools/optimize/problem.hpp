#pragma once
// What the user asks of the search: the band, the rear element, the reference impedance and the
// limits. Lengths in inches, as the design record holds them.
#include <optional>

#include "calc/feeder.hpp"
#include "design/design_limits.hpp"

namespace arven::optimize {

// ARVEN's own limits for a design entered by TAU and SIGMA (the model's: design_limits.hpp,
// calc/feeder.hpp), under the names the search uses.
inline constexpr int kMostElements = kMostElementsByTau;
inline constexpr float kLowestFeeder = kMinFeeder, kHighestFeeder = kMaxFeeder;
inline constexpr float kShortestShort = 0.5f;  // inches, as the NEC export asks

struct Problem {
  float f1 = 0, fh = 0;  // MHz
  float rearDiameter = 0;
  double z0 = 50;
  std::optional<float> maxBoom;
  std::optional<int> maxElements;
  double maxSwr = 2.0;
  std::optional<double> minFrontToBack;
  bool metric = false;  // lengths shown in metres and millimetres
  // The boom tubes that carry the feeder, and the widest spacing they may stand apart: ZCHAR
  // is bounded so the booms carry it (highestFeeder).
  std::optional<float> boomOd;  // O.D. or side
  bool squareBoom = false;
  std::optional<float> maxSpacing;  // centre to centre
  float highestFeeder = kHighestFeeder;
};

}  // namespace arven::optimize
