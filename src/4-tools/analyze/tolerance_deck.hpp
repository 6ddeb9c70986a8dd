#pragma once
// The elements of a deck as a builder cuts them, and the same deck with each element cut a
// little long or short, or mounted a little off its place on the boom.
#include <string>
#include <vector>

#include "console/error_or.hpp"
#include "nec/deck_cards.hpp"
#include "nec/deck_geometry.hpp"

namespace arven::analyze {

// The elements: the GW cards of the structure that run parallel to the most others (the
// dipoles, each GW card one element: copies a GM card makes share their original's error),
// leaving out stubs under 6 % of the longest (a termination's short), in deck order; and the deck's
// length unit (the GW numbers before a GS card scales them).
struct DeckElements {
  std::vector<std::size_t> cards;  // indices into the deck's cards
  std::vector<double> lengths;     // deck units
  std::vector<int> tags;           // as written on each card
  nec::Point boom{};               // unit vector from the first element's centre to the last's
  bool haveBoom = false;           // false when all elements share one centre
  double unitMetres = 1;           // one deck unit in metres (the GS scale)
  std::string unitName;            // "in", "m", "mm", "cm", "ft", or "deck units"
};

ErrorOr<DeckElements> deckElements(const std::vector<nec::DeckCard>& cards);

// A length as typed: a number in the deck's unit, or with a unit written after it (3mm,
// 0.125in, 0.5 cm, 0.01m, 0.02ft).
struct TypedLength {
  double deckUnits = 0;
  double shown = 0;  // as typed, in unit
  std::string unit;  // the unit typed, else the deck's
};
ErrorOr<TypedLength> typedLength(const std::string& text, const DeckElements& elements);

// Why builds within these tolerances (deck units) could not be made, or empty: a length
// tolerance that would cut the shortest element to nothing, a place tolerance that would let
// an element pass its neighbour.
std::string toleranceProblem(const std::vector<nec::DeckCard>& cards, const DeckElements& elements,
                             double tolerance, double positionTolerance);

// The cards with every element's length changed by its length error (half at each end, about
// its centre) and its centre moved along the boom by its position error, deck units; an empty
// list of position errors moves none. Why not when an element would have no length left.
ErrorOr<std::vector<nec::DeckCard>> movedElements(const std::vector<nec::DeckCard>& cards,
                                                  const DeckElements& elements,
                                                  const std::vector<double>& lengthErrors,
                                                  const std::vector<double>& positionErrors);

}  // namespace arven::analyze
