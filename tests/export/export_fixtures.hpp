#pragma once
// Designs and helpers shared by the export tests.
#include <string>
#include <vector>

#include "design/design.hpp"
#include "export/nec_deck.hpp"
#include "export/nec_engine.hpp"
#include "support/harness.hpp"

namespace arven::test {

// N = 4 with values that are exact in binary, so every card can be worked out by hand:
// TAU 0.75, L = 400, 300, 225, 168.75; D = 40, 30, 22.5; DCUM = 0, 40, 70, 92.5;
// diameters 1, 0.75, 0.5625, 0.421875; ZCHAR 100, RIN 75, F1 14, FH 30.
Design handDesign();

// A calculated design the way the program makes one: element count over F1..FH, SIGMA, rear
// diameter (inches), and the desired input impedance for the feeder search.
Design lpdaDesign(float f1, float fh, float n, float sigma, float diar, float zin);

// The CR LF lines of a file; fails the test if a line ends without CR LF.
std::vector<std::string> crlfLines(const std::string& text);
// Blank-separated fields of a line.
std::vector<std::string> fields(const std::string& line);
// Lines starting with the prefix.
std::vector<std::string> linesStarting(const std::vector<std::string>& lines,
                                       const std::string& prefix);

// Wire models read back from AO and NEC4WIN95 files, in file order, and the source wire index.
struct WireModel {
  std::vector<ModelWire> wires;
  std::size_t source = 0;
};
WireModel readAoWires(const std::string& text);
WireModel readN4wWires(const std::string& text);

// The engine checks of a beam: nec2c accepted the deck, every input impedance is finite, and at
// the mid-band frequency of the first azimuthBlocks blocks the main lobe lies within 15 degrees of
// phi 0 (the front element) with a front-to-back ratio of at least 6 dB. Figures go to the log.
void expectForwardBeam(const NecResult& r, std::size_t azimuthBlocks, const std::string& what);

// Each text appears in the screen text, in this order.
void expectInOrder(const std::string& screen, const std::vector<std::string>& texts);

// The NEC export answered by typing: numbers as the texts typed.
struct NecScript {
  std::string description = "Test LPDA", nameDate = "Tester 2024";
  std::string shortDistance;  // empty: the termination is refused
  bool vertical = false;
  bool ground = false;
  std::string height, dielectric, conductivity, theta;
  std::string start, step, count;
};
// What the deck builder gets from those answers.
NecAnswers necAnswers(const NecScript& script);
// Queues the keys of a whole NEC export, the closing pause included.
void typeNec(TestConsole& tc, const std::string& name, const NecScript& script);

}  // namespace arven::test
