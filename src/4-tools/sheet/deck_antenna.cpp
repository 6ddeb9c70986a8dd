#include "sheet/deck_antenna.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "nec/deck_geometry.hpp"
#include "nec/judged_cards.hpp"

namespace arven::sheet {

namespace {

using nec::DeckCard;
using nec::DeckDipole;
using nec::Point;
using nec::segmentOf;
using nec::Wire;

constexpr double kMetresPerInch = 0.0254;  // the engine works in metres
constexpr std::size_t kMostWires = 2000;
constexpr double kFarthest = 1e6;  // metres from the origin
// A shunt admittance this large (siemens) at a line's end is a short.
constexpr double kShortAdmittance = 1;

Point sub(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
double dot(const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }
double norm(const Point& p) { return std::sqrt(dot(p, p)); }
Point unit(const Point& p) {
  const double l = norm(p);
  return l > 0 ? Point{p[0] / l, p[1] / l, p[2] / l} : Point{0, 0, 0};
}

// A TL card: the dipoles at its ends, its impedance, length and shunt admittances.
struct Line {
  std::size_t end1 = 0, end2 = 0;
  double z = 0, length = 0, y1 = 0, y2 = 0;
  Point at1{}, at2{};  // the segment centres it joins
};

// The text after marker up to the next blank, from ARVEN's comment cards.
std::optional<std::string> commentValue(const std::vector<DeckCard>& cards, const char* marker) {
  for (const DeckCard& c : cards) {
    if (c.name != "CM" && c.name != "CE") continue;
    std::size_t at = c.line.find(marker);
    if (at == std::string::npos) continue;
    at = c.line.find_first_not_of(' ', at + std::string(marker).size());
    if (at == std::string::npos) continue;
    std::string value = c.line.substr(at, c.line.find_first_of(" ,\r", at) - at);
    char* end = nullptr;
    const double x = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !std::isfinite(x) || !(x > 0)) continue;
    if (value.front() == '.') value = std::string("0") + value;  // ".08", as ARVEN wrote it
    return value;
  }
  return std::nullopt;
}

}  // namespace

bool looksLikeDeck(const std::string& text) {
  for (const DeckCard& c : nec::readDeck(text))
    return c.name.size() == 2 && std::isalpha(static_cast<unsigned char>(c.name[0])) &&
           std::isalpha(static_cast<unsigned char>(c.name[1]));
  return false;
}

ErrorOr<DeckAntenna> deckAntenna(const std::vector<DeckCard>& cards) {
  const std::vector<Wire> wires = TRY(nec::deckWires(cards));
  // Finding the elements compares every wire with every other.
  if (wires.size() > kMostWires) return Error{"it has more wires than the sheet reads"};
  // A GM or GS card can move a wire out of the numbers (a NaN angle, an infinite scale), and
  // wires far enough apart overflow their differences.
  auto near = [](double x) { return std::fabs(x) <= kFarthest; };
  for (const Wire& w : wires)
    for (int i = 0; i < 3; ++i)
      if (!near(w.a[i]) || !near(w.b[i]) || !near(w.radius))
        return Error{"its wires lie at no finite point within 1000 km"};
  DeckAntenna out;

  // Wires across the elements (booms, feed wires) carry no element; the others join their
  // dipole.
  const nec::DeckDipoles found = TRY(nec::deckDipoles(wires));
  const Point& axis = found.axis;
  const std::vector<DeckDipole>& dipoles = found.dipoles;
  const std::vector<std::optional<std::size_t>>& dipoleOf = found.dipoleOf;
  const double onLine = found.onLine;

  // The source: the fed element is the front one.
  const DeckCard* ex = nec::firstCard(cards, "EX");
  if (!ex) return Error{"it has no source (EX card)"};
  const auto source = segmentOf(wires, ex->number(1), ex->number(2));
  if (!source || !dipoleOf[source->wire]) return Error{"its source is on no element: " + ex->line};
  const std::size_t fed = *dipoleOf[source->wire];

  // The lines.
  std::vector<Line> lines;
  for (const DeckCard& c : cards) {
    if (c.name != "TL") continue;
    const auto a = segmentOf(wires, c.number(0), c.number(1));
    const auto b = segmentOf(wires, c.number(2), c.number(3));
    if (!a || !b) return Error{"its TL card joins no segments of its wires: " + c.line};
    if (!dipoleOf[a->wire] || !dipoleOf[b->wire])
      return Error{"its TL card ends on a wire across the elements: " + c.line};
    lines.push_back({*dipoleOf[a->wire], *dipoleOf[b->wire], c.number(4), c.number(5), c.number(6),
                     c.number(8), a->centre, b->centre});
  }

  // Rear to front: the boom runs from the longest dipole to the fed one.
  std::size_t rear = 0;
  for (std::size_t k = 1; k < dipoles.size(); ++k)
    if (dipoles[k].span() > dipoles[rear].span()) rear = k;
  const Point rearCentre = dipoles[rear].centre(axis);
  const Point boom = unit(sub(dipoles[fed].centre(axis), rearCentre));
  if (rear == fed || !(norm(boom) > 0))
    return Error{
        "its source is on its longest element: it is no log-periodic array fed at the "
        "front"};
  auto positionOf = [&](std::size_t k) {
    return dot(sub(dipoles[k].centre(axis), rearCentre), boom);
  };

  // A dipole behind the rear element joined by one line to it alone ends the termination: the
  // line is the stub, shorted by its admittance at that end.
  std::optional<std::size_t> stubEnd;
  for (std::size_t k = 0; k < dipoles.size(); ++k) {
    if (k == fed || k == rear || !(positionOf(k) < -onLine)) continue;
    std::vector<const Line*> joined;
    for (const Line& l : lines)
      if (l.end1 == k || l.end2 == k) joined.push_back(&l);
    if (joined.size() != 1 || (joined[0]->end1 == k ? joined[0]->end2 : joined[0]->end1) != rear)
      return Error{
          "it has a wire behind its longest element that is no termination (one line to "
          "the rear element): the sheet draws log-periodic arrays fed at the front"};
    const Line& l = *joined[0];
    const double admittance = l.end1 == k ? l.y1 : l.y2;
    if (!(admittance >= kShortAdmittance))
      return Error{
          "its line behind the rear element ends in no short (a shunt admittance of 1 "
          "siemens or more at that end of its TL card): the sheet draws a shorted stub "
          "only"};
    const double metres = l.length > 0 ? l.length : norm(sub(l.at1, l.at2));
    out.shortDistance = metres / kMetresPerInch;
    stubEnd = k;
  }

  // The elements, rear to front; the feed must be at the front.
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < dipoles.size(); ++k)
    if (k != stubEnd) order.push_back(k);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return positionOf(a) < positionOf(b); });
  if (order.front() != rear || order.back() != fed)
    return Error{
        "its elements do not run from the longest at the rear to the fed one at the "
        "front: the sheet draws log-periodic arrays fed at the front"};
  if (order.size() < 2) return Error{"it has fewer than two elements"};
  for (std::size_t k : order) {
    const DeckDipole& d = dipoles[k];
    if (!(d.radius > 0))
      return Error{
          "an element's wire has no radius (a tapered GC wire, which the sheet does not "
          "read)"};
    out.elements.push_back(
        {d.span() / kMetresPerInch, positionOf(k) / kMetresPerInch, 2 * d.radius / kMetresPerInch});
  }

  // The feeder: the lines between the elements, all of one impedance (crossed lines carry it
  // negative).
  std::optional<double> zchar;
  for (const Line& l : lines) {
    if (l.end1 == stubEnd || l.end2 == stubEnd) continue;
    const double z = std::fabs(l.z);
    if (zchar && std::fabs(*zchar - z) > 0.5) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "its lines between the elements differ in impedance (%g and %g ohms): the "
                    "sheet draws one feeder of two booms",
                    *zchar, z);
      return Error{text};
    }
    zchar = z;
  }
  out.zchar = static_cast<float>(zchar.value_or(0));

  out.inputImpedance = nec::deckReference(cards);
  out.f1 = commentValue(cards, "F1 =");
  out.fh = commentValue(cards, "FH =");
  out.tau = commentValue(cards, "TAU =");
  if (const auto sweep = nec::readSweep(cards))
    out.sweepFirst = sweep->frequency(0), out.sweepLast = sweep->frequency(sweep->count - 1);
  return out;
}

}  // namespace arven::sheet
