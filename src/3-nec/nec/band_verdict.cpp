/*
 * Measures how far a band's rows miss the SWR limit and, when one is set, the front-to-back limit,
 * both at the worst frequency and summed over the band, and words each miss. judgeBand walks the
 * rows once to total the misses, then quotes its figures from summarise so the words match the
 * summary table. violation folds the worst and mean misses into one number for comparing bands.
 */
#include "nec/band_verdict.hpp"

#include <algorithm>
#include <cmath>

#include "console/printf_text.hpp"

namespace arven::nec {

BandVerdict judgeBand(const BandLimits& limits, const std::vector<BeamFigures>& rows) {
  BandVerdict v;
  v.maxSwr = limits.maxSwr;
  const BeamFigures* swrAt = nullptr;
  const BeamFigures* fbAt = nullptr;
  for (const BeamFigures& r : rows) {
    // The SWR is capped before the limit is taken off, so an infinite SWR against a limit of 2
    // counts as 98, not infinity.
    const double over = std::max(0.0, std::min(r.swr, kWorstCountedSwr) - limits.maxSwr);
    v.swrSum += over;
    // swrAt and fbAt only record that some frequency missed; the words quote the summary's
    // figures, not these rows.
    if (over > v.swrWorst) v.swrWorst = over, swrAt = &r;
    if (limits.minFrontToBack) {
      const double under = std::max(0.0, *limits.minFrontToBack - r.frontToBack);
      v.fbSum += under;
      if (under > v.fbWorst) v.fbWorst = under, fbAt = &r;
    }
  }
  // The figures quoted are the band summary's, as the table shows them.
  if (swrAt || fbAt) {
    // The summary is worked out only when a miss needs words.
    const BandSummary band = summarise(rows);
    if (swrAt)
      v.misses.push_back(std::isfinite(band.worstSwr)
                             ? printfText("SWR reaches %.2f at %.3f MHz: %.2f above --max-swr %g",
                                          band.worstSwr, band.worstSwrMhz,
                                          band.worstSwr - limits.maxSwr, limits.maxSwr)
                             : printfText("SWR reaches infinite at %.3f MHz: above --max-swr %g",
                                          band.worstSwrMhz, limits.maxSwr));
    if (fbAt)
      v.misses.push_back(printfText("F/B falls to %.1f dB at %.3f MHz: %.1f dB below --min-fb %g",
                                    band.minFrontToBack, band.minFrontToBackMhz,
                                    *limits.minFrontToBack - band.minFrontToBack,
                                    *limits.minFrontToBack));
  }
  return v;
}

double BandVerdict::violation(std::size_t frequencies) const {
  const double n = static_cast<double>(std::max<std::size_t>(1, frequencies));
  // At least one frequency, so an empty band does not divide by zero. Example: swrWorst 0.5,
  // swrSum 1.0 over 10 frequencies, maxSwr 2 gives (0.5 + 0.1) / 2 = 0.3; F/B misses are scaled by
  // 10 dB instead.
  return (swrWorst + swrSum / n) / maxSwr + (fbWorst + fbSum / n) / 10;
}

}  // namespace arven::nec
