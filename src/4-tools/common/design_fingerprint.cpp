/*
 * Reduces a NEC deck to the figures that tell one design from another. These are the band and
 * reference, each element's length and its place along the array, the feeder impedance and the
 * termination's distance. deckFingerprint measures them from the deck's dipoles and
 * transmission-line cards. fingerprintText writes them as one semicolon-separated key=value text,
 * which parseFingerprint reads back. fingerprintDifferences compares a fingerprint read from a
 * report with one made from the current deck, with the relative tolerance of fpSame.
 */
#include "common/design_fingerprint.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "console/printf_text.hpp"
#include "nec/deck_geometry.hpp"

namespace arven::tools {

namespace {

using nec::Point;

// An element is a dipole at least this share of the longest; shorter ones are stubs (a
// termination's short), as the tolerance run counts them.
constexpr double kShortestElement = 0.06;

// Numbers that agree to this share are one number: the CSV keeps nine digits.
constexpr double kSame = 1e-6;

Point fpSub(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
double fpDot(const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }

bool fpSame(double a, double b) {
  return std::fabs(a - b) <= kSame * std::max({std::fabs(a), std::fabs(b), 1e-3});
}
// Two absent values count as the same; an absent value never matches a present one.
bool fpSame(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || fpSame(*a, *b));
}

// Nine significant digits are written, so a value read back from the text passes fpSame against
// the one that was written.
std::string fpNumber(double x) { return printfText("%.9g", x); }

std::string fpList(const std::vector<double>& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + fpNumber(v[i]);
  return out;
}

// %g gives six significant digits for the messages, for example 14 and 200 rather than 14.0000000.
std::string fpShown(double x) { return printfText("%g", x); }
std::string fpMetres(double x) { return printfText("%.4f m", x); }

}  // namespace

ErrorOr<DesignFingerprint> deckFingerprint(const std::vector<nec::DeckCard>& cards, double f1,
                                           double fh, double z0) {
  DesignFingerprint f;
  f.f1 = f1, f.fh = fh, f.z0 = z0;
  const std::vector<nec::Wire> wires = TRY(nec::deckWires(cards));
  const nec::DeckDipoles d = TRY(nec::deckDipoles(wires));
  double longest = 0;
  // The longest dipole sets the scale for the stub test below.
  for (const nec::DeckDipole& p : d.dipoles) longest = std::max(longest, p.span());
  std::vector<std::size_t> elements;
  std::vector<bool> isElement(d.dipoles.size(), false);
  // With a longest dipole of 10 m, anything from 0.6 m counts as an element. Shorter dipoles are
  // stubs, and isElement marks the elements by dipole index.
  for (std::size_t k = 0; k < d.dipoles.size(); ++k)
    if (d.dipoles[k].span() >= kShortestElement * longest)
      elements.push_back(k), isElement[k] = true;
  // This is reached when no dipole passes the test.
  if (elements.empty()) return Error{"it has no elements"};
  const Point first = d.dipoles[elements.front()].centre(d.axis);
  Point along{};
  // The array's axis is the unit vector from the first element's centre to the last one's. With
  // one element, or both centres at one point, along stays zero and every place is 0.
  if (elements.size() > 1) {
    const Point span = fpSub(d.dipoles[elements.back()].centre(d.axis), first);
    const double l = std::sqrt(fpDot(span, span));
    if (l > 0) along = {span[0] / l, span[1] / l, span[2] / l};
  }
  // Places are signed distances along the axis from the first element's centre. If the first is at
  // (0,0,0) and the last at (0,3,0), a centre at (0,1.2,0.1) gives a place of 1.2.
  auto placeOf = [&](std::size_t k) {
    return fpDot(fpSub(d.dipoles[k].centre(d.axis), first), along);
  };
  for (std::size_t k : elements) {
    f.lengths.push_back(d.dipoles[k].span());
    f.places.push_back(placeOf(k));
  }
  for (const nec::DeckCard& c : cards) {
    if (c.name != "TL") continue;
    // The card's first two numbers name one end of the line and the next two name the other. A
    // line with either end not found on a wire is skipped.
    const auto a = nec::segmentOf(wires, c.number(0), c.number(1));
    const auto b = nec::segmentOf(wires, c.number(2), c.number(3));
    if (!a || !b) continue;
    const auto da = d.dipoleOf[a->wire], db = d.dipoleOf[b->wire];
    if (da && db && isElement[*da] && isElement[*db]) {
      // A line between two elements adds the magnitude of its fifth number to zchar, and only the
      // largest is kept.
      f.zchar = std::max(f.zchar.value_or(0), std::fabs(c.number(4)));
    } else {
      // A line from an element to a stub: the termination, where the stub lies.
      const auto stub = da && !isElement[*da] ? da : db && !isElement[*db] ? db : std::nullopt;
      // A stub centred 0.5 m behind the first element has a place of -0.5, which gives a
      // termination of 0.5.
      if (stub) f.termination = std::fabs(placeOf(*stub));
    }
  }
  return f;
}

// The keys always come in this order, an absent zchar or termination is written as "none", and
// lists are space-separated, such as "lengths=10.2 9.8;places=0 2.5".
std::string fingerprintText(const DesignFingerprint& f) {
  return "f1=" + fpNumber(f.f1) + ";fh=" + fpNumber(f.fh) + ";z0=" + fpNumber(f.z0) +
         ";zchar=" + (f.zchar ? fpNumber(*f.zchar) : "none") +
         ";termination=" + (f.termination ? fpNumber(*f.termination) : "none") +
         ";lengths=" + fpList(f.lengths) + ";places=" + fpList(f.places);
}

ErrorOr<DesignFingerprint> parseFingerprint(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  // The loop also runs once at the very end of the text. An empty text, or one ending in ';',
  // therefore yields an empty field with no '=' and is rejected as damaged. A key that repeats
  // keeps its last value.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string field = text.substr(start, end - start);
    const std::size_t eq = field.find('=');
    if (eq == std::string::npos) return Error{"its design fingerprint is damaged: " + text};
    fields[field.substr(0, eq)] = field.substr(eq + 1);
    start = end + 1;
  }
  // The whole value must convert to a finite number: "", "14x" and "inf" all fail, and so does a
  // missing key.
  auto number = [&](const std::string& name, double& x) {
    const auto it = fields.find(name);
    if (it == fields.end()) return false;
    char* end = nullptr;
    x = std::strtod(it->second.c_str(), &end);
    return !it->second.empty() && *end == '\0' && std::isfinite(x);
  };
  // "none" is accepted and leaves the optional empty; any other value must be a number.
  auto optionalNumber = [&](const std::string& name, std::optional<double>& x) {
    const auto it = fields.find(name);
    if (it == fields.end()) return false;
    if (it->second == "none") return true;
    double v = 0;
    if (!number(name, v)) return false;
    x = v;
    return true;
  };
  // An empty list, as in "lengths=", is accepted with no values. Any piece that does not convert
  // fails the whole list.
  auto list = [&](const std::string& name, std::vector<double>& v) {
    const auto it = fields.find(name);
    if (it == fields.end()) return false;
    const char* p = it->second.c_str();
    while (*p) {
      char* end = nullptr;
      const double x = std::strtod(p, &end);
      if (end == p || !std::isfinite(x)) return false;
      v.push_back(x);
      p = end;
      while (*p == ' ') ++p;
    }
    return true;
  };
  DesignFingerprint f;
  // Keys not used here are ignored. Lengths and places must have one entry each per element, which
  // lets fingerprintDifferences index both by one counter.
  if (!number("f1", f.f1) || !number("fh", f.fh) || !number("z0", f.z0) ||
      !optionalNumber("zchar", f.zchar) || !optionalNumber("termination", f.termination) ||
      !list("lengths", f.lengths) || !list("places", f.places) ||
      f.lengths.size() != f.places.size())
    return Error{"its design fingerprint is damaged: " + text};
  return f;
}

std::vector<std::string> fingerprintDifferences(const DesignFingerprint& r,
                                                const DesignFingerprint& h) {
  std::vector<std::string> out;
  auto differ = [&](const std::string& what, const std::string& report, const std::string& here) {
    out.push_back(what + ": " + report + " in the report, " + here + " here");
  };
  // A change at either end of the band is reported as one line that shows both bands.
  if (!fpSame(r.f1, h.f1) || !fpSame(r.fh, h.fh))
    differ("band", fpShown(r.f1) + "-" + fpShown(r.fh) + " MHz",
           fpShown(h.f1) + "-" + fpShown(h.fh) + " MHz");
  if (!fpSame(r.z0, h.z0)) differ("reference", fpShown(r.z0) + " ohms", fpShown(h.z0) + " ohms");
  // When the element counts differ, only the counts are reported, because elements cannot be
  // paired one by one.
  if (r.lengths.size() != h.lengths.size()) {
    differ("elements", std::to_string(r.lengths.size()), std::to_string(h.lengths.size()));
  } else {
    // Elements are numbered from 1 in messages, in deck order.
    for (std::size_t k = 0; k < r.lengths.size(); ++k) {
      if (!fpSame(r.lengths[k], h.lengths[k]))
        differ("element " + std::to_string(k + 1) + "'s length", fpMetres(r.lengths[k]),
               fpMetres(h.lengths[k]));
      if (!fpSame(r.places[k], h.places[k]))
        differ("element " + std::to_string(k + 1) + "'s place", fpMetres(r.places[k]),
               fpMetres(h.places[k]));
    }
  }
  auto ohmsText = [](const std::optional<double>& z) {
    return z ? fpShown(*z) + " ohms" : std::string("no feeder");
  };
  if (!fpSame(r.zchar, h.zchar)) differ("ZCHAR", ohmsText(r.zchar), ohmsText(h.zchar));
  auto terminationText = [](const std::optional<double>& t) {
    return t ? "a short " + fpMetres(*t) + " behind the first element" : std::string("none");
  };
  if (!fpSame(r.termination, h.termination))
    differ("termination", terminationText(r.termination), terminationText(h.termination));
  return out;
}

}  // namespace arven::tools
