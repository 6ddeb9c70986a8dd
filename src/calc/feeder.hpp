#pragma once
#include "design/design.hpp"

namespace arven {

// ZA_FRONT, ZA_REAR and SIGMA_MEAN from the element table.
void computeDipoleImpedances(Design& design);
// Input resistance of the array for a feeder of impedance z.
float inputResistance(const Design& design, float z);
// Lowest whole ZCHAR from 75 up whose input resistance reaches zin - 1; stops above 600.
// Sets ZCHAR and RIN.
void feederSearch(Design& design, float zin);
// BL greater than half the front element and TAU below 0.93.
bool needsTermination(const Design& design);

}  // namespace arven
