#pragma once
// Whether the figures of one frequency are sound: finite, and worked from field the engine
// actually computed (nec2c prints -999.99 dB where it computes none), or why not.
#include <string>
#include <vector>

#include "nec/deck_cards.hpp"
#include "nec/engine_output.hpp"
#include "nec/figures.hpp"

namespace arven::nec {

// A gain at or below this is the engine's "no field" filler, not a gain.
inline constexpr double kNoFieldGain = -999;

// A frequency that gave no sound figures, and why.
struct FailedFrequency {
  double mhz = 0;
  std::string reason;
};

// What the figures were worked out in: the ground and the azimuth cut's elevation.
struct FigureSetting {
  bool overGround = false;
  double cutElevation = 0;  // degrees above the horizon
  double frontAzimuth = 0;  // degrees
};

// Why the figures worked from this answer of the engine are not a result, or empty. The deck's
// cards name the likely cause of an answer that is not a number (a feeder without impedance,
// a ground without constants).
std::string unsoundFigures(const FrequencyResult& r, const BeamFigures& f,
                           const FigureSetting& setting, const std::vector<DeckCard>& cards);

// The deck's cards that make nec2c answer with numbers that are not numbers, each named with
// its line, "; "-joined; empty when none is seen.
std::string cardsWithoutNumbers(const std::vector<DeckCard>& cards);

}  // namespace arven::nec
