#pragma once
#include "calc/feeder.hpp"
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// The second half of the calculation: feeder impedance for a desired input impedance, balun
// advice, resonance warning; marks the design calculated and offers the feedline utility.
void feederFlow(Console& con, Design& design);

}  // namespace arven
