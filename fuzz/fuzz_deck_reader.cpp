// The engine library's NEC deck reader over arbitrary text: cards, the sweep, the wires and the
// front, the part decks. A deck is refused with a reason or gives a sweep of 1 to the stated
// maximum of positive finite frequencies, a front between 0 and 360 degrees, and part decks
// that read back to exactly those frequencies. A deck is read whole or refused: every prefix of
// a usable deck is refused or read exactly as the whole. (Once: FR counts that wrapped round to
// a crash or exhausted memory; decks cut short analysed as other antennas.) The builder's
// sheet's reading of the array: refused with a reason, or elements from the rear at 0, rising,
// of positive finite length and diameter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "nec/deck_cards.hpp"
#include "nec/deck_geometry.hpp"
#include "sheet/deck_antenna.hpp"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "deck reader: %s\n", what);
  std::abort();
}

// A deck as the analysis takes it: nothing when it is refused, else its part deck of a few
// frequencies and its front.
std::optional<std::string> asAnalysed(const std::string& text) {
  using namespace arven::nec;
  if (!deckTextProblem(text).empty()) return std::nullopt;
  const std::vector<DeckCard> cards = readDeck(text);
  if (!deckProblem(cards).empty()) return std::nullopt;
  const Sweep s = checkedSweep(cards).value();
  const auto front = frontFromWires(cards);
  const int n = std::min(s.count, 4);
  return partDeck(cards, s, 0, n, deckCuts(cards, front ? front.value() : 0)) + "front " +
         (front ? std::to_string(front.value()) : front.error().message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace arven::nec;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<DeckCard> cards = readDeck(text);
  if (const auto array = arven::sheet::deckAntenna(cards)) {
    const auto& e = array.value().elements;
    if (e.size() < 2 || e.front().position != 0) fault("an array without its rear element at 0");
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (!(e[i].length > 0 && std::isfinite(e[i].length)) ||
          !(e[i].diameter > 0 && std::isfinite(e[i].diameter)))
        fault("an element of no finite length or diameter");
      if (i > 0 && !(e[i].position >= e[i - 1].position)) fault("elements out of order");
    }
  } else if (array.error().message.empty()) {
    fault("a refused array says no reason");
  }
  const std::string problem = deckProblem(cards);
  const auto sweep = checkedSweep(cards);
  if (!sweep) {
    if (sweep.error().message.empty()) fault("a refused sweep says no reason");
    if (problem.empty()) fault("a refused sweep left the deck usable");
    return 0;
  }
  const Sweep& s = sweep.value();
  if (s.count < 1 || s.count > kMaxFrequencies) fault("a count outside 1 to the maximum");
  for (int i : {0, s.count - 1}) {
    const double f = s.frequency(i);
    if (!std::isfinite(f) || !(f > 0)) fault("a frequency that is not positive and finite");
  }
  const auto front = frontFromWires(cards);
  if (front && !(front.value() >= 0 && front.value() < 360)) fault("a front outside 0..360");
  if (!front && front.error().message.empty()) fault("an untold front says no reason");
  if (!problem.empty()) return 0;
  // Part decks of a few frequencies: each frequency once, exactly as the sweep gives it.
  const PatternCuts cuts = deckCuts(cards, front ? front.value() : 0);
  const int n = std::min(s.count, 8);
  const int first = s.count - n;
  int seen = 0;
  for (const DeckCard& c : readDeck(partDeck(cards, s, first, n, cuts))) {
    if (c.name != "FR") continue;
    if (seen >= n || c.number(4) != s.frequency(first + seen)) fault("a part deck's frequency");
    ++seen;
  }
  if (seen != n) fault("a part deck without its frequencies");
  // Cut short anywhere (a few places, each line end among them while they are few): refused,
  // or the very same analysis.
  if (!deckTextProblem(text).empty()) return 0;
  const std::optional<std::string> whole = asAnalysed(text);
  if (!whole) return 0;
  const std::size_t places = std::min<std::size_t>(text.size(), 64);
  for (std::size_t k = 0; k < places; ++k) {
    const std::size_t at = text.size() * k / places;
    const std::optional<std::string> prefix = asAnalysed(text.substr(0, at));
    if (prefix && *prefix != *whole) fault("a deck cut short read as another antenna");
  }
  for (std::size_t at = text.find('\n'); at != std::string::npos && at < 4096;
       at = text.find('\n', at + 1)) {
    const std::optional<std::string> prefix = asAnalysed(text.substr(0, at + 1));
    if (prefix && *prefix != *whole) fault("a deck cut at a line end read as another antenna");
  }
  return 0;
}
