#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// Main-menu key C: element table, front-element check, feeder impedance and advice.
void calculateDesign(Console& con, Design& design);

// The values the calculation leaves behind (element table, BL, L/D ratios, dipole impedances,
// SIGMA_MEAN, and RIN for the stored ZCHAR), computed as it computes them but without a word on
// the screen. False when the calculation would refuse the design (front element too thick).
bool recomputeCalculatedValues(Design& design);

}  // namespace arven
