#pragma once

namespace arven {

// A square tube carries a line like a round tube 1.18 times as wide as its side.
inline constexpr float kSquareTubeFactor = 1.18f;

// Spacing of two round tubes of diameter d that gives a line of impedance z: the wide-spacing
// approximation from 300 ohms up, the arccosh relation below.
float feedSpacing(float z, float d);

// The round diameter a tube of this outside diameter (or side length, when square) counts as.
float effectiveTubeDiameter(float od, bool square);

// Centre-to-centre spacing of two tubes of outside diameter (or side) od for impedance z, as the
// feedline geometry utility works it.
float tubingSpacing(float z, float od, bool square);

}  // namespace arven
