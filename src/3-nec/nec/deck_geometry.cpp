#include "nec/deck_geometry.hpp"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace arven::nec {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Too many wires to be an antenna anyone analyses this way; also bounds the work on junk.
constexpr std::size_t kMaxWires = 100000;
// Finding the dipoles compares every wire with every other.
constexpr std::size_t kMaxWiresForFront = 2000;

Point sub(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
double dot(const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }
double length(const Point& p) { return std::sqrt(dot(p, p)); }

// GM: rotations about x, then y, then z, then the shift, as the engine moves a structure.
struct Move {
  double m[3][3];
  Point shift;
  Point apply(const Point& p) const {
    Point r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + shift[i];
    return r;
  }
};

Move moveOf(const DeckCard& gm) {
  const double sx = std::sin(gm.number(2) * kDegree), cx = std::cos(gm.number(2) * kDegree);
  const double sy = std::sin(gm.number(3) * kDegree), cy = std::cos(gm.number(3) * kDegree);
  const double sz = std::sin(gm.number(4) * kDegree), cz = std::cos(gm.number(4) * kDegree);
  return Move{{{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
               {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
               {-sy, cy * sx, cy * cx}},
              {gm.number(5), gm.number(6), gm.number(7)}};
}

bool finite(const Point& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

ErrorOr<std::vector<Wire>> deckWires(const std::vector<DeckCard>& cards) {
  std::vector<Wire> wires;
  for (const DeckCard& c : cards) {
    if (c.name == "GE") break;
    if (c.name == "CM" || c.name == "CE" || c.name == "GC") continue;
    if (c.name == "GW") {
      Wire w;
      w.tag = static_cast<int>(std::fmin(std::fmax(c.number(0), -1e9), 1e9));
      const double segments = c.number(1);
      if (!(segments >= 1 && segments <= 1e6))
        return Error{"its GW card has no segments: " + c.line};
      w.segments = static_cast<int>(segments);
      w.a = {c.number(2), c.number(3), c.number(4)};
      w.b = {c.number(5), c.number(6), c.number(7)};
      w.radius = c.number(8);
      if (!finite(w.a) || !finite(w.b)) return Error{"its GW card has no finite ends: " + c.line};
      wires.push_back(w);
    } else if (c.name == "GS") {
      const double scale = c.number(2);
      // The engine scales the radii with the coordinates.
      for (Wire& w : wires) {
        for (int i = 0; i < 3; ++i) w.a[i] *= scale, w.b[i] *= scale;
        w.radius *= scale;
      }
    } else if (c.name == "GM") {
      const Move move = moveOf(c);
      const double copies = c.number(1), increment = c.number(0);
      const double fromTag = c.number(8);
      // The wires from the first of tag fromTag on (all when it is 0) are moved, or copied
      // copies times, each copy moved from the one before and its tags raised by increment.
      std::size_t from = 0;
      if (fromTag != 0) {
        from = wires.size();
        for (std::size_t i = 0; i < wires.size(); ++i)
          if (wires[i].tag == fromTag) {
            from = i;
            break;
          }
      }
      if (!(copies >= 0) ||
          copies * static_cast<double>(wires.size() - from) + static_cast<double>(wires.size()) >
              static_cast<double>(kMaxWires))
        return Error{"its GM card makes too many wires: " + c.line};
      if (copies < 1) {
        for (std::size_t i = from; i < wires.size(); ++i)
          wires[i].a = move.apply(wires[i].a), wires[i].b = move.apply(wires[i].b);
      } else {
        const std::size_t n = wires.size() - from;
        for (int k = 0; k < static_cast<int>(copies); ++k) {
          const std::size_t base = wires.size() - n;
          for (std::size_t i = 0; i < n; ++i) {
            Wire w = wires[base + i];
            w.a = move.apply(w.a), w.b = move.apply(w.b);
            if (w.tag != 0) w.tag += static_cast<int>(std::fmin(std::fmax(increment, -1e6), 1e6));
            wires.push_back(w);
          }
        }
      }
    } else if (c.name.size() == 2 &&
               (c.name[0] == 'G' || c.name == "SP" || c.name == "SM" || c.name == "SC")) {
      return Error{"it describes its structure with " + c.name +
                   " cards, which the analysis does not place (it places GW wires with GS and "
                   "GM): give the front with --front-azimuth DEG"};
    } else {
      break;  // the first program card ends the structure
    }
    if (wires.size() > kMaxWires) return Error{"it has more wires than an antenna has"};
  }
  if (wires.empty()) return Error{"it has no wires (GW cards)"};
  return wires;
}

std::optional<WireSegment> segmentOf(const std::vector<Wire>& wires, double tag, double segment) {
  double before = 0;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const Wire& w = wires[i];
    const double at = tag != 0 ? (w.tag == tag ? segment : -1) : segment - before;
    before += w.segments;
    if (at >= 1 && at <= w.segments) {
      const double t = (std::floor(at) - 0.5) / w.segments;
      return WireSegment{i,
                         {w.a[0] + t * (w.b[0] - w.a[0]), w.a[1] + t * (w.b[1] - w.a[1]),
                          w.a[2] + t * (w.b[2] - w.a[2])}};
    }
  }
  return std::nullopt;
}

ErrorOr<DeckDipoles> deckDipoles(const std::vector<Wire>& wires) {
  auto direction = [](const Wire& w) {
    const Point d = sub(w.b, w.a);
    const double l = length(d);
    return l > 0 ? Point{d[0] / l, d[1] / l, d[2] / l} : Point{0, 0, 0};
  };
  const double parallel = std::cos(5 * kDegree);
  std::vector<Point> directions;
  directions.reserve(wires.size());
  for (const Wire& w : wires) directions.push_back(direction(w));
  std::size_t best = 0;
  double bestLength = 0;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    double along = 0;
    for (std::size_t j = 0; j < wires.size(); ++j)
      if (std::fabs(dot(directions[i], directions[j])) >= parallel)
        along += length(sub(wires[j].b, wires[j].a));
    if (along > bestLength * (1 + 1e-9)) best = i, bestLength = along;
  }
  DeckDipoles out;
  out.axis = directions.empty() ? Point{} : directions[best];
  const Point& axis = out.axis;
  double longestWire = 0;
  for (const Wire& w : wires) longestWire = std::max(longestWire, length(sub(w.b, w.a)));
  if (!(longestWire > 0)) return Error{"its wires have no length"};
  out.onLine = longestWire * 1e-3;
  out.dipoleOf.resize(wires.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const Wire& w = wires[i];
    if (std::fabs(dot(axis, directions[i])) < parallel) continue;
    auto offLine = [&](const Point& origin, const Point& p) {
      const Point d = sub(p, origin);
      const double t = dot(d, axis);
      return length({d[0] - t * axis[0], d[1] - t * axis[1], d[2] - t * axis[2]});
    };
    std::size_t k = 0;
    while (k < out.dipoles.size() && !(offLine(out.dipoles[k].origin, w.a) <= out.onLine &&
                                       offLine(out.dipoles[k].origin, w.b) <= out.onLine))
      ++k;
    if (k == out.dipoles.size()) out.dipoles.push_back({w.a, 0, 0, 0, 0});
    DeckDipole& d = out.dipoles[k];
    for (const Point& p : {w.a, w.b}) {
      d.from = std::min(d.from, dot(sub(p, d.origin), axis));
      d.to = std::max(d.to, dot(sub(p, d.origin), axis));
    }
    if (const double l = length(sub(w.b, w.a)); l > d.longestWire)
      d.longestWire = l, d.radius = w.radius;
    out.dipoleOf[i] = k;
  }
  return out;
}

ErrorOr<double> frontFromWires(const std::vector<DeckCard>& cards) {
  const std::vector<Wire> wires = TRY(deckWires(cards));
  const DeckCard* ex = firstCard(cards, "EX");
  if (!ex) return Error{"it has no source (EX card)"};
  // The source segment: by tag and segment, or by its number counted through all wires.
  const auto sourceSegment = segmentOf(wires, ex->number(1), ex->number(2));
  if (!sourceSegment) return Error{"its source is on no segment of its wires: " + ex->line};
  const Point source = sourceSegment->centre;

  if (wires.size() > kMaxWiresForFront)
    return Error{"it has too many wires to tell its front: give it with --front-azimuth DEG"};
  const DeckDipoles found = TRY(deckDipoles(wires));
  const Point& axis = found.axis;
  const std::vector<DeckDipole>& dipoles = found.dipoles;
  const double onLine = found.onLine;
  const std::optional<std::size_t> sourceDipole = found.dipoleOf[sourceSegment->wire];
  // Positions across the dipoles: what lies along them says nothing of the front (the centre of
  // a half dipole is half its length off the boom).
  auto across = [&](const Point& p) {
    const double t = dot(p, axis);
    return Point{p[0] - t * axis[0], p[1] - t * axis[1], p[2] - t * axis[2]};
  };
  std::size_t longest = 0, shortest = 0;
  for (std::size_t k = 1; k < dipoles.size(); ++k) {
    if (dipoles[k].span() > dipoles[longest].span()) longest = k;
    if (dipoles[k].span() < dipoles[shortest].span()) shortest = k;
  }
  const Point rear = across(dipoles[longest].centre(axis));
  Point toward{};
  const bool tapered = dipoles[shortest].span() < dipoles[longest].span() * (1 - 1e-6);
  if (tapered) {
    // An LPDA: its longest dipole at the rear end, the shorter ones in front of it. The array's
    // axis is the line the dipoles' centres lie on (weighted by length, so a short wire off the
    // array, a termination or a feed behind it, hardly moves it), pointed from the rear dipole
    // toward the others.
    double weight = 0;
    Point mean{};
    for (const DeckDipole& d : dipoles) {
      const Point c = across(d.centre(axis));
      for (int i = 0; i < 3; ++i) mean[i] += d.span() * c[i];
      weight += d.span();
    }
    for (double& x : mean) x /= weight;
    double spread[3][3] = {};
    for (const DeckDipole& d : dipoles) {
      const Point c = sub(across(d.centre(axis)), mean);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) spread[i][j] += d.span() * c[i] * c[j];
    }
    // The main direction of the spread, by repeated multiplication from the rear-to-mean line.
    toward = sub(mean, rear);
    for (int step = 0; step < 100 && length(toward) > 0; ++step) {
      Point next{};
      for (int i = 0; i < 3; ++i)
        next[i] = spread[i][0] * toward[0] + spread[i][1] * toward[1] + spread[i][2] * toward[2];
      const double l = length(next);
      if (!(l > 0)) break;
      toward = {next[0] / l, next[1] / l, next[2] / l};
    }
    if (dot(toward, sub(mean, rear)) < 0) toward = {-toward[0], -toward[1], -toward[2]};
  } else {
    // Dipoles all of one length tell no front: the source's side, as a driven array is fed at
    // its front.
    toward = sub(across(sourceDipole ? dipoles[*sourceDipole].centre(axis) : source), rear);
  }
  const double dx = toward[0], dy = toward[1];
  if (!(length(toward) > (tapered ? 0 : onLine)))
    return Error{
        "its source is not ahead of its longest dipole, so the front cannot be told "
        "from its wires: give it with --front-azimuth DEG"};
  if (!(std::hypot(dx, dy) > 1e-6 * length(toward)))
    return Error{
        "its array points straight up or down, so the front cannot be told as an azimuth: give "
        "it with --front-azimuth DEG"};
  double az = std::atan2(dy, dx) / kDegree;
  if (az < 0) az += 360;
  return az >= 360 ? 0 : az;  // -1e-17 + 360 rounds to 360
}

}  // namespace arven::nec
