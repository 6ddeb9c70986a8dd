#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// Save-menu keys D and L: asks for a name and writes the design file in the long (.LPD) or the
// short (.LPA) form. A file that cannot be written whole is reported in place of the confirmation.
void writeDesignFile(Console& con, const Design& design, bool longForm);
// Recall-menu keys L (short form) and D (long form): lists the design files of the form, asks
// for a name, reads it into the design and goes on to the review screen. A file that cannot
// make a design is refused with one line and the design stays exactly as it was.
void readDesignFile(Console& con, Design& design, bool longForm);

}  // namespace arven
