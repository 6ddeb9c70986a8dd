/*
 * Rebuilds a design the way the analysis recalls it from its long-form design file, and makes the
 * plain sweep answers for it that run from F1 to FH.
 */
#include "nec/design_decks.hpp"

#include <gtest/gtest.h>

#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "files/design_file.hpp"

namespace arven::test {

Design recalledDesign(const Design& saved) {
  std::string why;
  const auto values = parseDesignFile(designFileText(saved, true), true, why);
  EXPECT_TRUE(values) << why;
  Design d;
  // On a parse failure the EXPECT records the reason and a default Design is returned.
  if (!values) return d;
  applyDesignFile(d, *values);
  computeElementTable(d);
  // The ratios are worked from the recalled lengths and diameters, and the impedances and input
  // resistance follow from them in this order.
  d.LD_REAR = static_cast<float>(double(d.L[1]) / d.DIAR);
  d.LD_FRONT = static_cast<float>(double(d.L[elementIndex(d.N)]) / d.DIAF);
  computeDipoleImpedances(d);
  d.RIN = inputResistance(d, d.ZCHAR);
  return d;
}

NecAnswers plainAnswers(const Design& d, float count) {
  NecAnswers a;
  a.startMHz = d.F1;
  // The step puts the last of count points on FH: F1 14, FH 30 and count 33 give 0.5 MHz. It is
  // worked in double before narrowing to float.
  a.stepMHz = static_cast<float>((double(d.FH) - double(d.F1)) / (double(count) - 1));
  a.count = count;
  return a;
}

}  // namespace arven::test
