/*
 * Finds the elements among an NEC deck's wires and rebuilds their GW cards with length and
 * position errors. deckElements reads cards up to GE, takes the deck's unit from a GS card, keeps
 * the wires lying along the direction most of them share, drops short stubs, and derives a boom
 * direction from the first and last element centres. Its DeckElements, with card indices, lengths
 * and tags in deck order, is what typedLength converts typed lengths with and what movedElements
 * uses to cut and shift a copy of the cards.
 */
#include "common/tolerance_deck.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace arven::tools {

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

GwWire wireOf(const nec::DeckCard& c) {
  return {{c.number(2), c.number(3), c.number(4)}, {c.number(5), c.number(6), c.number(7)}};
}

// Numbers as the engine reads them back to the last bit that matters for a wire's end.
std::string field(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", x);
  return buf;
}

constexpr double kStub = 0.06;  // of the longest element

struct Unit {
  const char* name;
  double metres;
};
constexpr Unit kUnits[] = {{"mm", 0.001}, {"cm", 0.01}, {"m", 1}, {"in", 0.0254}, {"ft", 0.3048}};

// The deck's scale is matched to a named unit within a relative 1e-9, so a scale of 0.0254 gives
// "in"; any other scale is named deck units.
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
    if (n == "GE") break;
    if (n == "GW") gw.push_back(i);
    // A GS card with a positive scale sets the unit only while it is still 1 metre, so the first
    // scale other than 1 wins and later GS cards are ignored.
    if (n == "GS" && e.unitMetres == 1 && cards[i].number(2) > 0) e.unitMetres = cards[i].number(2);
  }
  e.unitName = unitNameOf(e.unitMetres);
  if (gw.empty()) return Error{"it has no wires (GW cards) to cut"};
  // Wires within 5 degrees of a direction, either way round, count as parallel: cos 5° ≈ 0.9962.
  const double parallel = std::cos(5 * std::numbers::pi / 180);
  std::vector<nec::Point> directions;
  for (std::size_t i : gw) {
    const GwWire w = wireOf(cards[i]);
    const nec::Point d = sub(w.b, w.a);
    const double l = norm(d);
    // A zero-length wire gets a zero direction, whose dot product with every direction is 0, so it
    // is parallel to nothing.
    directions.push_back(l > 0 ? scaled(d, 1 / l) : nec::Point{0, 0, 0});
  }
  // The element direction is the one shared by the most wires; on a tie the earliest wire's
  // direction is kept.
  std::size_t best = 0, bestCount = 0;
  for (std::size_t i = 0; i < directions.size(); ++i) {
    std::size_t same = 0;
    for (const nec::Point& d : directions)
      if (std::fabs(dot(directions[i], d)) >= parallel) ++same;
    if (same > bestCount) best = i, bestCount = same;
  }
  // With a longest parallel wire of 2 deck units, parallel wires under 0.12 are skipped below as
  // stubs.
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
    // cards, lengths, tags and centres are filled together, so they stay index-aligned in the
    // deck's card order.
    e.cards.push_back(gw[k]);
    e.lengths.push_back(norm(sub(w.b, w.a)));
    e.tags.push_back(static_cast<int>(cards[gw[k]].number(0)));
    centres.push_back(scaled({w.a[0] + w.b[0], w.a[1] + w.b[1], w.a[2] + w.b[2]}, 0.5));
  }
  // Along the boom: from the first element toward the last, square to the elements.
  const nec::Point axis = directions[best];
  nec::Point along = sub(centres.back(), centres.front());
  // Removing the component along the element axis leaves the part of the first-to-last offset that
  // is square to the elements.
  along = sub(along, scaled(axis, dot(along, axis)));
  const double l = norm(along);
  double longest = 0;
  for (double x : e.lengths) longest = std::max(longest, x);
  // A single element, or elements whose centres all lie along their own axis, gives no boom, and
  // haveBoom stays unset.
  if (l > 1e-6 * longest) e.boom = scaled(along, 1 / l), e.haveBoom = true;
  return e;
}

ErrorOr<TypedLength> typedLength(const std::string& text, const DeckElements& elements) {
  const char* start = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  // strtod skips leading spaces and reads the number; negative values, infinities and NaN are
  // refused.
  if (end == start || !std::isfinite(value) || value < 0)
    return Error{
        "\"" + text +
        "\" is not a length (a number, in the deck's unit or with mm, cm, m, in or ft after it)"};
  std::string unit(end);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.front()))) unit.erase(0, 1);
  TypedLength t;
  t.shown = value;
  // A bare number is taken in the deck's own unit.
  if (unit.empty()) {
    t.deckUnits = value, t.unit = elements.unitName;
    return t;
  }
  for (const Unit& u : kUnits)
    if (unit == u.name) {
      // The conversion goes through metres: "5 mm" in a deck whose unit is 1 m gives 5 × 0.001 / 1
      // = 0.005 deck units, and 5 is shown in mm.
      t.deckUnits = value * u.metres / elements.unitMetres, t.unit = u.name;
      return t;
    }
  return Error{"\"" + text + "\" has a unit other than mm, cm, m, in or ft"};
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
    // A missing error counts as 0. A 2.0-unit element with error -0.01 is cut to 1.99, and its
    // half-vector is scaled by 0.995 about the same centre.
    const double cut = length + (k < lengthErrors.size() ? lengthErrors[k] : 0);
    // Written as !(cut > 0) so that a NaN cut is refused too.
    if (!(cut > 0))
      return Error{"element " + std::to_string(k + 1) + " (tag " +
                   std::to_string(elements.tags[k]) +
                   ") would be cut to nothing: the tolerance is longer than the element"};
    const nec::Point centre = scaled({w.a[0] + w.b[0], w.a[1] + w.b[1], w.a[2] + w.b[2]}, 0.5);
    const nec::Point half = scaled(sub(w.b, w.a), 0.5 * cut / length);
    nec::Point shift{0, 0, 0};
    // The shift moves both ends along the boom by the position error, so the spacing changes but
    // the element's length and direction do not.
    if (k < positionErrors.size()) shift = scaled(elements.boom, positionErrors[k]);
    const nec::Point a{centre[0] - half[0] + shift[0], centre[1] - half[1] + shift[1],
                       centre[2] - half[2] + shift[2]};
    const nec::Point b{centre[0] + half[0] + shift[0], centre[1] + half[1] + shift[1],
                       centre[2] + half[2] + shift[2]};
    for (std::size_t f = 0; f < 3; ++f) {
      // Fields are padded to at least eight so that the ends land in fields 2 to 7, the slots
      // wireOf reads; the card's text line is then rebuilt from all its fields.
      c.fields.resize(std::max<std::size_t>(c.fields.size(), 8));
      c.fields[2 + f] = field(a[f]);
      c.fields[5 + f] = field(b[f]);
    }
    c.line = "GW";
    for (const std::string& f : c.fields) c.line += " " + f;
  }
  return out;
}

}  // namespace arven::tools
