#pragma once
#include "calc/feed_spacing.hpp"
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// Centre-to-centre spacing of the feeder tubes for the feeder impedance; reached from the last
// question of the calculation and ends in the main menu.
void feedlineUtility(Console& con, Design& design);

}  // namespace arven
