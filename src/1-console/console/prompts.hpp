#pragma once
#include <string>
#include <string_view>

#include "console/console.hpp"

namespace arven {

// Waits for one of the accepted keys. Letters count in either case, other characters only as
// listed; every other key is taken and ignored. Returns the key as pressed.
std::string readChoiceKey(Console& con, std::string_view accepted);
// True exactly when the typed answer is the letter in upper or lower case.
bool answerIs(std::string_view answer, char letter);
// Prints the prompt, reads and discards one line, cursor to the next line.
void pauseForEnter(Console& con, std::string_view prompt);

}  // namespace arven
