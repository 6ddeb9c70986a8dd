#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// Save-menu key N: the NEC card deck (.NEC).
void exportNec(Console& con, const Design& design);
// Save-menu key W: the NW wire file (.ANT).
void exportNw(Console& con, const Design& design);
// Save-menu keys A/a (AO wire file, .ANT) and 4/$ (NEC4WIN95 file, .N4W); variant is the key.
void exportAo(Console& con, const Design& design, char variant);

}  // namespace arven
