#pragma once
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

// The antenna seen from above, to scale: boom down the middle, elements across it, rear element
// at the top; each Y to "Magnify?" doubles the drawing.
void viewLayout(Console& con, const Design& design);

// The scale each viewing starts at: one pixel of an element line is LAYOUT_SCALE / 2 inches.
inline constexpr float kStartLayoutScale = 8;

// Draws the labels and the array at scale s (no question asked).
void drawLayout(Console& con, const Design& design, float s);

}  // namespace arven
