#pragma once
// What a design was judged against, kept in its deck: the reference impedance, the band and the
// limits on comment cards that every deck reader skips, written by the optimizer and read back
// by the tools that judge or draw the deck.
#include <optional>
#include <string>
#include <vector>

#include "nec/deck_cards.hpp"

namespace arven::nec {

struct JudgedAgainst {
  double z0 = 50;        // ohms
  float f1 = 0, fh = 0;  // MHz, as the design holds them
  double maxSwr = 2;
  std::optional<double> minFrontToBack;  // dB
};

// The texts of the comment cards (after "CM  "), each number in the fewest digits that read
// back the same, every card within 80 columns:
//   "Judged against 200 ohms over 14 to 30 MHz by arven-optimize"
//   "Limits judged: SWR at most 2, F/B at least 15 dB"
std::vector<std::string> judgedCardTexts(const JudgedAgainst& j);

// What the deck's cards say it was judged against, or none when they do not say (a deck of the
// window program, of another program, or cards edited past reading).
std::optional<JudgedAgainst> judgedAgainst(const std::vector<DeckCard>& cards);

// The reference the SWR of the deck is judged against when none is asked: what it was judged
// against, else ARVEN's "Input Z" comment; none when the deck names neither.
std::optional<double> deckReference(const std::vector<DeckCard>& cards);

}  // namespace arven::nec
