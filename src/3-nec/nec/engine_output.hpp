#pragma once
// What the engine (nec2c) prints that the analysis needs: for each frequency the input
// impedance at the source, the azimuth pattern and, over ground, the elevation pattern through
// the front; and, when it stops, its error lines.
#include <complex>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace arven::nec {

struct PatternPoint {
  double phi = 0;    // azimuth, degrees
  double gain = 0;   // total gain, dBi (-999.99 where there is no field)
  double theta = 0;  // angle from the zenith, degrees
};

struct FrequencyResult {
  double mhz = 0;
  bool haveImpedance = false;
  std::complex<double> impedance;        // ohms
  std::vector<PatternPoint> pattern;     // the first pattern table: the azimuth cut
  std::vector<PatternPoint> elevation;   // the second, when asked for: the vertical cut
  std::vector<PatternPoint> takeoffCut;  // the third, when asked for: its front half, finely
};

// The frequency blocks in output order.
std::vector<FrequencyResult> readEngineOutput(const std::string& output);

// The same a line at a time: each block is handed on as soon as it is whole, so a long output
// is never held whole.
void readEngineOutput(std::istream& output, const std::function<void(FrequencyResult&&)>& each);

// The lines that say why the engine stopped: from its first line with "ERROR" to the end, or
// else its last paragraph.
std::string engineErrorLines(const std::string& output);

}  // namespace arven::nec
