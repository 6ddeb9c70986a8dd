/*
 * Builds a hand-made FrequencyResult: a 360-point azimuth pattern in 1-degree steps lobed toward
 * peakPhi, with a fixed 60 - j20 ohm impedance.
 */
#include "nec/beam_patterns.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arven::test {

nec::FrequencyResult cardioidBeam(double mhz, double peakPhi) {
  nec::FrequencyResult r;
  r.mhz = mhz;
  r.impedance = {60, -20};
  r.haveImpedance = true;
  for (int phi = 0; phi < 360; ++phi) {
    const double a = (phi - peakPhi) * std::numbers::pi / 180;
    // The floor 0.056 is about -25 dB, so the back reads -15 dBi.
    const double field = std::max(0.5 * (1 + std::cos(a)), 0.056);
    r.pattern.push_back({double(phi), 10 + 20 * std::log10(field)});
  }
  return r;
}

}  // namespace arven::test
