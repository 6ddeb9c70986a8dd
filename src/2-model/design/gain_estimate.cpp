/*
 * Sets a design's front-to-back ratio and gain from its TAU and SIGMA, using fixed step tables.
 * SIGMA below 0.03 zeroes both and returns a message. Otherwise FB depends on TAU alone, and SIGMA
 * picks one of five gain tables. SIGMA above 0.20 returns a message after FB has already been set,
 * leaving GAIN unchanged. On success the result is nullptr.
 */
#include "design/gain_estimate.hpp"

#include <array>
#include <span>

namespace arven {

namespace {

// One step of a gain curve: from this TAU on (inclusive), the gain in dBi.
struct GainStep {
  // Within a band the tauFrom values must ascend, because gainFor keeps the last step whose limit
  // TAU reaches.
  float tauFrom;
  float gain;
};

// Gain against TAU for each SIGMA band, as the limits where the gain steps up.
constexpr std::array<GainStep, 6> kBandA{
    {{0.0f, 6.0f}, {0.86f, 6.5f}, {0.895f, 7.0f}, {0.92f, 7.5f}, {0.95f, 8.0f}, {0.97f, 8.5f}}};
constexpr std::array<GainStep, 8> kBandB{{{0.0f, 6.0f},
                                          {0.80f, 6.25f},
                                          {0.84f, 6.5f},
                                          {0.86f, 7.0f},
                                          {0.90f, 7.5f},
                                          {0.92f, 8.0f},
                                          {0.95f, 8.5f},
                                          {0.96f, 9.0f}}};
constexpr std::array<GainStep, 7> kBandC{{{0.0f, 6.5f},
                                          {0.82f, 7.0f},
                                          {0.86f, 7.5f},
                                          {0.90f, 8.0f},
                                          {0.93f, 8.5f},
                                          {0.95f, 9.0f},
                                          {0.96f, 9.5f}}};
constexpr std::array<GainStep, 8> kBandD{{{0.0f, 6.5f},
                                          {0.80f, 7.0f},
                                          {0.85f, 7.5f},
                                          {0.89f, 8.0f},
                                          {0.91f, 8.5f},
                                          {0.93f, 9.0f},
                                          {0.95f, 9.5f},
                                          {0.96f, 10.0f}}};
constexpr std::array<GainStep, 10> kBandE{{{0.0f, 6.0f},
                                           {0.80f, 6.5f},
                                           {0.84f, 7.0f},
                                           {0.86f, 7.5f},
                                           {0.89f, 8.0f},
                                           {0.91f, 8.5f},
                                           {0.925f, 9.0f},
                                           {0.94f, 9.5f},
                                           {0.95f, 10.0f},
                                           {0.96f, 10.5f}}};

// The first step covers every smaller TAU, the last every larger one.
float gainFor(std::span<const GainStep> band, float tau) {
  // For example, kBandB at TAU 0.87 passes the limits 0.0, 0.80, 0.84 and 0.86, giving 7.0. A TAU
  // below every limit, or NaN, keeps the front gain.
  float gain = band.front().gain;
  for (const GainStep& step : band)
    if (tau >= step.tauFrom) gain = step.gain;
  return gain;
}

// Each limit belongs to the next step up: TAU 0.90 gives 20, and 0.96 or more gives 30.
float frontToBackFor(float tau) {
  if (tau < 0.80f) return 8;
  if (tau < 0.85f) return 12;
  if (tau < 0.90f) return 16;
  if (tau < 0.93f) return 20;
  if (tau < 0.96f) return 25;
  return 30;
}

}  // namespace

const char* estimateGain(Design& design) {
  const float tau = design.TAU, sigma = design.SIGMA;
  if (sigma < 0.03f) {
    design.GAIN = 0;
    design.FB = 0;
    return kSigmaBelowLimit;
  }
  // FB is written before the SIGMA band is checked, so the above-limit return still updates it.
  design.FB = frontToBackFor(tau);
  std::span<const GainStep> band;
  // The band edges are inclusive: SIGMA 0.08 uses kBandA, while 0.081 uses kBandB.
  if (sigma <= 0.08f)
    band = kBandA;
  else if (sigma <= 0.12f)
    band = kBandB;
  else if (sigma <= 0.14f)
    band = kBandC;
  else if (sigma <= 0.16f)
    band = kBandD;
  else if (sigma <= 0.20f)
    band = kBandE;
  else
    return kSigmaAboveLimit;  // GAIN keeps what it held
  design.GAIN = gainFor(band, tau);
  return nullptr;
}

}  // namespace arven
