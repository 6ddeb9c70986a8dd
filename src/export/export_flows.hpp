#pragma once
#include "flow/session.hpp"

namespace arven {

// Save-menu key N: the NEC card deck (.NEC).
void exportNec(Session& session);
// Save-menu key W: the NW wire file (.ANT).
void exportNw(Session& session);
// Save-menu keys A/a (AO wire file, .ANT) and 4/$ (NEC4WIN95 file, .N4W); variant is the key.
void exportAo(Session& session, char variant);

}  // namespace arven
