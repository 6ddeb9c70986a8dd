/*
 * enterDesign and editDesign have empty bodies and leave the design untouched.
 */
#include "design/entry.hpp"

namespace arven {

void enterDesign(Console&, Design&) {}
void editDesign(Console&, Design&) {}

}  // namespace arven
