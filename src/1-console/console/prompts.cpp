/*
 * Keyboard prompts over a Console: readChoiceKey loops until an accepted key arrives, answerIs
 * compares a one-letter answer in either case, and pauseForEnter reads one line and drops it.
 */
#include "console/prompts.hpp"

#include <cctype>

namespace arven {

namespace {
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
}  // namespace

std::string readChoiceKey(Console& con, std::string_view accepted) {
  for (;;) {
    std::string key = con.waitKey();
    // Keys that arrive as longer strings are never a choice, so they are taken and skipped.
    if (key.size() != 1) continue;
    const char c = key[0];
    for (char a : accepted) {
      const bool letter = std::isalpha(static_cast<unsigned char>(a)) != 0;
      if (c == a || (letter && upper(c) == upper(a) && std::isalpha(static_cast<unsigned char>(c))))
        return key;
    }
  }
}

bool answerIs(std::string_view answer, char letter) {
  return answer.size() == 1 && upper(answer[0]) == upper(letter);
}

void pauseForEnter(Console& con, std::string_view prompt) { con.inputText(prompt); }

}  // namespace arven
