/*
 * The three export routines have empty bodies and write no file.
 */
#include "export/export_flows.hpp"

namespace arven {

void exportNec(Session&) {}
void exportNw(Session&) {}
void exportAo(Session&, char) {}

}  // namespace arven
