#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// Main-menu key E and the end of a recall: the review screen and its keys Y/N/M/A.
void reviewDesign(Console& con, Design& design);

}  // namespace arven
