#pragma once
#include "design/design.hpp"

namespace arven {

// Fills D(2)..D(N-1), BL, DCUM(0)..DCUM(N-1) and L(2)..L(N) by repeated float multiplication.
void computeElementTable(Design& design);
// DIAR x TAU^(i-1) by repeated float multiplication; element 1 has DIAR.
float scaledDiameter(const Design& design, int element);

}  // namespace arven
