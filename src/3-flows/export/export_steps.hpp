#pragma once
// Steps the three model exports share: the file opened as soon as its name is known, the short
// distance of a rear termination, the termination advice, and the file written whole at the end.
#include <optional>
#include <string>
#include <string_view>

#include "console/channels.hpp"
#include "console/console.hpp"
#include "design/design.hpp"

namespace arven {

inline constexpr int kModelChannel = 1;

// The opening of every model export: a cleared screen under its title, the file name asked and
// the file opened for writing at once. Returns the name with its extension; empty when no name
// was typed or the file cannot be created, after telling the user why and the closing pause:
// asking every question for a file that cannot exist helps nobody.
std::optional<std::string> startModelFile(Console& con, Channels& channels, std::string_view title,
                                          std::string_view namePrompt, std::string_view extension);

// Writes the finished text, closes the file (which puts it in place), tells the user if that
// failed, and ends with the closing pause.
void finishModelFile(Console& con, Channels& channels, const std::string& fileName,
                     const std::string& text);

// Asks for the distance between the short and the rear element until it lies between minimum and
// a quarter of the rear element L(1). Empty when no distance can fit (a rear element shorter than
// four times the minimum), after telling the user: otherwise the question could never be left.
std::optional<float> askShortDistance(Console& con, float rearLength, float minimum,
                                      std::string_view tooShort);

// The advice line of the NW and AO exports, when the design needs a feeder termination.
void adviseTermination(Console& con, const Design& design);

}  // namespace arven
