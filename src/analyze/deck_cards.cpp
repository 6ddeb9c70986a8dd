/*
 * Reads a NEC deck into cards, each holding its two-letter name, its fields and its line as
 * written. It answers questions about the deck from the first card of each kind: the sweep from
 * FR, the reference impedance from a CM comment, the firing direction from GW and EX, and whether
 * FR, EX and an azimuth RP are present. partDeck writes a deck for one slice of the sweep from
 * those same cards, taking the slice's start from Sweep::frequencies.
 */
#include "analyze/deck_cards.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace arven::analyze {

namespace {

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; }

// A run of separators counts as one, so "1,,2" gives two fields, not three.
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSeparator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isSeparator(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

const DeckCard* firstCard(const std::vector<DeckCard>& cards, const std::string& name) {
  for (const DeckCard& c : cards)
    if (c.name == name) return &c;
  return nullptr;
}

// Digits only: "17" passes, while "17.0", "+17" and "-1" do not.
bool isWholeNumber(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Shortest text that reads back as the same double: the part decks go on from exactly the
// frequency the single run would have reached.
std::string exact(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

}  // namespace

double DeckCard::number(std::size_t i) const {
  // A field that is not a number also reads as 0, since strtod gives 0 when it converts nothing.
  return i < fields.size() ? std::strtod(fields[i].c_str(), nullptr) : 0.0;
}

std::vector<DeckCard> readDeck(const std::string& text) {
  std::vector<DeckCard> cards;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines shorter than a card name are skipped along with the lines the engine skips.
    if (line.size() < 2 || line[0] == ' ' || line[0] == '\t' || line[0] == '#') continue;
    DeckCard card;
    card.name = line.substr(0, 2);
    card.fields = splitFields(line.substr(2));
    card.line = line;
    cards.push_back(std::move(card));
  }
  return cards;
}

std::vector<double> Sweep::frequencies() const {
  std::vector<double> out;
  double f = start;
  for (int i = 0; i < count; ++i) {
    // With start 14 and step 1.1, adding gives 14, 15.1, 16.2 and multiplying gives 14, 15.4,
    // 16.94.
    if (i > 0) f = multiply ? f * step : f + step;
    out.push_back(f);
  }
  return out;
}

std::optional<Sweep> readSweep(const std::vector<DeckCard>& cards) {
  const DeckCard* fr = firstCard(cards, "FR");
  if (!fr) return std::nullopt;
  Sweep s;
  // FR fields 0, 1, 4 and 5 are the step kind, the count, the start and the step; a kind of 1
  // multiplies.
  s.multiply = fr->number(0) == 1;
  s.count = static_cast<int>(fr->number(1));
  s.start = fr->number(4);
  s.step = fr->number(5);
  return s;
}

std::optional<double> designInputImpedance(const std::vector<DeckCard>& cards) {
  for (const DeckCard& c : cards) {
    if (c.name != "CM") continue;
    const std::size_t at = c.line.find("Input Z =");
    if (at == std::string::npos) continue;
    // 9 is the length of "Input Z ="; strtod skips the blanks after it, so "Input Z = 75 ohms"
    // yields 75. A card whose number is missing or not positive is passed over for a later one.
    const char* text = c.line.c_str() + at + 9;
    char* end = nullptr;
    const double z = std::strtod(text, &end);
    if (end != text && std::isfinite(z) && z > 0) return z;
  }
  return std::nullopt;
}

double frontAzimuth(const std::vector<DeckCard>& cards) {
  const DeckCard* ex = firstCard(cards, "EX");
  if (!ex) return 0;
  // Field 1 of EX is the tag of the source wire; a missing field compares as 0 below.
  const std::string sourceTag = ex->fields.size() > 1 ? ex->fields[1] : "";
  const DeckCard *rear = nullptr, *front = nullptr;
  for (const DeckCard& c : cards) {
    if (c.name != "GW" || c.fields.empty()) continue;
    if (!rear && c.number(0) == 1) rear = &c;
    if (!front && c.number(0) == std::strtod(sourceTag.c_str(), nullptr)) front = &c;
  }
  if (!rear || !front) return 0;
  // The mean of a wire's two ends on one axis: fields 2 to 4 hold one end and 5 to 7 the other,
  // with axis 0 as x and 1 as y.
  auto centre = [](const DeckCard& w, int axis) {
    return (w.number(2 + axis) + w.number(5 + axis)) / 2;
  };
  const double dx = centre(*front, 0) - centre(*rear, 0), dy = centre(*front, 1) - centre(*rear, 1);
  if (dx == 0 && dy == 0) return 0;
  // atan2 gives -180 to 180: a front straight down the y axis (dx 0, dy -2) gives -90, which
  // becomes 270.
  double az = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  return az < 0 ? az + 360 : az;
}

std::string deckProblem(const std::vector<DeckCard>& cards) {
  const DeckCard* fr = firstCard(cards, "FR");
  if (!fr) return "it has no frequency (FR) card";
  if (fr->fields.size() < 5 || !isWholeNumber(fr->fields[1]) || fr->number(1) < 1)
    return "its FR card gives no whole number of frequencies: " + fr->line;
  if (!firstCard(cards, "EX")) return "it has no source (EX) card";
  const DeckCard* rp = firstCard(cards, "RP");
  if (!rp) return "it has no radiation pattern (RP) card";
  // The first pattern must be a cut at one zenith angle over a full turn of azimuth.
  if (rp->number(1) != 1 || rp->number(2) < 2)
    return "its first RP card is not an azimuth pattern: " + rp->line;
  return {};
}

std::string partDeck(const std::vector<DeckCard>& cards, const Sweep& sweep, int first, int count) {
  const std::vector<double> f = sweep.frequencies();
  std::string out;
  const DeckCard* azimuth = nullptr;
  for (const DeckCard& c : cards) {
    if (c.name == "RP") {
      azimuth = &c;
      break;
    }
    // The loop stops at the first RP card, so nothing after it is copied; FR and EN cards before
    // it are left out so that only the new ones appear.
    if (c.name != "FR" && c.name != "EN") out += c.line + "\n";
  }
  out += "FR " + std::string(sweep.multiply ? "1 " : "0 ") + std::to_string(count) + " 0 0 " +
         exact(f.at(first)) + " " + exact(sweep.step) + "\n";
  if (azimuth) out += azimuth->line + "\n";
  out += "EN\n";
  return out;
}

}  // namespace arven::analyze
