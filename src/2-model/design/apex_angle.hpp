#pragma once
#include "design/design.hpp"

namespace arven {

// ALPHA, the half apex angle of the array in degrees: atan((1 - TAU) / (4 SIGMA)).
float halfApexAngle(const Design& design);

}  // namespace arven
