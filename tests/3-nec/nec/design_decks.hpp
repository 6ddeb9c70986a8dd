#pragma once
// A design as the analysis reads it back from its design file, and the answers it gives a design
// file, for the engine library's tests and the tools' tests alike.
#include "design/design.hpp"
#include "export/nec_deck.hpp"

namespace arven::test {

// The design as a recall of its long-form design file and a calculation give it back: the
// saved values to 7 digits, the element table and input resistance worked out from them.
Design recalledDesign(const Design& saved);

// The answers the analysis gives a design file: free space, horizontal, no termination, F1
// to FH in count steps.
NecAnswers plainAnswers(const Design& d, float count);

}  // namespace arven::test
