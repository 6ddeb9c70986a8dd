#include "export/ao_file.hpp"

#include "export/line_pieces.hpp"

namespace arven {

namespace {

using pieces::free16;
using pieces::free7;

const std::string kGap = "  ";  // stands before every number that can be negative

// The AO wire lines: the constant 1, both ends (x, y, z) and the diameter. The feeder conductors
// run along x at z = +s/2 (upper) and -s/2 (lower).
std::string aoWires(const Design& design, const AoAnswers& a) {
  const int last = lastElement(design.N);
  const auto& L = design.L;
  const auto& DCUM = design.DCUM;
  const double s = a.spacing;
  const std::string one = free7(1.0f), zero = free7(0.0f), dia = free7(design.DIA),
                    fd = free7(a.tubeDiameter), up = free16(s / 2), down = free16(-s / 2);
  std::string out;
  auto put = [&](const std::string& line) { pieces::endLine(out, line); };

  if (a.shortDistance) {
    // Two stubs behind the rear element, one on each conductor, and the conductors run back
    // to them.
    const std::string x = free7(0.0f - *a.shortDistance);
    const double stub = double(L[1]) / 20;
    put(one + kGap + x + kGap + free16(-stub) + up + kGap + x + zero + up + dia);
    put(one + kGap + x + zero + kGap + down + kGap + x + free16(stub) + kGap + down + dia);
    put(one + kGap + x + zero + up + zero + zero + up + fd);
    put(one + kGap + x + zero + kGap + down + zero + zero + kGap + down + fd);
    put(" ");
  }
  // Element halves alternate between the conductors, which transposes the feeder between
  // neighbours: the first half of an odd element hangs on the lower conductor.
  const double half1 = double(L[1]) / 2;
  put(one + zero + kGap + free16(-half1) + kGap + down + zero + zero + kGap + down + dia);
  put(one + zero + zero + up + zero + free16(half1) + up + dia);
  put("  ");
  for (int k = 2; k <= last; ++k) {
    const std::string x = free7(DCUM[k - 1]);
    const double sign = k % 2 == 0 ? 1.0 : -1.0;  // (-1)^k
    const std::string zA = free16((sign * s) / 2), zB = free16((-sign * s) / 2);
    const double half = double(L[k]) / 2;
    put(one + x + kGap + free16(-half) + kGap + zA + x + zero + kGap + zA + dia);
    put(one + x + zero + kGap + zB + x + free16(half) + kGap + zB + dia);
    put("  ");
  }
  put("  ");
  for (int j = 1; j <= last - 1; ++j) {
    const std::string x1 = free7(DCUM[j - 1]), x2 = free7(DCUM[j]);
    put(one + x1 + zero + up + x2 + zero + up + fd);
    put(one + x1 + zero + kGap + down + x2 + zero + kGap + down + fd);
  }
  // The source: across the conductors at the front element.
  const std::string xs = free7(DCUM[elementIndex(design.N) - 1]);
  put(one + xs + zero + up + xs + zero + kGap + down + fd);
  return out;
}

// The NEC4WIN95 GW lines: the same wires raised by s/2 (conductors at z = s and 0), each with a
// tag and a segment count.
std::string n4wWires(const Design& design, const AoAnswers& a) {
  const int last = lastElement(design.N);
  const auto& L = design.L;
  const auto& DCUM = design.DCUM;
  const double s = a.spacing;
  const std::string one = free7(1.0f), zero = free7(0.0f), dia = free7(design.DIA),
                    fd = free7(a.tubeDiameter), segs = free7(a.segments), s7 = free7(a.spacing),
                    s16 = free16(s), zero16 = free16(0.0);
  std::string out;
  auto put = [&](const std::string& line) { pieces::endLine(out, line); };

  float tag = 1;
  auto nextTag = [&] {
    const std::string t = free7(tag);
    tag += 1;
    return t;
  };
  if (a.shortDistance) {
    const std::string x = free7(0.0f - *a.shortDistance);
    const double stub = double(L[1]) / 20;
    put("GW 1" + one + kGap + x + kGap + free16(-stub) + s7 + kGap + x + zero + s7 + dia);
    put("GW 2" + one + kGap + x + zero + zero + kGap + x + free16(stub) + zero + dia);
    put("GW 3" + one + kGap + x + zero + s7 + zero + zero + s7 + fd);
    put("GW 4" + one + kGap + x + zero + zero + zero + zero + zero + fd);
    tag = 5;
  }
  const double half1 = double(L[1]) / 2;
  put("GW" + nextTag() + segs + zero + kGap + free16(-half1) + zero + zero + zero + zero + dia);
  put("GW" + nextTag() + segs + zero + zero + s7 + zero + free16(half1) + s7 + dia);
  for (int k = 2; k <= last; ++k) {
    const std::string x = free7(DCUM[k - 1]);
    const bool even = k % 2 == 0;
    const std::string uA = even ? s16 : zero16, uB = even ? zero16 : s16;
    const double half = double(L[k]) / 2;
    put("GW" + nextTag() + segs + x + kGap + free16(-half) + uA + x + zero + kGap + uA + dia);
    put("GW" + nextTag() + segs + x + zero + kGap + uB + x + free16(half) + kGap + uB + dia);
  }
  for (int j = 1; j <= last - 1; ++j) {
    const std::string x1 = free7(DCUM[j - 1]), x2 = free7(DCUM[j]);
    put("GW" + nextTag() + segs + x1 + zero + s16 + x2 + zero + s16 + fd);
    put("GW" + nextTag() + segs + x1 + zero + kGap + zero16 + x2 + zero + kGap + zero16 + fd);
  }
  const std::string xs = free7(DCUM[elementIndex(design.N) - 1]);
  put("GW" + nextTag() + " 2" + xs + zero + s16 + xs + zero + kGap + zero16 + fd);
  return out;
}

}  // namespace

AoVariant aoVariantOf(char key) {
  return key == '4' || key == '$' ? AoVariant::Nec4Win95 : AoVariant::Ao;
}

std::string aoFile(const Design& design, const AoAnswers& a, AoVariant variant) {
  const float N = design.N;
  const bool terminated = a.shortDistance.has_value();
  std::string out;
  auto put = [&](const std::string& line) { pieces::endLine(out, line); };

  if (variant == AoVariant::Ao) {
    // Wires: 2N element halves, 2(N - 1) feeder pieces and the source; four more for the short.
    const float wires = terminated ? 4.0f * N + 3.0f : 4.0f * N - 1.0f;
    put(a.description1);
    put("Free Space ");
    put(free7(a.mhz) + "MHz");
    put(free7(wires) + " 6061-T6 Wires, Inches");
    put("  ");
    out += aoWires(design, a);
    put(" ");
    put("1 SOURCE");
    put("Wire " + free7(wires) + ", Center");  // the source is the last wire
    put("  ");
    return out;
  }

  put("CM " + a.description1);
  put("CM " + a.description2);
  put("CE file created by ARVEN 3.3");
  put("Free Space ");
  put("UNITS Inches");
  put("Height 120.000");
  put("Circular Boundary");
  put("F" + free7(a.mhz));
  out += n4wWires(design, a);
  // The source segment, counted the way NEC4WIN95 counts it, in single precision.
  const float fourN = 4.0f * N;
  const float seg = (fourN - 2.0f) * (a.segments - 1.0f) + fourN + (terminated ? 1.0f : -2.0f);
  put("S  1" + free7(seg) + " " + "100  0");
  if (!terminated) put("Coax  50");
  return out;
}

}  // namespace arven
