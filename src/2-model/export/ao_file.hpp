#pragma once
// The AO wire file (.ANT) and the NEC4WIN95 file (.N4W): the same model, with the crossed boom
// feeder built out of wires.
#include <optional>
#include <string>

#include "design/design.hpp"

namespace arven {

enum class AoVariant { Ao, Nec4Win95 };

// The save-menu key that chose the writer: 4 and $ give NEC4WIN95, every other key AO.
AoVariant aoVariantOf(char key);

struct AoAnswers {
  std::string description1;
  std::string description2;            // NEC4WIN95 only
  float mhz = 0;                       // written into the header only
  float spacing = 0;                   // feeder centre-to-centre spacing s, inches
  float tubeDiameter = 0;              // feeder tube diameter FD, inches
  float segments = 0;                  // NEC4WIN95 segments per element half
  std::optional<float> shortDistance;  // inches behind the rear element; a termination when set
};

// The whole file of the variant, CR LF after every line.
std::string aoFile(const Design& design, const AoAnswers& answers, AoVariant variant);

}  // namespace arven
