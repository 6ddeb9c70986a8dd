#pragma once
// arven-analyze --tolerance: the tolerance run from the command line, on the deck the analysis
// would solve.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "nec/deck_cards.hpp"

namespace arven::analyze {

struct ToleranceOptions {
  std::string tolerance;  // LENGTH as typed; empty: no tolerance run
  std::string positionTolerance;
  int trials = 100;
  std::uint64_t seed = 1;
  // Not given: what the deck records it was judged against, else SWR 2 and no F/B limit.
  std::optional<double> maxSwr;
  std::optional<double> minFrontToBack;
  std::optional<double> findYield;  // 0 to 1
};

// What the analysis settled before the engine: the deck, its sweep and cuts, the reference
// impedance, the engine, the processes per sweep, the time limit and the output names.
struct ToleranceInput {
  std::string file, csv, plot;
  std::vector<nec::DeckCard> cards;
  nec::Sweep sweep;
  nec::PatternCuts cuts;
  double z0 = 50;
  std::string engine;
  int parts = 1;
  std::optional<double> timeoutSeconds;
};

// Runs it, prints the report, writes the CSV and plot (all or nothing); the exit status of
// arven-analyze (0 when the run completes, whatever the yield) or the error that ends it.
tools::Ended toleranceCommand(const ToleranceOptions& o, const ToleranceInput& in);

}  // namespace arven::analyze
