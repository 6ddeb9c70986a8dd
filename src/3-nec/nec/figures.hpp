#pragma once
// The figures of a beam at one frequency, from the engine's impedance and azimuth pattern, and
// the summary of a band.
#include <complex>
#include <optional>
#include <vector>

#include "nec/engine_output.hpp"

namespace arven::nec {

struct BeamFigures {
  double mhz = 0;
  std::complex<double> impedance;
  double swr = 0;
  double frontGain = 0;             // dBi toward the front (the short elements)
  double frontToBack = 0;           // dB: front gain less the gain in the opposite direction
  double maxGain = 0;               // dBi
  double maxAzimuth = 0;            // degrees
  std::optional<double> beamwidth;  // degrees between the -3 dB points of the main lobe when it
                                    // points forward; none if never 3 dB down, or backward
  double frontToRear = 0;   // dB: front gain less the largest gain in the rear half (more than
                            // 90 degrees from the front)
  bool backward = false;    // the main lobe points into the rear half
  double cutElevation = 0;  // degrees above the horizon of the azimuth cut
  // Over ground: the elevation of the strongest radiation in the vertical plane through the
  // front (the takeoff angle), and the gain there.
  std::optional<double> takeoff, gainAtTakeoff;
};

// Standing-wave ratio of a load against a real reference impedance; infinite for a total
// reflection.
double standingWaveRatio(std::complex<double> z, double z0);

// Degrees between two azimuths, from 0 to 180.
double angleApart(double a, double b);

// Whether the azimuth lies in the rear half: more than 90 degrees from the front.
bool inRearHalf(double azimuth, double frontAzimuth);

// The pattern point nearest the azimuth (the first of equally near ones); none in an empty cut.
const PatternPoint* nearestPoint(const std::vector<PatternPoint>& pattern, double azimuth);

// Gain at the pattern point nearest the azimuth.
double gainToward(const std::vector<PatternPoint>& pattern, double azimuth);

// Width of the main lobe at 3 dB below its peak, interpolated between pattern points.
std::optional<double> halfPowerBeamwidth(const std::vector<PatternPoint>& pattern);

// Front-to-rear ratio: front gain less the largest gain more than 90 degrees from the front.
double frontToRearRatio(const std::vector<PatternPoint>& pattern, double frontAzimuth);

BeamFigures beamFigures(const FrequencyResult& r, double z0, double frontAzimuth);

struct BandSummary {
  double minGain = 0, maxGain = 0, meanGain = 0;  // front gain, dBi
  double worstSwr = 0, worstSwrMhz = 0;
  double minFrontToBack = 0, minFrontToBackMhz = 0, meanFrontToBack = 0;
  double minFrontToRear = 0, minFrontToRearMhz = 0;
  int backward = 0;  // frequencies whose main lobe points backward
};
BandSummary summarise(const std::vector<BeamFigures>& rows);

}  // namespace arven::nec
