#pragma once
// arven-optimize F1 FH --diameter D --out NAME [options]: the LPDA with the highest band-minimum
// gain that meets the limits over the whole band, found through nec2c and written as an ordinary
// ARVEN design (NAME.LPD), its NEC deck, a CSV of the verification sweep and a plot.

namespace arven::optimize {

inline constexpr int kExitMet = 0;
inline constexpr int kExitNotMet = 1;    // no design found meets the limits; the best is written
inline constexpr int kExitInput = 2;     // bad input, an output that cannot be written
inline constexpr int kExitNoEngine = 3;  // nec2c is not installed
inline constexpr int kExitEngine = 4;    // nec2c could not be run or refused ARVEN's own design

int optimizeCommand(int argc, char** argv);

}  // namespace arven::optimize
