#pragma once
#include <string_view>

#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// The second half of the calculation: feeder impedance for a desired input impedance, balun
// advice, resonance warning; marks the design calculated and offers the feedline utility.
void feederFlow(Console& con, Design& design);

// The balun line for an input resistance, or empty when none is advised.
std::string_view balunAdvice(float rin);
// A low feeder impedance with a low TAU invites a narrow VSWR spike inside the band.
bool resonanceWarningDue(const Design& design);

}  // namespace arven
