#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// Centre-to-centre spacing of the feeder tubes for the feeder impedance; reached from the last
// question of the calculation and ends in the main menu.
void feedlineUtility(Console& con, Design& design);

// Spacing of two round tubes of diameter d that gives a line of impedance z: the wide-spacing
// approximation from 300 ohms up, the arccosh relation below.
float feedSpacing(float z, float d);

}  // namespace arven
