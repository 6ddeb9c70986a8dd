#pragma once
// Running arven-optimize as a user does, and reading what it wrote with the tests' own readers.
#include <complex>
#include <string>
#include <vector>

#include "support/command_run.hpp"

namespace arven::test {

// Where the built arven-optimize is.
std::string optimizeProgram();

using OptimizeRun = CommandRun;

// Runs arven-optimize with the arguments in dir (the current directory of the run). With
// pathDir set, PATH is that directory alone (to hide nec2c).
OptimizeRun runOptimize(const std::string& dir, const std::vector<std::string>& args,
                        const std::string& pathDir = "");

// The cheap problem of the engine tests: 14-18 MHz, 1 inch rear element, at most 5 elements on
// a 150 inch boom, a few evaluations, a fixed seed; more: option-value pairs added or replacing.
std::vector<std::string> cheapProblem(const std::string& out,
                                      const std::vector<std::string>& more = {});

// The figures of a deck by a plain nec2c run: its first sweep, SWR against z0, gain toward the
// front (phi 0) and front-to-back ratio.
struct PlainFigures {
  double mhz = 0, swr = 0, gain = 0, frontToBack = 0;
};
std::vector<PlainFigures> plainRun(const std::string& deckPath, double z0);

// The names of the files in dir, sorted.
std::vector<std::string> filesIn(const std::string& dir);

}  // namespace arven::test
