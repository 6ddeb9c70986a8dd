#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// Main-menu key C: element table, front-element check, feeder impedance and advice.
void calculateDesign(Console& con, Design& design);

}  // namespace arven
