#include "calc/element_table.hpp"

namespace arven {

namespace {
// Each step is worked in double and stored as float, so long tables carry the float rounding of
// every step before them.
float product(float a, float b) { return static_cast<float>(double(a) * double(b)); }
float sum(float a, float b) { return static_cast<float>(double(a) + double(b)); }
}  // namespace

void computeElementTable(Design& design) {
  // Bounds are fixed here, once: the last element the loops reach, kept inside the tables.
  const int last = lastElement(design.N);
  auto& D = design.D;
  auto& L = design.L;
  auto& DCUM = design.DCUM;

  design.BL = D[1];
  for (int i = 2; i <= last - 1; ++i) {
    D[i] = product(D[i - 1], design.TAU);
    design.BL = sum(D[i], design.BL);
  }
  DCUM[0] = 0;
  for (int i = 1; i <= last - 1; ++i) DCUM[i] = sum(D[i], DCUM[i - 1]);
  for (int i = 2; i <= last; ++i) L[i] = product(design.TAU, L[i - 1]);
}

float scaledDiameter(const Design& design, int element) {
  // Not a table index, but no element exists beyond the table: the walk never goes further.
  const int steps = element > Design::kMaxElements ? Design::kMaxElements - 1 : element - 1;
  float dia = design.DIAR;
  for (int k = 0; k < steps; ++k) dia = product(dia, design.TAU);
  return dia;
}

}  // namespace arven
