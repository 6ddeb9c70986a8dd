/*
 * Each feeder routine has a fixed result: no change to the design, an input resistance of 0, and
 * no termination needed.
 */
#include "calc/feeder.hpp"

namespace arven {

void computeDipoleImpedances(Design&) {}
float inputResistance(const Design&, float) { return 0; }
void feederSearch(Design&, float) {}
bool needsTermination(const Design&) { return false; }

}  // namespace arven
