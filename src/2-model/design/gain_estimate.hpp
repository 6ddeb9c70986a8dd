#pragma once
#include "design/design.hpp"

namespace arven {

inline constexpr const char* kSigmaBelowLimit = " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO ";
inline constexpr const char* kSigmaAboveLimit = " SIGMA IS ABOVE LIMIT ";

// Sets FB and GAIN from TAU and SIGMA; returns the message to show (or nullptr).
const char* estimateGain(Design& design);

}  // namespace arven
