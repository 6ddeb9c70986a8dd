#pragma once
// The pieces of the element-table lines that the calculation screen and the design report share:
// the same columns in the same pictures, in inches or in metres as the design is shown.
#include <string>

#include "design/design.hpp"

namespace arven {

// The spacing D(i) and the cumulative spacing DCUM(i), each with its unit.
std::string spacingColumns(const Design& design, int i);
// An element length with its unit.
std::string elementLengthText(const Design& design, float inches);
// An element diameter with its unit.
std::string elementDiameterText(const Design& design, float inches);

}  // namespace arven
