#pragma once
// The values a calculation leaves in the design besides the element table.
#include "design/design.hpp"

namespace arven {

// A front element thicker than this against its length no longer resonates as a dipole.
inline constexpr float kMinLengthToDiameter = 10.0f;

// L(1) / DIAR and L(N) / DIAF.
float rearLengthToDiameter(const Design& design);
float frontLengthToDiameter(const Design& design);

// The values the calculation leaves behind (element table, BL, L/D ratios, dipole impedances,
// SIGMA_MEAN, and RIN for the stored ZCHAR), computed as it computes them but without a word on
// the screen. False when the calculation would refuse the design (front element too thick).
bool recomputeCalculatedValues(Design& design);

}  // namespace arven
