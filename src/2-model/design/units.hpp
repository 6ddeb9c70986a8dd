#pragma once
// Units of the design. Lengths are held in inches; metres, millimetres and feet appear only on the
// screen, in the report and at metric prompts. Conversions are worked in double from the stored
// single-precision value, as every screen has always shown them.

namespace arven {

// The single-precision 39.37.
inline constexpr float kInchesPerMetre = 39.37f;
inline constexpr double kInchesPerFoot = 12.0;
// A half-wave dipole's gain over the isotropic radiator: dBd = dBi - 2.15.
inline constexpr float kDipoleGainDbi = 2.15f;

inline double metres(float inches) { return double(inches) / double(kInchesPerMetre); }
inline double millimetres(float inches) {
  return 1000.0 * double(inches) / double(kInchesPerMetre);
}
// The same for a length worked out in double (a half element, a length outside a tube).
inline double millimetres(double inches) { return 1000.0 * inches / double(kInchesPerMetre); }
inline double feet(float inches) { return double(inches) / kInchesPerFoot; }
// A length typed in metres, as inches.
inline double inchesFromMetres(float m) { return double(kInchesPerMetre) * double(m); }
// A length typed in millimetres, as inches.
inline double inchesFromMillimetres(float mm) {
  return double(kInchesPerMetre) * double(mm) / 1000.0;
}
// Gain over a dipole, worked in single precision.
inline float dBd(float dBi) { return dBi - kDipoleGainDbi; }

}  // namespace arven
