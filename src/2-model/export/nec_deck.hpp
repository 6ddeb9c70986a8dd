#pragma once
// The NEC card deck (.NEC) of a calculated design: one card per line, fields separated by blanks.
#include <optional>
#include <string>
#include <vector>

#include "design/design.hpp"

namespace arven {

struct NecGround {
  float heightFeet = 0;
  float dielectric = 0;    // relative dielectric constant
  float conductivity = 0;  // S/m
  float theta = 0;         // zenith angle of the azimuth pattern, degrees
};

// What the user answered at the NEC export.
struct NecAnswers {
  std::string description;  // comment card 2
  std::string nameDate;     // the CE card
  // Distance of the short behind the rear element, inches; a rear termination when set.
  std::optional<float> shortDistance;
  bool vertical = false;
  std::optional<NecGround> ground;
  float startMHz = 0, stepMHz = 0, count = 0;
  // The optimizer's deck only (the export's answers leave them as they are): SIGMA with the
  // digits the design holds rather than the export's two decimals, and comment cards of its
  // own before the CE card.
  bool designDigits = false;
  std::vector<std::string> notes;
};

// The whole deck, CR LF after every card.
std::string necDeck(const Design& design, const NecAnswers& answers);

}  // namespace arven
