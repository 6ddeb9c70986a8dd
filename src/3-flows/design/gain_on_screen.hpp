#pragma once
#include "console/console.hpp"
#include "design/gain_estimate.hpp"

namespace arven {

// The estimate as the dialogues make it: its message, if any, as a line of its own.
inline void estimateGainOnScreen(Design& design, Console& con) {
  if (const char* message = estimateGain(design)) con.printLine(message);
}

}  // namespace arven
