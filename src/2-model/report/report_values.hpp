#pragma once
// The values the design report prints, worked out from the design before its text is built.
#include "design/design.hpp"

namespace arven {

// Builds the element table, the dipole impedances and RIN for the stored ZCHAR, the gain
// estimate, and the length/diameter ratios a calculation has not set yet (ratios it set are
// kept, even for changed parameters). Returns the estimate's message, or nullptr.
const char* workOutReportValues(Design& design);

}  // namespace arven
