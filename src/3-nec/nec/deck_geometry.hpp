#pragma once
// Where a deck's wires lie, as the engine places them (GW, scaled by GS, moved and copied by
// GM), and the way the array they form fires.
#include <array>
#include <cstddef>
#include <optional>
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

// A segment a card names (EX, TL, LD): the wire it lies on and its centre.
struct WireSegment {
  std::size_t wire = 0;
  Point centre{};
};

// The segment of the given tag and number (or, for tag 0, its number counted through all wires).
std::optional<WireSegment> segmentOf(const std::vector<Wire>& wires, double tag, double segment);

// One dipole of an array: the wires of one element on one line (a single wire, two halves, a
// centre piece and its arms), seen along the elements' axis.
struct DeckDipole {
  Point origin{};
  double from = 0, to = 0;  // extent along the axis from origin
  double radius = 0;        // that of its longest wire
  double longestWire = 0;
  double span() const { return to - from; }
  Point centre(const Point& axis) const {
    const double t = (from + to) / 2;
    return {origin[0] + t * axis[0], origin[1] + t * axis[1], origin[2] + t * axis[2]};
  }
};

// The dipoles of an array: the wires along the direction that holds the most wire (within 5
// degrees), those on one line joined. Booms, feeders and feed wires modelled as wires lie across
// them, hold less and join none.
struct DeckDipoles {
  Point axis{};       // the elements' direction
  double onLine = 0;  // how far off a dipole's line a wire may lie and still be on it
  std::vector<DeckDipole> dipoles;
  std::vector<std::optional<std::size_t>> dipoleOf;  // each wire's dipole; none for one across
};

// Compares every wire with every other: callers bound the number of wires. Why not when the
// wires have no length.
ErrorOr<DeckDipoles> deckDipoles(const std::vector<Wire>& wires);

// The azimuth (degrees, 0 to 360) the array fires toward, from the geometry of its dipoles (the
// wires along the direction that holds the most wire, those on one line joined): along the
// array's axis, the line of the dipoles' centres, toward the side of its shorter dipoles, away
// from the longest. Where the source lies does not matter (a feed behind the array through a
// line fires the same beam), unless the dipoles are all of one length. Why not when it cannot
// be told.
ErrorOr<double> frontFromWires(const std::vector<DeckCard>& cards);

}  // namespace arven::nec
