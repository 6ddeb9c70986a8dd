/*
 * computeElementTable leaves the design as it is, and scaledDiameter returns DIAR for every
 * element index.
 */
#include "calc/element_table.hpp"

namespace arven {

void computeElementTable(Design&) {}
float scaledDiameter(const Design& design, int) { return design.DIAR; }

}  // namespace arven
