/*
 * Runs the calculation's steps in order: element table, L/D ratios, the front-element check,
 * dipole impedances, then RIN.
 */
#include "calc/calculated_values.hpp"

#include "calc/element_table.hpp"
#include "calc/feeder.hpp"

namespace arven {

float rearLengthToDiameter(const Design& d) {
  return static_cast<float>(double(d.L[1]) / double(d.DIAR));
}

float frontLengthToDiameter(const Design& d) {
  return static_cast<float>(double(d.L[elementIndex(d.N)]) / double(d.DIAF));
}

bool recomputeCalculatedValues(Design& design) {
  computeElementTable(design);
  design.LD_REAR = rearLengthToDiameter(design);
  design.LD_FRONT = frontLengthToDiameter(design);
  // Written as !(>=) so that a NaN ratio (0 / 0) fails too, before the impedances use it.
  if (!(design.LD_FRONT >= kMinLengthToDiameter)) return false;
  computeDipoleImpedances(design);
  design.RIN = inputResistance(design, design.ZCHAR);
  return true;
}

}  // namespace arven
