#pragma once
// The tolerance run: the design built many times with every element cut (and, if asked, placed)
// within a tolerance, each build's whole sweep through the engine and judged on the band; the
// share of builds that keep every limit, and which elements matter most.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyze/tolerance_deck.hpp"
#include "console/error_or.hpp"
#include "nec/band_verdict.hpp"
#include "nec/deck_cards.hpp"
#include "nec/figures.hpp"

namespace arven::analyze {

struct ToleranceSetup {
  std::string engine;
  std::vector<nec::DeckCard> cards;
  DeckElements elements;
  nec::Sweep sweep;
  nec::PatternCuts cuts;
  double z0 = 50;
  nec::BandLimits limits;
  int parts = 1;                                   // engine processes for one build's sweep
  std::optional<std::chrono::milliseconds> limit;  // of each build's engine run
  double tolerance = 0;                            // of the lengths, deck units
  double positionTolerance = 0;                    // of the places along the boom, deck units
  int trials = 0;
  std::uint64_t seed = 1;
  std::optional<double> findYield;  // search the largest tolerance keeping this share (0 to 1)
};

// One build judged on the band (nec/band_judge.hpp).
struct BuildFigures {
  bool solved = false;
  std::string failure;  // why not solved: the moved deck could not be made, the engine refused
                        // it, or a frequency gave no sound figures (on one line)
  std::vector<nec::BeamFigures> rows;  // the frequencies solved; kept for the one-at-a-time
                                       // builds and the design as drawn, not for trials
  nec::BandSummary summary;
  nec::BandVerdict verdict;
  bool passed() const { return solved && verdict.met(); }
};

struct Trial {
  std::vector<double> lengthErrors, positionErrors;  // deck units, per element
  BuildFigures figures;
};

struct TrialSet {
  double tolerance = 0, positionTolerance = 0;  // deck units
  std::vector<Trial> trials;
  int passed = 0;
  double yield() const;
};

// One element cut long by the tolerance and, on its own, short by it: the larger change of the
// worst SWR and of the band-minimum gain from the design as drawn, per deck unit of error (with
// the sign of that change).
struct Sensitivity {
  std::size_t element = 0;  // index into the elements
  double swrPerUnit = 0, gainPerUnit = 0;
  double swrLongerPerUnit = 0, swrShorterPerUnit = 0;  // the change of the worst SWR each way
  BuildFigures longer, shorter;
};

struct ToleranceResult {
  BuildFigures nominal;
  std::vector<TrialSet> sets;  // the tolerance asked first, then each tolerance the search tried
  std::vector<Sensitivity> sensitivity;  // most sensitive first; none at a tolerance of 0
  std::optional<std::size_t> found;      // the set of the largest tolerance keeping the yield
};

// Why the run stopped short: an interrupt (its signal) or the engine failing to run at all.
struct ToleranceStop {
  int signal = 0;
  std::string message;
};

ErrorOr<ToleranceResult> runTolerance(const ToleranceSetup& setup, ToleranceStop& stop);

}  // namespace arven::analyze
