#pragma once
// The limits a design is entered within and the optimum relative spacing: the entry dialogue,
// the optimizer and the tools' option checks all take them from here.
namespace arven {

inline constexpr float kLowestFrequency = 2;       // MHz: F1 below it is refused
inline constexpr float kHighestFrequency = 10000;  // MHz: FH above it is refused
inline constexpr float kNarrowbandRatio = 1.2f;    // FH/F1 below it: less gain, higher SWR
inline constexpr float kWidestRatio = 15;          // FH/F1 above it is refused
inline constexpr float kThinnestRearInches = 0.01f;
inline constexpr float kThinnestRearMm = 0.25f;
inline constexpr float kThickestRearInches = 8.0f;
inline constexpr float kLowestTau = 0.76f, kHighestTau = 0.98f;
inline constexpr float kLowestSigma = 0.01f, kHighestSigma = 0.20f;
inline constexpr int kFewestElements = 4;
inline constexpr int kMostElementsByTau = 60;    // entered by TAU and SIGMA
inline constexpr int kMostElementsByCount = 65;  // entered by count and boom

// Optimum SIGMA for a TAU: 0.243 TAU - 0.051, the constants as float, the sum in double.
inline double optimumSigma(float tau) {
  return static_cast<double>(0.243f) * tau - static_cast<double>(0.051f);
}

}  // namespace arven
