#pragma once
// Running arven-analyze as a user does, and the designs and files its tests start from.
#include <string>
#include <vector>

#include "design/design.hpp"
#include "export/nec_deck.hpp"
#include "nec/design_decks.hpp"
#include "nec/lpda_decks.hpp"
#include "support/command_run.hpp"

namespace arven::test {

// Where the built arven-analyze is.
std::string analyzeProgram();

// Runs arven-analyze with the arguments in dir (the current directory of the run). With pathDir
// set, PATH is that directory alone (to hide nec2c).
CommandRun runAnalyze(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& pathDir = "");

// The texts of an SVG file: each <text> element's characters, entities decoded.
std::vector<std::string> svgTexts(const std::string& svg);

}  // namespace arven::test
