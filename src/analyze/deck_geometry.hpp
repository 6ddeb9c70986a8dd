#pragma once
// Where a deck's wires lie, as the engine places them (GW, scaled by GS, moved and copied by
// GM), and the way the array they form fires.
#include <array>
#include <vector>

#include "analyze/deck_cards.hpp"
#include "console/error_or.hpp"

namespace arven::analyze {

using Point = std::array<double, 3>;

struct Wire {
  int tag = 0;
  int segments = 0;
  Point a{}, b{};
  double radius = 0;
};

// The wires in the engine's order, or why they cannot be placed: a geometry card other than
// GW, GC, GS, GM and GE (arcs, helices, patches, reflections), or a GW card with no segments.
ErrorOr<std::vector<Wire>> deckWires(const std::vector<DeckCard>& cards);

// The azimuth (degrees, 0 to 360) the array fires toward: from the centre of its longest
// dipoles (the longest of the wires parallel to most others) toward the source segment, which
// an LPDA has on its shortest dipole. Why not when it cannot be told.
ErrorOr<double> frontFromWires(const std::vector<DeckCard>& cards);

}  // namespace arven::analyze
