#pragma once
// Beams made by hand, for the tests of the figures worked from them and of the tables they fill.
#include "nec/engine_output.hpp"

namespace arven::test {

// A cardioid-like pattern in 1-degree steps: 10 dBi at peakPhi falling as 20 log10 of a cosine
// lobe, -15 dBi at the back; an impedance of 60 - j20 ohms.
nec::FrequencyResult cardioidBeam(double mhz, double peakPhi);

}  // namespace arven::test
