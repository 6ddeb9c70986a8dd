#pragma once
// What the engine (nec2c) prints that the analysis needs: for each frequency the input
// impedance at the source and the azimuth pattern; and, when it stops, its error lines.
#include <complex>
#include <string>
#include <vector>

namespace arven::analyze {

struct PatternPoint {
  double phi = 0;   // azimuth, degrees
  double gain = 0;  // total gain, dBi (-999.99 where there is no field)
};

struct FrequencyResult {
  double mhz = 0;
  bool haveImpedance = false;
  std::complex<double> impedance;  // ohms
  std::vector<PatternPoint> pattern;
};

// The frequency blocks in output order.
std::vector<FrequencyResult> readEngineOutput(const std::string& output);

// The lines that say why the engine stopped: from its first line with "ERROR" to the end, or
// else its last paragraph.
std::string engineErrorLines(const std::string& output);

}  // namespace arven::analyze
