#include "export/nw_file.hpp"

#include <cmath>
#include <initializer_list>

#include "export/line_pieces.hpp"

namespace arven {

namespace {

using pieces::free16;
using pieces::free7;

// A wire line: the constant 1, both ends and the diameter, every number after exactly one blank
// (a non-negative number brings its own, a negative one gets it written in front).
std::string wireLine(std::initializer_list<std::string> numbers) {
  std::string line;
  for (const std::string& n : numbers) {
    if (n.empty() || n.front() != ' ') line += ' ';
    line += n;
  }
  return line;
}

}  // namespace

std::string nwFile(const Design& design, const NwAnswers& a) {
  const float N = design.N;
  const int last = lastElement(N);
  const auto& L = design.L;
  const auto& DCUM = design.DCUM;
  const bool swept = a.sweepDegrees.has_value();
  const bool terminated = a.shortDistance.has_value();
  const std::string one = free7(1.0f), zero = free7(0.0f), dia = free7(design.DIA);
  std::string out;
  auto put = [&](const std::string& line) { pieces::endLine(out, line); };

  // Counts: one wire per element, three when swept; the short comes first when there is one.
  const float extra = terminated ? 1.0f : 0.0f;
  const float wires = (swept ? 3.0f * N : N) + extra;
  const float sourceWire = (swept ? 3.0f * N - 2.0f : N) + extra;
  const float lines = N - 1.0f + extra;

  put(a.description);
  put("FREE SPACE SYMMETRIC");
  put(free7(a.mhz) + "MHz");
  put(free7(wires) + " " + "6061-T6 Wires, Inches");
  put("  ");
  if (terminated) {
    const std::string x = free7(0.0f - *a.shortDistance);
    put(wireLine(
        {one, x, free16(-double(L[1]) / 20), zero, x, free16(double(L[1]) / 20), zero, dia}));
  }
  // The sweep turns both arms forward (+x); 3.14 is the constant the sweep always used.
  double S = 0, C = 1;
  if (swept) {
    const double angle = double(3.14f) * double(*a.sweepDegrees) / 180.0;
    S = std::sin(angle);
    C = std::cos(angle);
  }
  float d = design.DIAR;  // element 1's diameter, tapering by TAU per element
  for (int k = 1; k <= last; ++k) {
    if (k > 1) d = static_cast<float>(double(d) * double(design.TAU));
    const std::string x = free7(DCUM[k - 1]);
    const double len = L[k];
    if (!swept) {
      put(wireLine({one, x, free16(-len / 2), zero, x, free16(len / 2), zero, free7(d)}));
      continue;
    }
    const std::string armX = free16(S * len / 2 + double(DCUM[k - 1]));
    put(wireLine({one, x, free16(-len / 20), zero, x, free16(len / 20), zero, dia}));
    put(wireLine({one, x, free16(-len / 20), zero, armX, free16(C * (-len / 2)), zero, dia}));
    put(wireLine({one, x, free16(len / 20), zero, armX, free16(C * len / 2), zero, dia}));
  }
  put("  ");
  put("1 SOURCE");
  put("Wire " + free7(sourceWire) + ", Center");
  put("  ");
  put(free7(lines) + " transmission lines");
  if (terminated)
    put("Wire  1  center to wire  2  center  z=" + free7(design.ZCHAR) + " " + "short end1");
  // Each line joins the centre wires of elements j and j + 1.
  for (int j = 1; j <= last - 1; ++j) {
    int a1 = swept ? 3 * j - 2 : j;
    int b1 = swept ? 3 * j + 1 : j + 1;
    if (terminated) ++a1, ++b1;
    put("Wire " + free7(static_cast<float>(a1)) + " center to wire " +
        free7(static_cast<float>(b1)) + " center  z=" + free7(design.ZCHAR));
  }
  return out;
}

}  // namespace arven
