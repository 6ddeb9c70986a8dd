#include "nec/figures.hpp"

#include "nec/deck_cards.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arven::nec {

double angleApart(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

bool inRearHalf(double azimuth, double frontAzimuth) {
  return angleApart(azimuth, frontAzimuth) > 90 + 1e-9;
}

const PatternPoint* nearestPoint(const std::vector<PatternPoint>& pattern, double azimuth) {
  const PatternPoint* best = nullptr;
  double nearest = std::numeric_limits<double>::infinity();
  for (const PatternPoint& p : pattern) {
    const double apart = angleApart(p.phi, azimuth);
    if (apart < nearest) nearest = apart, best = &p;
  }
  return best;
}

double standingWaveRatio(std::complex<double> z, double z0) {
  const double rho = std::abs((z - z0) / (z + z0));
  if (!(rho < 1)) return std::numeric_limits<double>::infinity();
  return (1 + rho) / (1 - rho);
}

double gainToward(const std::vector<PatternPoint>& pattern, double azimuth) {
  const PatternPoint* p = nearestPoint(pattern, azimuth);
  return p ? p->gain : -999.99;
}

std::optional<double> halfPowerBeamwidth(const std::vector<PatternPoint>& pattern) {
  const std::size_t n = pattern.size();
  if (n < 3) return std::nullopt;
  std::size_t peak = 0;
  for (std::size_t i = 1; i < n; ++i)
    if (pattern[i].gain > pattern[peak].gain) peak = i;
  const double level = pattern[peak].gain - 3.0;
  // Walks from the peak one way round the full turn (the pattern closes on itself) to the first
  // point below the level; the angle where the gain crosses it, counted from the peak.
  auto side = [&](int dir) -> std::optional<double> {
    double covered = 0;
    std::size_t at = peak;
    for (std::size_t step = 1; step < n; ++step) {
      const std::size_t next = (at + n + dir) % n;
      const double width = angleApart(pattern[next].phi, pattern[at].phi);
      if (pattern[next].gain < level) {
        const double t = (pattern[at].gain - level) / (pattern[at].gain - pattern[next].gain);
        return covered + t * width;
      }
      covered += width;
      at = next;
    }
    return std::nullopt;
  };
  const auto left = side(-1), right = side(+1);
  if (!left || !right) return std::nullopt;
  return *left + *right;
}

double frontToRearRatio(const std::vector<PatternPoint>& pattern, double frontAzimuth) {
  const double front = gainToward(pattern, frontAzimuth);
  double rear = -999.99;
  for (const PatternPoint& p : pattern)
    if (inRearHalf(p.phi, frontAzimuth)) rear = std::max(rear, p.gain);
  return front - rear;
}

BeamFigures beamFigures(const FrequencyResult& r, double z0, double frontAzimuth) {
  BeamFigures f;
  f.mhz = r.mhz;
  f.impedance = r.impedance;
  f.swr = standingWaveRatio(r.impedance, z0);
  f.frontGain = gainToward(r.pattern, frontAzimuth);
  f.frontToBack = f.frontGain - gainToward(r.pattern, frontAzimuth + 180);
  f.maxGain = -999.99;
  for (const PatternPoint& p : r.pattern)
    if (p.gain > f.maxGain) f.maxGain = p.gain, f.maxAzimuth = p.phi;
  f.frontToRear = frontToRearRatio(r.pattern, frontAzimuth);
  f.backward = !r.pattern.empty() && inRearHalf(f.maxAzimuth, frontAzimuth);
  // A backward lobe's width is not the beam's: none rather than a figure that reads as one.
  if (!f.backward) f.beamwidth = halfPowerBeamwidth(r.pattern);
  if (!r.pattern.empty()) f.cutElevation = 90 - r.pattern.front().theta;
  // Takeoff: the strongest point of the vertical cut on the front side (zenith angle 0 to 90),
  // from the fine cut when there is one. The engine prints gains to 0.01 dB, so neighbours at a
  // flat top tie: the middle of the tied points, not either end.
  const std::vector<PatternPoint>& cut = r.takeoffCut.empty() ? r.elevation : r.takeoffCut;
  std::optional<std::size_t> top;
  for (std::size_t i = 0; i < cut.size(); ++i)
    if (cut[i].theta >= 0 && cut[i].theta <= 90 && (!top || cut[i].gain > cut[*top].gain)) top = i;
  if (top) {
    std::size_t last = *top;
    while (last + 1 < cut.size() && cut[last + 1].gain == cut[*top].gain &&
           cut[last + 1].theta <= 90)
      ++last;
    const double theta = (cut[*top].theta + cut[last].theta) / 2;
    const std::size_t middle = *top + (last - *top) / 2;
    // The middle of an even run lies between two points; the angle is rounded to the cut's step.
    const double perDegree = std::round(1 / kTakeoffStep);
    f.takeoff = 90 - std::round(theta * perDegree) / perDegree;
    f.gainAtTakeoff = cut[middle].gain;
  }
  return f;
}

BandSummary summarise(const std::vector<BeamFigures>& rows) {
  BandSummary s;
  if (rows.empty()) return s;
  s.minGain = s.maxGain = rows[0].frontGain;
  s.worstSwr = rows[0].swr, s.worstSwrMhz = rows[0].mhz;
  s.minFrontToBack = rows[0].frontToBack, s.minFrontToBackMhz = rows[0].mhz;
  s.minFrontToRear = rows[0].frontToRear, s.minFrontToRearMhz = rows[0].mhz;
  double gainSum = 0, fbSum = 0;
  for (const BeamFigures& r : rows) {
    s.minGain = std::min(s.minGain, r.frontGain);
    s.maxGain = std::max(s.maxGain, r.frontGain);
    if (r.swr > s.worstSwr) s.worstSwr = r.swr, s.worstSwrMhz = r.mhz;
    if (r.frontToBack < s.minFrontToBack)
      s.minFrontToBack = r.frontToBack, s.minFrontToBackMhz = r.mhz;
    if (r.frontToRear < s.minFrontToRear)
      s.minFrontToRear = r.frontToRear, s.minFrontToRearMhz = r.mhz;
    if (r.backward) ++s.backward;
    gainSum += r.frontGain;
    fbSum += r.frontToBack;
  }
  s.meanGain = gainSum / static_cast<double>(rows.size());
  s.meanFrontToBack = fbSum / static_cast<double>(rows.size());
  return s;
}

}  // namespace arven::nec
