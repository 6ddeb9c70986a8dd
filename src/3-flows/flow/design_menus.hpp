#pragma once
#include "flow/session.hpp"

namespace arven {

// Main-menu key S: the save menu, dispatching to the design file and the exports.
void saveMenu(Session& session);
// Main-menu key R: the recall menu, ending in the review screen.
void recallMenu(Session& session);

}  // namespace arven
