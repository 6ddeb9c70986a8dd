#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// How the refusal looks: the print/view menu's has one blank line more and an indented pause.
enum class GateLayout { Plain, PrintMenu };

// The gate of review, calculation and print/view: true when parameters have been entered,
// otherwise the refusal and the pause, then false.
bool parametersEntered(Console& con, const Design& design, GateLayout layout = GateLayout::Plain);

}  // namespace arven
