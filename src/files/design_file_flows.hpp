#pragma once
#include "flow/session.hpp"

namespace arven {

// Save-menu keys D and L: asks for a name and writes the design file in the form LPD_FORM
// chooses. A file that cannot be written whole is reported in place of the confirmation.
void writeDesignFile(Session& session);
// Recall-menu keys L (short form) and D (long form): lists the design files of the form, asks
// for a name, reads it into the design and goes on to the review screen. A file that cannot
// make a design is refused with one line and the design stays exactly as it was.
void readDesignFile(Session& session, bool longForm);

}  // namespace arven
