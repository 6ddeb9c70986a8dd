/*
 * Fills in the values the design report prints, in this order: the element table, the dipole
 * impedances, RIN for the stored ZCHAR, the gain estimate, then any length/diameter ratio still
 * unset.
 */
#include "report/report_values.hpp"

#include "calc/calculated_values.hpp"
#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "design/gain_estimate.hpp"

namespace arven {

namespace {
constexpr float kUnsetRatio = 0.1f;  // below this a length/diameter ratio was never computed
}  // namespace

const char* workOutReportValues(Design& d) {
  computeElementTable(d);
  computeDipoleImpedances(d);
  d.RIN = inputResistance(d, d.ZCHAR);
  const char* message = estimateGain(d);
  if (d.LD_REAR < kUnsetRatio) d.LD_REAR = rearLengthToDiameter(d);
  if (d.LD_FRONT < kUnsetRatio) d.LD_FRONT = frontLengthToDiameter(d);
  return message;
}

}  // namespace arven
