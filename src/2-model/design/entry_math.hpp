#pragma once
// The arithmetic of the parameter dialogue, free of the screen: every result is worked in double
// and rounded to float, as the design record keeps it.
#include <cmath>

namespace arven {

inline bool isFinite(float x) { return std::isfinite(x); }

// FA: the frequency the shortest element is sized for, 1.3 x FH.
float sizingFrequency(float fh);

// L(1) from F1 and how thick the rear element is: 6022.08/F1, shortened to 5904/F1 below
// L/D 105 and to 5785.92/F1 below L/D 85, each test on the value as stored.
float longestElement(float f1, float diar);

// TAU for N elements over F1..FA: 10^(ln(F1/FA) x 0.434294 / (N - 1)).
float tauFromCount(float f1, float fa, float n);

// D(1) that makes the N - 1 spacings D(1), D(1) TAU, ... add up to the boom length. At TAU exactly
// 1 the geometric sum is N - 1 (its limit) rather than 0/0.
float initialSpacing(float bl, float tau, float n);

// N from TAU: ln(F1/FA) / ln(TAU) + 1, rounded to a whole number, halves to even.
float elementsFromTau(float f1, float fa, float tau);
// The rounding alone: 10.5 gives 10, 11.5 gives 12, 10.6 gives 11.
float wholeElements(double count);

// SIGMA = D(1) / (2 L(1)).
float relativeSpacing(float d1, float l1);

// DIAF = TAU^(N - 1) x DIAR.
float frontDiameter(float tau, float n, float diar);

// Known design: FA and FH are stepped by 1.001 or 0.999 until the computed D(1) lies within
// 0.001 inch of the typed spacing. The stepping never leaves finite positive values and stops
// after kMatchPassLimit passes; if it stops without a match, the pass that came closest is kept.
inline constexpr long kMatchPassLimit = 1'000'000;

struct SpacingMatch {
  float FA = 0, FH = 0, TAU = 0, D1 = 0;
  long passes = 0;       // adjustments of FA and FH made
  bool matched = false;  // the difference ended within the tolerance
};

// Starts from fa, fh (TAU and D(1) follow from them). The caller makes sure the start is finite,
// bl > 0 and spacing > 0; l1 and diar only serve to keep SIGMA and DIAF finite on the way.
SpacingMatch matchInitialSpacing(float spacing, float f1, float fa, float fh, float n, float bl,
                                 float l1, float diar, long passLimit = kMatchPassLimit);

}  // namespace arven
