#pragma once
// The command line of arven-optimize, read with CLI11 and checked against ARVEN's entry limits.
#include <optional>
#include <string>

#include "console/error_or.hpp"
#include "optimize/problem.hpp"
#include "optimize/yield_search.hpp"

namespace arven::optimize {

struct Options {
  Problem problem;
  std::optional<double> timeLimit;  // seconds
  unsigned seed = 1;
  int evaluations = 100;
  int parts = 0;  // engine processes side by side; 0: one per core
  std::string out, plot;
  std::optional<YieldAsk> yield;  // --tolerance: the answer must keep a yield at it
};

// What the command line asks: options, or help/version text to print (exit 0), or an error.
struct Parsed {
  std::optional<Options> options;
  std::string print;  // --help, --version
};

ErrorOr<Parsed> parseOptions(int argc, char** argv);

}  // namespace arven::optimize
