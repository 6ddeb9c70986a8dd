/*
 * Reads NEC card deck text into cards, judges whether a deck can be analysed, and writes the
 * shortened part decks the engine processes solve. readDeck turns each line into a DeckCard up to
 * the EN card, while deckTextProblem judges the raw text itself. checkedSweep and deckProblem
 * refuse decks by their cards, reporting the first problem they meet. Sweep::frequency works out
 * any frequency from the sweep alone. partDeck copies the structure cards, drops the execution
 * cards, and appends one FR card plus RP cuts for each frequency of its slice, with deckCuts
 * deriving those cuts from the deck's own RP and GN cards.
 */
#include "nec/deck_cards.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "nec/deck_geometry.hpp"

namespace arven::nec {

namespace {

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; }

// A run of separators counts as one, so no field is ever empty: "1,,2" gives "1" and "2".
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

bool isWholeNumber(const std::string& text) {
  // Nine digits at most keep the value within an int (999 999 999 < 2^31); a sign, point or blank
  // makes the text not whole.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Shortest text that reads back as the same double: the engine solves exactly the frequency
// the analysis reports.
std::string exact(double x) {
  char buf[40];
  // Seventeen significant digits always read back to the same double; 40 bytes hold the longest
  // such text, sign and exponent included.
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

std::string count(int n) { return std::to_string(n); }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The cards nec2c reads: comments, structure, program control.
bool isEngineCard(const std::string& name) {
  static constexpr const char* kNames[] = {"CM", "CE", "GA", "GC", "GE", "GF", "GH", "GM", "GR",
                                           "GS", "GW", "GX", "SP", "SM", "SC", "CP", "EK", "EN",
                                           "EX", "FR", "GD", "GN", "KH", "LD", "NE", "NH", "NT",
                                           "NX", "PQ", "PT", "RP", "TL", "WG", "XQ", "PL"};
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

// Cards that make the engine work out something: the analysis asks for its own.
bool isExecution(const std::string& name) {
  return name == "FR" || name == "RP" || name == "XQ" || name == "NE" || name == "NH" ||
         name == "PL" || name == "EN";
}

}  // namespace

double DeckCard::number(std::size_t i) const {
  // strtod reads a field that is not a number as 0, so "x" and a missing field give the same 0.
  return i < fields.size() ? std::strtod(fields[i].c_str(), nullptr) : 0.0;
}

const DeckCard* firstCard(const std::vector<DeckCard>& cards, const std::string& name) {
  for (const DeckCard& c : cards)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<DeckCard> readDeck(const std::string& text) {
  std::vector<DeckCard> cards;
  std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  int number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Every physical line is counted, skipped ones too, so lineNumber matches the line in the
    // file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line of one character cannot hold a two-letter name and is skipped like a blank or '#'
    // line.
    if (line.size() < 2 || line[0] == ' ' || line[0] == '\t' || line[0] == '#') continue;
    DeckCard card;
    card.name = line.substr(0, 2);
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : card.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The fields start right after the two name characters, so "GW1 5" gives the fields "1" and
    // "5".
    card.fields = splitFields(line.substr(2));
    card.line = line;
    card.lineNumber = number;
    cards.push_back(std::move(card));
    if (cards.back().name == "EN") break;  // the engine reads nothing after it
  }
  return cards;
}

std::string deckTextProblem(const std::string& text) {
  const std::size_t from = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  // A text of blanks and line ends only, after any byte-order mark, counts as empty.
  if (text.find_first_not_of(" \t\r\n", from) == std::string::npos)
    return "it is empty: there is no card deck in it";
  // Only what the engine reads counts: up to the end of the EN card's line (a DOS end-of-file
  // mark or anything else after it is never read).
  std::size_t start = from;
  int lines = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++lines;
    for (std::size_t i = start; i < end; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      // Tab, carriage return and form feed are allowed; any other control byte or DEL is refused,
      // and its position is counted from 1 over the whole text, mark included.
      if ((c < 0x20 && c != '\t' && c != '\r' && c != '\f') || c == 0x7f)
        return "it holds bytes that are not text (at byte " + std::to_string(i + 1) +
               "), so it is not a NEC card deck";
    }
    // Only a line that starts with EN, in either case, ends the check; bytes after that line are
    // never examined.
    if (end - start >= 2 && std::toupper(static_cast<unsigned char>(text[start])) == 'E' &&
        std::toupper(static_cast<unsigned char>(text[start + 1])) == 'N')
      return {};
    start = end + 1;
  }
  return "it ends at line " + std::to_string(lines) +
         " without an EN card: the file may be cut short";
}

double Sweep::frequency(int i) const {
  if (!listed.empty()) return listed[static_cast<std::size_t>(i)];
  // The stored end replaces the computed last frequency, so a band swept anew ends exactly at
  // last; a single-frequency sweep keeps start.
  if (end && i == count - 1 && count > 1) return *end;
  // Additive: start 14, step 0.05, i 4 gives 14.2. Multiplying: start 10, step 1.1, i 2 gives
  // 12.1.
  return multiply ? start * std::pow(step, i) : start + i * step;
}

std::vector<double> Sweep::frequencies() const {
  std::vector<double> out;
  // A count of zero or below yields an empty list.
  out.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) out.push_back(frequency(i));
  return out;
}

ErrorOr<Sweep> checkedSweep(const std::vector<DeckCard>& cards) {
  const DeckCard* fr = firstCard(cards, "FR");
  if (!fr) return Error{"it has no frequency (FR) card"};
  const std::string& n = fr->fields.size() > 1 ? fr->fields[1] : std::string();
  // Digits only, so "5.0" and "-3" are refused as not whole.
  const bool digits = !n.empty() && n.find_first_not_of("0123456789") == std::string::npos;
  if (fr->fields.size() < 5 || !digits || fr->number(1) < 1)
    return Error{"its FR card gives no whole number of frequencies: " + fr->line};
  // A digit string longer than nine digits is refused as too many frequencies without being
  // converted.
  if (!isWholeNumber(n) || fr->number(1) > kMaxFrequencies)
    return Error{"its FR card asks for more than " + groupedCount(kMaxFrequencies) +
                 " frequencies: " + fr->line};
  Sweep s;
  // Only an FR type of exactly 1 multiplies; any other value steps by adding.
  s.multiply = fr->number(0) == 1;
  s.count = static_cast<int>(fr->number(1));
  // Fields 2 and 3 of FR are blanks in the card layout; start and step are fields 4 and 5.
  s.start = fr->number(4);
  s.step = fr->number(5);
  if (!std::isfinite(s.start) || !std::isfinite(s.step))
    return Error{"its FR card gives no finite frequency and step: " + fr->line};
  // Checking the last frequency catches an additive sweep that runs below zero: start 10, step -3
  // and count 5 end at -2 and are refused.
  const double first = s.frequency(0), last = s.frequency(s.count - 1);
  // The negated comparisons also refuse NaN.
  if (!(first > 0) || !(last > 0) || !std::isfinite(last) ||
      (s.multiply && s.count > 1 && !(s.step > 0)))
    return Error{"its FR card gives frequencies that are not positive: " + fr->line};
  return s;
}

std::optional<Sweep> readSweep(const std::vector<DeckCard>& cards) {
  auto s = checkedSweep(cards);
  if (!s) return std::nullopt;
  return s.value();
}

std::string groupedCount(double n) {
  // floor, then text such as "2960001.000000" cut at the point, then a blank every three digits
  // from the right gives "2 960 001".
  std::string digits = std::to_string(static_cast<long double>(std::floor(n)));
  digits = digits.substr(0, digits.find('.'));
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, " ");
  return digits;
}

ErrorOr<Sweep> resweep(double first, double last, double stepMHz) {
  if (!std::isfinite(stepMHz) || !(stepMHz > 0)) return Error{"the step is not a positive number"};
  const double span = last - first;
  // Steps that end the band at last: as many as the step gives when it divides the band (to
  // rounding), else one more, each a little shorter.
  const double exact = span / stepMHz;
  // The slack absorbs rounding of an exact division: a span of 4 by 0.1 may read 40.0000001 and
  // still gives 40 steps. A span of 1 by 0.3 gives 3.33, so 4 steps of 0.25 and 5 frequencies.
  const double steps = span > 0 ? std::ceil(exact - 1e-9 * std::max(1.0, exact)) : 0;
  // Written negated so a NaN count, from an infinite band, is refused too.
  if (!(steps + 1 <= kMaxFrequencies))
    return Error{"gives " + groupedCount(steps + 1) + " frequencies, more than " +
                 groupedCount(kMaxFrequencies)};
  Sweep s;
  s.start = first;
  s.count = static_cast<int>(steps) + 1;
  // With first at or above last, the sweep is the single frequency first, keeping the given step.
  s.step = steps > 0 ? span / steps : stepMHz;
  if (steps > 0) s.end = last;
  return s;
}

std::optional<double> designInputImpedance(const std::vector<DeckCard>& cards) {
  for (const DeckCard& c : cards) {
    if (c.name != "CM") continue;
    // The first CM card holding "Input Z =" followed by a positive finite number wins: "Input Z =
    // 75 ohms" gives 75.
    const std::size_t at = c.line.find("Input Z =");
    if (at == std::string::npos) continue;
    const char* text = c.line.c_str() + at + 9;
    char* end = nullptr;
    const double z = std::strtod(text, &end);
    if (end != text && std::isfinite(z) && z > 0) return z;
  }
  return std::nullopt;
}

double frontAzimuth(const std::vector<DeckCard>& cards) {
  auto front = frontFromWires(cards);
  // The reason the front could not be found is dropped; the azimuth 0 stands in its place.
  return front ? front.value() : 0;
}

bool overGround(const std::vector<DeckCard>& cards) {
  for (const DeckCard& c : cards)
    if (c.name == "GN" && c.number(0) != -1) return true;
  return false;
}

std::string deckProblem(const std::vector<DeckCard>& cards) {
  for (const DeckCard& c : cards) {
    // SY is tested before the general card check so its message names the symbols.
    if (c.name == "SY")
      return "it defines symbols with SY cards, which nec2c does not read (it takes numbers "
             "only): " +
             c.line;
    if (!isEngineCard(c.name))
      return "its line " + count(c.lineNumber) + " is not a card nec2c reads: " + c.line;
  }
  // Sweep errors are reported before missing wires or sources; the first problem met is the one
  // returned.
  if (auto sweep = checkedSweep(cards); !sweep) return sweep.error().message;
  if (!firstCard(cards, "GW")) return "it has no wires (GW cards)";
  int sources = 0;
  for (const DeckCard& c : cards) {
    if (c.name != "EX") continue;
    ++sources;
    if (c.number(0) != 0 && c.number(0) != 5)
      return "its source is not a voltage source (EX type 0 or 5): " + c.line;
  }
  if (sources == 0) return "it has no source (EX card)";
  if (sources > 1)
    return "it has " + count(sources) +
           " sources (EX cards); the analysis takes an array driven "
           "at one point";
  return {};
}

std::optional<AzimuthCard> deckAzimuthCut(const std::vector<DeckCard>& cards) {
  const DeckCard* rp = firstCard(cards, "RP");
  // One zenith angle over a full turn of azimuth.
  if (!rp || rp->number(1) != 1 || !(rp->number(2) >= 2) || rp->number(2) > 3600) return {};
  const double turn = (rp->number(2)) * rp->number(7);
  // The phi points times their step must make a full turn within a millionth: 360 × 1 or 72 × 5
  // both pass.
  if (std::fabs(std::fabs(turn) - 360) > 1e-6 * 360) return {};
  const double theta = rp->number(4);
  if (!std::isfinite(theta)) return {};
  // The card's zenith angle becomes an elevation: theta 80 gives 10 degrees above the horizon.
  return AzimuthCard{90 - theta, static_cast<int>(rp->number(2))};
}

int deckGainKind(const std::vector<DeckCard>& cards) {
  const DeckCard* rp = firstCard(cards, "RP");
  if (!rp || rp->fields.size() < 4 || !isWholeNumber(rp->fields[3])) return 0;
  // The four digits are X, N, D and A, so tens = D: "1010" gives 1 (directive), "1000" gives 0.
  return static_cast<int>(rp->number(3)) / 10 % 10 == 1 ? 1 : 0;
}

PatternCuts deckCuts(const std::vector<DeckCard>& cards, double frontAzimuth) {
  PatternCuts cuts;
  cuts.frontAzimuth = frontAzimuth;
  cuts.gainKind = deckGainKind(cards);
  cuts.elevationCut = overGround(cards);
  const auto own = deckAzimuthCut(cards);
  if (own) cuts.azimuthPoints = own->points;
  // In free space the horizon plane holds the main lobe of a horizontal array; over ground the
  // deck's own cut, or a low angle where a beam's lobe usually is.
  cuts.cutElevation = !cuts.elevationCut ? 0 : own ? own->elevation : kDefaultGroundElevation;
  return cuts;
}

std::string partDeck(const std::vector<DeckCard>& cards, const Sweep& sweep, int first, int n,
                     const PatternCuts& cuts) {
  std::string out;
  for (const DeckCard& c : cards) {
    // Cards after the first NX or EN are never copied.
    if (c.name == "NX" || c.name == "EN") break;
    if (!isExecution(c.name)) out += c.line + "\n";
  }
  // X = 1: vertical and horizontal parts (the total stays the fifth column); no normalised
  // table, no averaging; D as the deck asks.
  const std::string kind = cuts.gainKind == 1 ? "1010" : "1000";
  // 360 points give a 1-degree step; the first point lies on the front, so with an even count the
  // back is point count/2.
  const double step = 360.0 / cuts.azimuthPoints;
  const std::string azimuth = "RP 0 1 " + count(cuts.azimuthPoints) + " " + kind + " " +
                              exact(90 - cuts.cutElevation) + " " + exact(cuts.frontAzimuth) +
                              " 0 " + exact(step) + "\n";
  // Over ground the vertical plane through the front in whole degrees (for the plot), then its
  // front half, horizon to zenith, finely (for the takeoff): one solution serves both.
  const int fine = static_cast<int>(std::lround(90 / kTakeoffStep)) + 1;
  const std::string elevation =
      cuts.elevationCut ? "RP 0 181 1 " + kind + " -90 " + exact(cuts.frontAzimuth) + " 1 0\n" +
                              "RP 0 " + count(fine) + " 1 " + kind + " 0 " +
                              exact(cuts.frontAzimuth) + " " + exact(kTakeoffStep) + " 0\n"
                        : "";
  for (int i = first; i < first + n; ++i)
    out += "FR 0 1 0 0 " + exact(sweep.frequency(i)) + " 0\n" + azimuth + elevation;
  out += "EN\n";
  return out;
}

std::string partDeck(const std::vector<DeckCard>& cards, const Sweep& sweep, int first, int n) {
  return partDeck(cards, sweep, first, n, deckCuts(cards, frontAzimuth(cards)));
}

}  // namespace arven::nec
