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

// The feedline spacing for the design's ZCHAR: the utility's own figure when it was worked out
// for this ZCHAR, else worked out again from the tube the utility was given (a recall or the
// feeder search may have changed ZCHAR since).
float currentFeedSpacing(const Design& design);

}  // namespace arven
