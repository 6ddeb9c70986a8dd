#pragma once
// Test support: runs decks through nec2c (a NEC-2 engine) and reads back what matters for an
// LPDA: the input impedance at the source and the radiation patterns, frequency by frequency.
#include <complex>
#include <string>
#include <vector>

namespace arven::test {

struct PatternPoint {
  double theta = 0, phi = 0;  // degrees
  double gain = 0;            // total gain, dBi; -999.99 where there is no field
};

// One "FREQUENCY" block of the output.
struct NecBlock {
  double mhz = 0;
  bool haveImpedance = false;
  std::complex<double> impedance;  // ohms, at the source
  std::vector<PatternPoint> pattern;
};

struct NecResult {
  int status = -1;               // exit status of nec2c
  std::string errors;            // what nec2c wrote to stderr
  std::string output;            // the output file
  std::vector<NecBlock> blocks;  // in output order: one FR+RP pass after the other
  bool failed() const;           // non-zero status, an error text, or no frequency block at all
};

// The engine is part of the test set-up (scripts/install-deps.sh installs it): its absence fails.
bool haveNec2c();
inline constexpr const char* kNoEngine =
    "nec2c is not installed (scripts/install-deps.sh installs it)";
// Runs nec2c on the deck file (output beside it, ".out" appended).
NecResult runNec(const std::string& deckPath);
// The output parser alone.
std::vector<NecBlock> parseNecOutput(const std::string& output);

// The point of highest gain.
PatternPoint mainLobe(const std::vector<PatternPoint>& pattern);
// Gain at the point whose phi (or theta, for a cut with fixed phi) is nearest the angle.
double gainToward(const std::vector<PatternPoint>& pattern, double phi);
// Smallest difference between two angles, degrees (0..180).
double angleApart(double a, double b);

// What a run of a beam antenna looked like at one frequency.
struct BeamFigures {
  double mhz = 0;
  std::complex<double> impedance;
  double lobePhi = 0, lobeGain = 0, frontToBack = 0;  // azimuth cut: gain(phi 0) - gain(phi 180)
};
BeamFigures beamFigures(const NecBlock& azimuth);
std::string describe(const BeamFigures& f);

// A wire of a model built from a wire file: ends in inches, diameter in inches.
struct ModelWire {
  double x1, y1, z1, x2, y2, z2, diameter;
};

// A NEC deck for wires: one GW card each (segments from the longest segment allowed, the source
// wire one segment, excited), inches scaled to metres, free space, one azimuth pattern at
// theta 90 over count frequencies from startMHz in steps of stepMHz.
std::string wireDeck(const std::vector<ModelWire>& wires, std::size_t sourceIndex,
                     double maxSegmentInches, double startMHz, double stepMHz, int count);

}  // namespace arven::test
