/*
 * Finds a deck's elements, reads lengths the user types against the deck's unit, checks tolerances
 * against the element geometry and rewrites the GW cards of a perturbed build. deckElements is the
 * base for the rest: its card indices, lengths, tags, boom vector and unit are what typedLength,
 * toleranceProblem and movedElements read, so they must get the same cards deckElements was given.
 * Elements are the wires within 5 degrees of the most common wire direction, leaving out short
 * stubs. movedElements copies the whole deck and edits only the element cards' end coordinates.
 */
#include "analyze/tolerance_deck.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "console/printf_text.hpp"

namespace arven::analyze {

namespace {

double dot(const nec::Point& p, const nec::Point& q) {
  return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
}
nec::Point sub(const nec::Point& p, const nec::Point& q) {
  return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}
double norm(const nec::Point& p) { return std::sqrt(dot(p, p)); }
nec::Point scaled(const nec::Point& p, double s) { return {p[0] * s, p[1] * s, p[2] * s}; }

struct GwWire {
  nec::Point a, b;
};

// GW fields 2 to 4 and 5 to 7 are the two end points; field 0, the tag, is read separately where
// needed.
GwWire wireOf(const nec::DeckCard& c) {
  return {{c.number(2), c.number(3), c.number(4)}, {c.number(5), c.number(6), c.number(7)}};
}

// Numbers as the engine reads them back to the last bit that matters for a wire's end.
std::string field(double x) {
  // Ten significant digits: 0.1234567891234 is written as 0.1234567891, and any double fits in 32
  // characters this way.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", x);
  return buf;
}

// With the rear element longest at 1 m, its 0.05 m termination short falls under the 0.06 m
// cut-off and is dropped.
constexpr double kStub = 0.06;  // of the longest element

struct Unit {
  const char* name;
  double metres;
};
constexpr Unit kUnits[] = {{"mm", 0.001}, {"cm", 0.01}, {"m", 1}, {"in", 0.0254}, {"ft", 0.3048}};

// The relative tolerance of 1e-9 matches a GS scale of 0.0254 to "in"; any other scale, such as
// 0.5, is named "deck units".
std::string unitNameOf(double metres) {
  for (const Unit& u : kUnits)
    if (std::fabs(metres - u.metres) <= 1e-9 * u.metres) return u.name;
  return "deck units";
}

}  // namespace

ErrorOr<DeckElements> deckElements(const std::vector<nec::DeckCard>& cards) {
  DeckElements e;
  std::vector<std::size_t> gw;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const std::string& n = cards[i].name;
    // Only structure cards before GE count. The first GS card with a positive scale other than 1
    // sets the unit, and later GS cards are ignored once it is set.
    if (n == "GE") break;
    if (n == "GW") gw.push_back(i);
    if (n == "GS" && e.unitMetres == 1 && cards[i].number(2) > 0) e.unitMetres = cards[i].number(2);
  }
  e.unitName = unitNameOf(e.unitMetres);
  if (gw.empty()) return Error{"it has no wires (GW cards) to cut"};
  // cos 5° ≈ 0.9962, compared against the absolute dot product, so a wire drawn end to start still
  // counts as parallel.
  const double parallel = std::cos(5 * std::numbers::pi / 180);
  std::vector<nec::Point> directions;
  for (std::size_t i : gw) {
    const GwWire w = wireOf(cards[i]);
    const nec::Point d = sub(w.b, w.a);
    const double l = norm(d);
    // A zero-length wire gets a zero direction, whose dot with anything is 0, so it is parallel to
    // nothing, not even itself.
    directions.push_back(l > 0 ? scaled(d, 1 / l) : nec::Point{0, 0, 0});
  }
  // The strict > keeps the earliest direction on a tie; five elements along y and a two-wire feed
  // along x pick y with a count of 5.
  std::size_t best = 0, bestCount = 0;
  for (std::size_t i = 0; i < directions.size(); ++i) {
    std::size_t same = 0;
    for (const nec::Point& d : directions)
      if (std::fabs(dot(directions[i], d)) >= parallel) ++same;
    if (same > bestCount) best = i, bestCount = same;
  }
  double longestParallel = 0;
  for (std::size_t k = 0; k < gw.size(); ++k)
    if (std::fabs(dot(directions[best], directions[k])) >= parallel)
      longestParallel =
          std::max(longestParallel, norm(sub(wireOf(cards[gw[k]]).b, wireOf(cards[gw[k]]).a)));
  std::vector<nec::Point> centres;
  for (std::size_t k = 0; k < gw.size(); ++k) {
    if (std::fabs(dot(directions[best], directions[k])) < parallel) continue;
    const GwWire w = wireOf(cards[gw[k]]);
    // A stub, not an element: the short of a termination (ARVEN models it as a wire a twentieth
    // of the rear element long); the shortest element of the widest band is longer.
    if (norm(sub(w.b, w.a)) < kStub * longestParallel) continue;
    e.cards.push_back(gw[k]);
    e.lengths.push_back(norm(sub(w.b, w.a)));
    e.tags.push_back(static_cast<int>(cards[gw[k]].number(0)));
    centres.push_back(scaled({w.a[0] + w.b[0], w.a[1] + w.b[1], w.a[2] + w.b[2]}, 0.5));
  }
  // Along the boom: from the first element toward the last, square to the elements.
  const nec::Point axis = directions[best];
  // Removing the part along the element axis keeps elements staggered along their own length from
  // tilting the boom: with elements along y, centres (0,0,0) and (2,0.1,0) give (2,0,0).
  nec::Point along = sub(centres.back(), centres.front());
  along = sub(along, scaled(axis, dot(along, axis)));
  const double l = norm(along);
  double longest = 0;
  for (double x : e.lengths) longest = std::max(longest, x);
  // Under a millionth of the longest element counts as one shared centre, and then boom stays zero
  // with haveBoom false.
  if (l > 1e-6 * longest) e.boom = scaled(along, 1 / l), e.haveBoom = true;
  return e;
}

// The length of a plain decimal number at the start of the text (digits, at most one point, an
// exponent), 0 when it starts with none: strtod also reads hexadecimal, "inf" and "nan".
std::size_t decimalLength(const std::string& t) {
  std::size_t i = 0, digits = 0;
  // Only '+' is accepted, so "-3mm" has no digits, gives 0 and is reported by typedLength as not a
  // length.
  if (i < t.size() && t[i] == '+') ++i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only with a digit after it: "2e3mm" reads "2e3", but "5em" reads just "5"
  // and leaves "em" as the unit.
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    const std::size_t first = j;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
    if (j > first) i = j;
  }
  return i;
}

ErrorOr<TypedLength> typedLength(const std::string& text, const DeckElements& elements) {
  const std::size_t length = decimalLength(text);
  const std::string number = text.substr(0, length);
  const char* start = number.c_str();
  char* end = nullptr;
  // strtod sees only the copied prefix, so "0.5 cm" parses 0.5 and the unit text " cm" is trimmed
  // below.
  const double value = length == 0 ? 0 : std::strtod(start, &end);
  if (length == 0 || end == start || !std::isfinite(value) || value < 0)
    return Error{
        "\"" + text +
        "\" is not a length (a number, in the deck's unit or with mm, cm, m, in or ft after it)"};
  std::string unit = text.substr(length);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.front()))) unit.erase(0, 1);
  TypedLength t;
  t.shown = value;
  if (unit.empty()) {
    t.deckUnits = value, t.unit = elements.unitName;
    return t;
  }
  // Input like "0x10" reads "0" followed by the unit "x10", which gets the decimal-number message
  // rather than the unit message.
  if (unit.starts_with('x') || unit.starts_with('X'))
    return Error{"\"" + text +
                 "\" is not a length (a decimal number, in the deck's unit or with "
                 "mm, cm, m, in or ft after it)"};
  for (const Unit& u : kUnits)
    if (unit == u.name) {
      // Metres divided by the deck's unit: "3mm" in a deck whose GS scale is 0.0254 becomes 3 ×
      // 0.001 / 0.0254 ≈ 0.118 deck units.
      t.deckUnits = value * u.metres / elements.unitMetres, t.unit = u.name;
      return t;
    }
  return Error{"\"" + text + "\" has a unit other than mm, cm, m, in or ft"};
}

std::string toleranceProblem(const std::vector<nec::DeckCard>& cards, const DeckElements& elements,
                             double tolerance, double positionTolerance) {
  std::size_t shortest = 0;
  for (std::size_t k = 1; k < elements.lengths.size(); ++k)
    if (elements.lengths[k] < elements.lengths[shortest]) shortest = k;
  // The negated comparison also refuses a tolerance equal to the shortest element, since ±1 on a
  // 1-long element can reach 0.
  if (!elements.lengths.empty() && !(tolerance < elements.lengths[shortest]))
    return printfText(
        "--tolerance: \u00b1 %.4g %s would cut element %zu (tag %d, %.4g %s long) to nothing",
        tolerance, elements.unitName.c_str(), shortest + 1, elements.tags[shortest],
        elements.lengths[shortest], elements.unitName.c_str());
  if (positionTolerance > 0 && elements.haveBoom) {
    // Along the boom, in deck order: neighbours each moved toward the other by the tolerance
    // would meet.
    std::vector<double> along;
    // Each element's position is its centre projected on the boom unit vector, and sorting puts
    // the neighbours side by side.
    for (const std::size_t c : elements.cards) {
      const GwWire w = wireOf(cards[c]);
      const nec::Point centre = scaled({w.a[0] + w.b[0], w.a[1] + w.b[1], w.a[2] + w.b[2]}, 0.5);
      along.push_back(centre[0] * elements.boom[0] + centre[1] * elements.boom[1] +
                      centre[2] * elements.boom[2]);
    }
    std::vector<double> sorted = along;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 1; k < sorted.size(); ++k) {
      const double apart = sorted[k] - sorted[k - 1];
      // Gaps of 0 (elements at the same boom position) are skipped; otherwise a 0.1 gap allows any
      // position tolerance below 0.05.
      if (apart > 0 && !(2 * positionTolerance < apart))
        return printfText(
            "--position-tolerance: \u00b1 %.4g %s could move an element past its neighbour "
            "(two of them are %.4g %s apart)",
            positionTolerance, elements.unitName.c_str(), apart, elements.unitName.c_str());
    }
  }
  return {};
}

ErrorOr<std::vector<nec::DeckCard>> movedElements(const std::vector<nec::DeckCard>& cards,
                                                  const DeckElements& elements,
                                                  const std::vector<double>& lengthErrors,
                                                  const std::vector<double>& positionErrors) {
  std::vector<nec::DeckCard> out = cards;
  for (std::size_t k = 0; k < elements.cards.size(); ++k) {
    nec::DeckCard& c = out[elements.cards[k]];
    const GwWire w = wireOf(c);
    const double length = elements.lengths[k];
    // A missing length error counts as 0, leaving that element its original length.
    const double cut = length + (k < lengthErrors.size() ? lengthErrors[k] : 0);
    // The negated test also stops a NaN length.
    if (!(cut > 0))
      return Error{"element " + std::to_string(k + 1) + " (tag " +
                   std::to_string(elements.tags[k]) +
                   ") would be cut to nothing: the tolerance is longer than the element"};
    const nec::Point centre = scaled({w.a[0] + w.b[0], w.a[1] + w.b[1], w.a[2] + w.b[2]}, 0.5);
    // Scaling the half-vector by cut/length keeps the wire's direction about its centre: length 1
    // with an error of +0.02 moves each end out by 0.01.
    const nec::Point half = scaled(sub(w.b, w.a), 0.5 * cut / length);
    nec::Point shift{0, 0, 0};
    if (k < positionErrors.size()) shift = scaled(elements.boom, positionErrors[k]);
    const nec::Point a{centre[0] - half[0] + shift[0], centre[1] - half[1] + shift[1],
                       centre[2] - half[2] + shift[2]};
    const nec::Point b{centre[0] + half[0] + shift[0], centre[1] + half[1] + shift[1],
                       centre[2] + half[2] + shift[2]};
    for (std::size_t f = 0; f < 3; ++f) {
      // The fields are grown to at least eight so that fields 2 to 7 exist before they are
      // written.
      c.fields.resize(std::max<std::size_t>(c.fields.size(), 8));
      c.fields[2 + f] = field(a[f]);
      c.fields[5 + f] = field(b[f]);
    }
    // The card's text is rebuilt from "GW" and every field with single spaces, replacing the
    // spacing of the original line.
    c.line = "GW";
    for (const std::string& f : c.fields) c.line += " " + f;
  }
  return out;
}

}  // namespace arven::analyze
