#pragma once
// How the figures of a band stand against the SWR and front-to-back limits: by how much they
// miss each one, where, and in words. One judge for every tool that asks whether a band is met
// (the optimizer's candidates, the tolerance run's trials).
#include <optional>
#include <string>
#include <vector>

#include "nec/figures.hpp"

namespace arven::nec {

struct BandLimits {
  double maxSwr = 2.0;
  std::optional<double> minFrontToBack;  // dB
};

struct BandVerdict {
  // SWR above the limit: the most at one frequency and the sum over the band (an SWR counted as
  // at most kWorstCountedSwr); F/B below it likewise. All 0 when the band is met.
  double swrWorst = 0, swrSum = 0, fbWorst = 0, fbSum = 0;
  std::vector<std::string> misses;  // one line per limit missed, with by how much and where
  double maxSwr = 2.0;              // the limit judged against
  // The misses in one figure, comparable between bands of the same sweep: 0 when met.
  double violation(std::size_t frequencies) const;
  bool met() const { return swrWorst == 0 && fbWorst == 0; }
};

// A total reflection is counted as this SWR, so one frequency does not outweigh the band.
inline constexpr double kWorstCountedSwr = 100;

BandVerdict judgeBand(const BandLimits& limits, const std::vector<BeamFigures>& rows);

}  // namespace arven::nec
