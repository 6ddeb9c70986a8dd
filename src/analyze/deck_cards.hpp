#pragma once
// Reading a NEC card deck and writing the shorter deck each engine process solves: the
// structure and its feeder as they stand, one frequency sweep, one azimuth pattern.
#include <optional>
#include <string>
#include <vector>

namespace arven::analyze {

// One card: its two-letter name and the fields after it, split as the engine splits them
// (blanks, commas, tabs); the line as written is kept for copying.
struct DeckCard {
  std::string name;
  std::vector<std::string> fields;
  std::string line;
  double number(std::size_t i) const;  // a missing field reads as 0, as in the engine
};

// The cards of a deck in order; lines the engine skips (empty, starting with a blank or '#')
// are left out.
std::vector<DeckCard> readDeck(const std::string& text);

// The first FR card: count frequencies from start, stepped by adding (or, when multiply is
// set, by multiplying with) step.
struct Sweep {
  int count = 0;
  bool multiply = false;
  double start = 0, step = 0;
  // The frequencies as the engine works them out, each from the one before.
  std::vector<double> frequencies() const;
};
std::optional<Sweep> readSweep(const std::vector<DeckCard>& cards);

// The input impedance that ARVEN writes on its comment card "CM  Input Z = 75 ohms, ...".
std::optional<double> designInputImpedance(const std::vector<DeckCard>& cards);

// Azimuth (degrees) from the centre of the rear element (wire tag 1) to the centre of the
// excited wire: the way the array fires. 0 when the deck does not say.
double frontAzimuth(const std::vector<DeckCard>& cards);

// Why a deck cannot be analysed (no FR card, no azimuth RP card, no EX card), or empty.
std::string deckProblem(const std::vector<DeckCard>& cards);

// The deck for one part of the sweep: every card up to the end of the structure and its
// program cards, with the deck's frequency and pattern cards replaced by one FR card for the
// frequencies first .. first + count - 1 of the sweep and the deck's first (azimuth) RP card;
// nothing after it but EN. Each frequency is then solved once, for the one pattern needed.
std::string partDeck(const std::vector<DeckCard>& cards, const Sweep& sweep, int first, int count);

}  // namespace arven::analyze
