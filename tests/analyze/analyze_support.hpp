#pragma once
// Running arven-analyze as a user does, and the designs and files its tests start from.
#include <string>
#include <vector>

#include "design/design.hpp"
#include "export/nec_deck.hpp"
#include "support/command_run.hpp"

namespace arven::test {

// Where the built arven-analyze is.
std::string analyzeProgram();

// Runs arven-analyze with the arguments in dir (the current directory of the run). With pathDir
// set, PATH is that directory alone (to hide nec2c).
CommandRun runAnalyze(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& pathDir = "");

// The design as a recall of its long-form design file and a calculation give it back: the
// saved values to 7 digits, the element table and input resistance worked out from them.
Design recalledDesign(const Design& saved);

// The answers the analysis gives a design file: free space, horizontal, no termination, F1
// to FH in count steps.
NecAnswers plainAnswers(const Design& d, float count);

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

// The texts of an SVG file: each <text> element's characters, entities decoded.
std::vector<std::string> svgTexts(const std::string& svg);

}  // namespace arven::test
