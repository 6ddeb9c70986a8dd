/*
 * The console overload prints the message estimateGain returns; that is null here, so nothing is
 * printed.
 */
#include "design/gain_estimate.hpp"

namespace arven {

const char* estimateGain(Design&) { return nullptr; }

void estimateGain(Design& design, Console& con) {
  if (const char* message = estimateGain(design)) con.printLine(message);
}

}  // namespace arven
