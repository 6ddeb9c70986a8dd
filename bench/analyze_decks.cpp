// Writes the bench's designs as ARVEN makes them (elements, SIGMA, rear diameter and the input
// impedance typed at entry, then calculated): the long-form design file and the NEC export's
// deck, free space, no termination.
//   analyze_decks OUTDIR
// D12: 12 elements, 14-30 MHz, 17 frequencies (14 to 30 by 1 MHz).
// D24: 24 elements, 7-30 MHz, 9 frequencies (7 to 30 by 2.875 MHz).
#include <fstream>
#include <iostream>
#include <string>

#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "design/entry_math.hpp"
#include "export/nec_deck.hpp"
#include "files/design_file.hpp"

namespace {

arven::Design design(float f1, float fh, float n, float sigma, float diar, float zin) {
  arven::Design d;
  d.F1 = f1, d.FH = fh, d.N = n, d.SIGMA = sigma, d.DIAR = d.DIA = diar;
  d.FA = arven::sizingFrequency(fh);
  d.TAU = arven::tauFromCount(f1, d.FA, n);
  d.L[1] = arven::longestElement(f1, diar);
  d.D[1] = static_cast<float>(2.0 * sigma * d.L[1]);
  d.DIAF = arven::frontDiameter(d.TAU, n, diar);
  arven::computeElementTable(d);
  d.LD_REAR = static_cast<float>(double(d.L[1]) / d.DIAR);
  d.LD_FRONT = static_cast<float>(double(d.L[arven::elementIndex(n)]) / d.DIAF);
  arven::computeDipoleImpedances(d);
  arven::feederSearch(d, zin);
  return d;
}

bool write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

bool writeBoth(const std::string& dir, const std::string& name, const arven::Design& d, float step,
               float count) {
  arven::NecAnswers a;
  a.description = name + ": " + std::to_string(static_cast<int>(d.N)) + " elements";
  a.nameDate = "bench";
  a.startMHz = d.F1, a.stepMHz = step, a.count = count;
  return write(dir + "/" + name + ".LPD", arven::designFileText(d, true)) &&
         write(dir + "/" + name + ".NEC", arven::necDeck(d, a));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: analyze_decks OUTDIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool ok = writeBoth(dir, "D12", design(14, 30, 12, 0.15f, 1.5f, 75), 1.0f, 17) &&
                  writeBoth(dir, "D24", design(7, 30, 24, 0.15f, 2.0f, 75), 2.875f, 9);
  if (!ok) std::cerr << "analyze_decks: cannot write in " << dir << "\n";
  return ok ? 0 : 1;
}
