#pragma once
// Reading a NEC card deck and writing the shorter deck each engine process solves: the
// structure and its feeder as they stand, each frequency once, with the pattern cuts needed.
#include <optional>
#include <string>
#include <vector>

#include "console/error_or.hpp"

namespace arven::nec {

// One card: its two-letter name and the fields after it, split as the engine splits them
// (blanks, commas, tabs); the line as written is kept for copying.
struct DeckCard {
  std::string name;
  std::vector<std::string> fields;
  std::string line;
  int lineNumber = 0;                  // in the file, from 1
  double number(std::size_t i) const;  // a missing field reads as 0, as in the engine
};

// The cards of a deck in order, up to its EN card; lines the engine skips (empty, starting with
// a blank or '#') are left out. Card names are read in either case (as the engine reads them)
// and kept in capitals; a UTF-8 byte-order mark before the first card is skipped.
std::vector<DeckCard> readDeck(const std::string& text);

// The first card of the name ("EX", "FR"), or none.
const DeckCard* firstCard(const std::vector<DeckCard>& cards, const std::string& name);

// Why the text is not a whole card deck, or empty: it is empty, it holds bytes that are not
// text, or it ends without its EN card (a file cut short).
std::string deckTextProblem(const std::string& text);

// The most frequencies one analysis takes: each is a full engine solution, and the table, CSV
// and memory grow with them.
inline constexpr int kMaxFrequencies = 10000;

// The first FR card: count frequencies from start, stepped by adding (or, when multiply is
// set, by multiplying with) step.
struct Sweep {
  int count = 0;
  bool multiply = false;
  double start = 0, step = 0;
  // The last frequency exactly, when the sweep was made to end there (a band swept anew).
  std::optional<double> end{};
  // When not empty, these frequencies exactly, in order (count is their number): the points a
  // band judge chose, which no start and step give.
  std::vector<double> listed{};
  // Frequency i worked out from start and step alone (start + i * step, or start * step^i), so
  // a long sweep carries no sum of rounding errors and any part can start anywhere.
  double frequency(int i) const;
  std::vector<double> frequencies() const;
};

// The deck's sweep, or why it cannot be analysed: no FR card, a count that is not a whole
// number from 1 to kMaxFrequencies, a frequency that is not a positive finite number.
ErrorOr<Sweep> checkedSweep(const std::vector<DeckCard>& cards);
// The same, nothing for a refused sweep.
std::optional<Sweep> readSweep(const std::vector<DeckCard>& cards);

// The band from first to last swept anew, ending at last exactly: in steps of stepMHz when they
// divide it, else of the next smaller step that does (the fewest more steps); or why not (a step
// that is not positive, "gives 2 960 001 frequencies, more than 10 000").
ErrorOr<Sweep> resweep(double first, double last, double stepMHz);

// A count as the messages write it, thousands apart: "2 960 001".
std::string groupedCount(double count);

// The input impedance that ARVEN writes on its comment card "CM  Input Z = 75 ohms, ...".
std::optional<double> designInputImpedance(const std::vector<DeckCard>& cards);

// Azimuth (degrees) the array fires toward, from its dipoles (see
// deck_geometry.hpp). 0 when the wires do not tell.
double frontAzimuth(const std::vector<DeckCard>& cards);

// Whether a GN card puts a ground under the structure (any but the free space of GN -1).
bool overGround(const std::vector<DeckCard>& cards);

// Why a deck cannot be analysed (a card the engine does not read, SY symbols, no or a refused
// FR card, no wires, no source or several), or empty.
std::string deckProblem(const std::vector<DeckCard>& cards);

// Elevation (degrees) of the azimuth cut over ground when the deck has no azimuth cut and none
// is chosen: low, where the main lobe of a beam at a usual height lies.
inline constexpr double kDefaultGroundElevation = 10;

// Degrees between the points of the fine cut the takeoff angle is read from.
inline constexpr double kTakeoffStep = 0.1;

// The pattern cuts each frequency asks for.
struct PatternCuts {
  double frontAzimuth = 0;    // degrees; the azimuth cut starts there, so front and back are points
  double cutElevation = 0;    // degrees above the horizon of the azimuth cut
  int azimuthPoints = 360;    // over the full turn
  bool elevationCut = false;  // also the vertical plane through the front, -90..90 from zenith
                              // in steps of 1 degree, and its front half in steps of
                              // kTakeoffStep for the takeoff angle
  int gainKind = 0;           // the RP card's D digit: 0 power gain, 1 directive gain
};

// The azimuth RP card of the deck, if its first RP card is one (one zenith angle, a full turn):
// the elevation of its cut, its number of points and its gain kind.
struct AzimuthCard {
  double elevation = 0;
  int points = 0;
};
std::optional<AzimuthCard> deckAzimuthCut(const std::vector<DeckCard>& cards);

// The D digit of the deck's first RP card (directive rather than power gain), 0 without one.
int deckGainKind(const std::vector<DeckCard>& cards);

// The cuts the deck itself implies: the front given, its own azimuth cut (its elevation over
// ground, the horizon in free space; 360 points when it has none), the elevation cut over
// ground, its gain kind.
PatternCuts deckCuts(const std::vector<DeckCard>& cards, double frontAzimuth);

// The deck for one part of the sweep: every structure and program card of the deck (up to its
// first NX or EN), without its execution cards (FR, RP, XQ, NE, NH, PL), then for each of the
// frequencies first .. first + count - 1 of the sweep one FR card and the RP cards of the cuts.
// Each frequency is solved once, for the patterns needed.
std::string partDeck(const std::vector<DeckCard>& cards, const Sweep& sweep, int first, int count,
                     const PatternCuts& cuts);
// The same with the cuts the deck implies and its front worked out from the wires.
std::string partDeck(const std::vector<DeckCard>& cards, const Sweep& sweep, int first, int count);

}  // namespace arven::nec
