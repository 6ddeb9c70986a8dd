#include "design/apex_angle.hpp"

#include <cmath>

namespace arven {

namespace {
// Radians to degrees as the program has always converted, not the exact 180/pi.
constexpr double kDegreesPerRadian = 57.29582790879778;
}  // namespace

float halfApexAngle(const Design& d) {
  return static_cast<float>(std::atan((1.0 - d.TAU) / (4.0 * d.SIGMA)) * kDegreesPerRadian);
}

}  // namespace arven
