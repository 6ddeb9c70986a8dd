#pragma once
// Where a deck's wires lie, as the engine places them (GW, scaled by GS, moved and copied by
// GM), and the way the array they form fires.
#include <array>
#include <vector>

#include "console/error_or.hpp"
#include "nec/deck_cards.hpp"

namespace arven::nec {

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

// The azimuth (degrees, 0 to 360) the array fires toward, from the geometry of its dipoles (the
// wires along the direction that holds the most wire, those on one line joined): along the
// array's axis, the line of the dipoles' centres, toward the side of its shorter dipoles, away
// from the longest. Where the source lies does not matter (a feed behind the array through a
// line fires the same beam), unless the dipoles are all of one length. Why not when it cannot
// be told.
ErrorOr<double> frontFromWires(const std::vector<DeckCard>& cards);

}  // namespace arven::nec
