#pragma once
#include "design/design.hpp"

namespace arven {

// A square tube carries a line like a round tube 1.18 times as wide as its side.
inline constexpr float kSquareTubeFactor = 1.18f;

// Spacing of two round tubes of diameter d that gives a line of impedance z: the wide-spacing
// approximation from 300 ohms up, the arccosh relation below.
float feedSpacing(float z, float d);

// What the feedline geometry utility works out for a tube of this O.D. or side length (inches):
// the spacing for zchar and the O.D. as it keeps it. A square tube is worked as a round one 1.18
// times its side, then the side is put back (both in single precision).
struct FeedlineGeometry {
  float od = 0, spacing = 0;
};
FeedlineGeometry feedlineGeometry(float zchar, float side, bool square);

// Two booms farther apart than this many tube diameters (sides, for square tubes), centre to
// centre, no longer make a practical pair: the elements sag and twist against the spacers, and
// builders run a separate wire line for the feeder instead.
inline constexpr float kMostBoomSpacingTubes = 6;
// That practical limit for tubes of this O.D. or side (inches).
float mostBoomSpacing(float side);
// The highest whole-ohm feeder impedance whose booms of this tube stand at most maxSpacing apart,
// centre to centre, by feedlineGeometry, with every lower one doing so too; 0 when not even
// 1 ohm does (maxSpacing below the tube's own width).
float highestFeederWithin(float maxSpacing, float side, bool square);

// The feedline spacing for the design's ZCHAR: the utility's own figure when it was worked out
// for this ZCHAR, else worked out again from the tube the utility was given (a recall or the
// feeder search may have changed ZCHAR since).
float currentFeedSpacing(const Design& design);

}  // namespace arven
