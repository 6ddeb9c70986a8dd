#pragma once
#include "flow/session.hpp"

namespace arven {

// Main-menu key P: the print/view menu (LPT1, default printer, screen, layout).
void printViewMenu(Session& session);

}  // namespace arven
