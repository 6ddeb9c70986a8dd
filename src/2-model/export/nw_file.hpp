#pragma once
// The NW ("NEC for Wires") wire file (.ANT) of a calculated design.
#include <optional>
#include <string>

#include "design/design.hpp"

namespace arven {

struct NwAnswers {
  std::string description;
  float mhz = 0;                       // written into the header only
  std::optional<float> sweepDegrees;   // elements swept forward when set
  std::optional<float> shortDistance;  // inches behind the rear element; a termination when set
};

// The whole file, CR LF after every line.
std::string nwFile(const Design& design, const NwAnswers& answers);

}  // namespace arven
