/*
 * Feeder arithmetic on the element table. computeDipoleImpedances must run before inputResistance,
 * which feederSearch calls once per whole ohm to pick ZCHAR. The rest are threshold checks that
 * decide the advice.
 */
#include "calc/feeder.hpp"

#include <cmath>

namespace arven {

void computeDipoleImpedances(Design& design) {
  const float front = design.L[elementIndex(design.N)];
  design.ZA_FRONT =
      static_cast<float>(120.0 * std::log(double(front) / double(design.DIAF)) - 270.0);
  design.ZA_REAR =
      static_cast<float>(120.0 * std::log(double(design.L[1]) / double(design.DIAR)) - 270.0);
  design.SIGMA_MEAN = static_cast<float>(double(design.SIGMA) / std::sqrt(double(design.TAU)));
}

float inputResistance(const Design& design, float z) {
  const double zz = z;
  return static_cast<float>(
      zz / std::sqrt(1.0 + zz / (4.0 * double(design.SIGMA_MEAN) * double(design.ZA_FRONT))));
}

void feederSearch(Design& design, float zin) {
  // A whole-ohm scan upward; it ends at 601 at the latest, which the caller refuses.
  design.ZCHAR = kMinFeeder;
  for (;;) {
    design.RIN = inputResistance(design, design.ZCHAR);
    // Compared in double against zin - 1, so an RIN less than one ohm below zin ends the search.
    if (double(design.RIN) >= double(zin) - 1.0) return;
    // Checked after RIN, so ZCHAR 601 is still tried once before the loop gives up.
    if (design.ZCHAR > kMaxFeeder) return;
    design.ZCHAR += 1;
  }
}

bool needsTermination(const Design& design) {
  return double(design.BL) > double(design.L[elementIndex(design.N)]) / 2.0 && design.TAU < 0.93f;
}

double longestShortDistance(float rearLength) { return double(rearLength) / 4; }

std::string_view balunAdvice(float rin) {
  if (rin > 30 && rin < 76) return " A 50 ohm 1:1 balun should be used.";
  if (rin >= 76 && rin < 125) return " A 2:1 balun should be used.";
  if (rin >= 125) return " A 4:1 balun should be used.";
  return {};
}

bool resonanceWarningDue(const Design& design) { return design.ZCHAR < 120 && design.TAU < 0.92f; }

}  // namespace arven
