#pragma once
// arven-optimize F1 FH --diameter D --out NAME [options]: the LPDA with the highest band-minimum
// gain that meets the limits over the whole band, found through nec2c and written as an ordinary
// ARVEN design (NAME.LPD), its NEC deck, a CSV of the verification sweep and a plot.

#include "common/exit_status.hpp"

namespace arven::optimize {

// Its exit status, or the error that ends it.
tools::Ended optimizeCommand(int argc, char** argv);

}  // namespace arven::optimize
