#pragma once
// The log-periodic array a NEC deck describes, as the engine sees it: its elements from the wires
// (placed by the engine library as the engine places GW, GS and GM), its feeder and termination
// from the TL cards. Lengths in inches, as the sheet holds them.
#include <optional>
#include <string>
#include <vector>

#include "console/error_or.hpp"
#include "nec/deck_cards.hpp"

namespace arven::sheet {

struct DeckElement {
  double length = 0;    // tip to tip
  double position = 0;  // from the rear element, towards the feed
  double diameter = 0;
};

struct DeckAntenna {
  std::vector<DeckElement> elements;    // rear (longest) to front (fed)
  float zchar = 0;                      // of the lines between the elements; 0 when it has none
  std::optional<double> shortDistance;  // the shorted line behind the rear element
  // What it records it was judged against (the optimizer's deck), else ARVEN's "Input Z" comment.
  std::optional<double> inputImpedance;
  // The band and TAU as ARVEN's comments give them (its SIGMA there is rounded to 0.01).
  std::optional<std::string> f1, fh, tau;
  double sweepFirst = 0, sweepLast = 0;  // MHz, of its FR card
};

// The array of the deck, or why the sheet cannot be drawn from it: wires the engine library
// cannot place, no source, elements not all parallel, a feed that is not at the front, lines of
// different impedances between the elements, a line behind the rear element that is not shorted.
ErrorOr<DeckAntenna> deckAntenna(const std::vector<nec::DeckCard>& cards);

// Whether a file's text is a NEC deck rather than a design file: its first card is a
// comment or a geometry card.
bool looksLikeDeck(const std::string& text);

}  // namespace arven::sheet
