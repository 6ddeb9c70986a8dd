#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// Main-menu key D: cleared screen, TITLE "UNTITLED DESIGN ", then the parameter dialogue.
void enterDesign(Console& con, Design& design);
// From the review screen: the same dialogue below it, TITLE kept.
void editDesign(Console& con, Design& design);

}  // namespace arven
