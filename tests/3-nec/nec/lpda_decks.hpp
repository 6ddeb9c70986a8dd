#pragma once
// Small LPDA decks in the styles other programs write, for the engine library's tests and the
// tools' tests alike.
#include <string>

namespace arven::test {

// Small log-periodic decks of three styles, 46 to 50 MHz, free space, each firing toward +x
// (azimuth 0): five dipoles along y, tau 0.93, the shortest at x = 0 and the longest at the
// rear, x = -3.368.
// Fed at the shortest dipole's centre, crossed 50-ohm lines between neighbours, a 0.02 S shunt
// at the rear.
std::string smallLpdaDeck();
// The same array fed from behind: the source on a short wire 0.6 m behind the rear dipole,
// reaching the shortest through a 50-ohm line (the feed point behind the array).
std::string smallLpdaFedFromBehind();
// Twin booms modelled as wires: two booms along x, 5 cm apart one above the other, each dipole's
// halves on opposite booms (alternating, which crosses the feed), the source on a short wire
// between the booms at the front.
std::string smallTwinBoomLpda();

}  // namespace arven::test
