/*
 * Builds small NEC-2 decks as text for tests by joining shared pieces: dipole cards from two
 * position and size tables, crossed feed lines and one sweep tail. Each of the three public decks
 * ends with that same tail.
 */
#include "nec/lpda_decks.hpp"

#include <sstream>

namespace arven::test {

namespace {

// Positions and half lengths in metres, shortest dipole first; each half length is the previous
// one over 0.93, e.g. 1.0 / 0.93 = 1.0753.
const double kX[] = {0, -0.7527, -1.562, -2.4323, -3.368};
const double kHalf[] = {1.0, 1.0753, 1.1562, 1.2432, 1.3368};

std::string dipoleCards() {
  std::ostringstream deck;
  for (int i = 0; i < 5; ++i)
    deck << "GW " << i + 1 << " 5 " << kX[i] << " " << -kHalf[i] << " 0 " << kX[i] << " "
         << kHalf[i] << " 0 .007\n";
  return deck.str();
}

// A negative impedance crosses each line; the 0.02 S sits in the second-end admittance of the last
// line, at segment 3 (the middle of 5) of the rear dipole.
std::string crossedLines() {
  std::ostringstream deck;
  for (int i = 1; i <= 4; ++i)
    deck << "TL " << i << " 3 " << i + 1 << " 3 -50 0 0 0 " << (i == 4 ? "0.02" : "0") << " 0\n";
  return deck.str();
}

// Sweeps 46, 48 and 50 MHz, then cuts at theta 90 with 360 azimuths one degree apart from 0.
constexpr const char* kSweep = "FR 0 3 0 0 46 2\nRP 0 1 360 1000 90 0 1 1\nEN\n";

}  // namespace

std::string smallLpdaDeck() {
  return "CM five-element log-periodic array\nCE\n" + dipoleCards() + "GE 0\nEX 0 1 3 0 1 0\n" +
         crossedLines() + kSweep;
}

std::string smallLpdaFedFromBehind() {
  return "CM five-element log-periodic array fed from behind\nCE\n" + dipoleCards() +
         "GW 9 1 -3.968 -0.05 0 -3.968 0.05 0 .003\nGE 0\nEX 0 9 1 0 1 0\n" + crossedLines() +
         "TL 9 1 1 3 50 0 0 0 0 0\n" + kSweep;
}

std::string smallTwinBoomLpda() {
  std::ostringstream deck;
  deck << "CM five-element log-periodic array on twin booms\nCE\n";
  const double boom = 0.025;  // each boom's height off the middle
  for (int i = 0; i < 5; ++i) {
    // Element i: its +y half on the upper boom when i is even, on the lower when odd.
    const double up = i % 2 == 0 ? boom : -boom;
    deck << "GW " << 10 + i << " 3 " << kX[i] << " 0 " << up << " " << kX[i] << " " << kHalf[i]
         << " " << up << " .007\n";
    deck << "GW " << 20 + i << " 3 " << kX[i] << " 0 " << -up << " " << kX[i] << " " << -kHalf[i]
         << " " << -up << " .007\n";
  }
  // One-segment boom wires join neighbouring elements' boom ends at each height: tags 30 up and 40
  // down.
  for (int i = 0; i < 4; ++i)
    for (double z : {boom, -boom})
      deck << "GW " << (z > 0 ? 30 : 40) + i << " 1 " << kX[i] << " 0 " << z << " " << kX[i + 1]
           << " 0 " << z << " .007\n";
  deck << "GW 50 1 0 0 " << -boom << " 0 0 " << boom << " .003\nGE 0\nEX 0 50 1 0 1 0\n" << kSweep;
  return deck.str();
}

}  // namespace arven::test
