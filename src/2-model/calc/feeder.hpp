#pragma once
#include <string_view>

#include "design/design.hpp"

namespace arven {

// The feeder impedances worth building: the feeder search starts at the lowest, and above the
// highest the feeder cannot be built.
inline constexpr float kMinFeeder = 75;
inline constexpr float kMaxFeeder = 600;

// ZA_FRONT, ZA_REAR and SIGMA_MEAN from the element table.
void computeDipoleImpedances(Design& design);
// Input resistance of the array for a feeder of impedance z.
float inputResistance(const Design& design, float z);
// Lowest whole ZCHAR from 75 up whose input resistance reaches zin - 1; stops above 600.
// Sets ZCHAR and RIN.
void feederSearch(Design& design, float zin);
// BL greater than half the front element and TAU below 0.93.
bool needsTermination(const Design& design);
// The farthest the short of a rear termination may lie behind the rear element: a quarter of the
// rear element's length, about one eighth of a wavelength at F1.
double longestShortDistance(float rearLength);

// The balun line for an input resistance, or empty when none is advised.
std::string_view balunAdvice(float rin);
// A low feeder impedance with a low TAU invites a narrow VSWR spike inside the band.
bool resonanceWarningDue(const Design& design);

}  // namespace arven
