#pragma once
// The search for a design that still meets its band in the builder's hands: the highest
// band-minimum gain among designs whose yield (the share of builds, every element cut and, if
// asked, placed within the tolerance, that keep every limit over the band as the band judge
// judges it) reaches the target.
//
// The plain search runs first; its answer sits on the SWR limit and usually misses the yield.
// The search then runs again against a limit tightened by a margin, the margin read from the
// builds themselves: the worst SWR that the target's share of the last answer's builds keeps
// (its quantile), less the limit, is added. Every build of every design uses the same random
// errors (common random numbers: the tolerance run's draws for the seed), so designs differ only
// by the design, and a small set of builds steers the margin; the designs that reach the target
// on it are then checked on the full count, the answer is the one with the most gain that
// reaches it there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nec/band_judge.hpp"
#include "optimize/search.hpp"

namespace arven::optimize {

struct YieldAsk {
  double tolerance = 0;          // of every element's length, inches (the deck's unit)
  double positionTolerance = 0;  // of its place along the boom, inches
  std::string unit = "in";       // the unit the tolerance was typed in
  double perInch = 1;            // that unit's numbers per inch
  double target = 0.95;          // share of builds, 0 to 1
  int trials = 200;              // builds of each design checked in full
  int searchTrials = 40;         // builds that steer the margin
  std::uint64_t seed = 1;        // of the builds' errors (the search's seed)
  int rounds = 3;                // searches against a tightened limit after the plain one
};

// One design's builds as the band judge judged them.
struct BuildSet {
  std::vector<std::vector<double>> lengthErrors, positionErrors;  // inches, per build
  std::vector<nec::JudgedBand> bands;
  std::vector<bool> builtOk;  // false: an element was cut to nothing
  int passed = 0;
  int count() const { return static_cast<int>(bands.size()); }
  double yield() const { return bands.empty() ? 0 : double(passed) / double(bands.size()); }
};

struct YieldCandidate {
  Tried tried;        // on the verification sweep, against the problem's own limits
  double margin = 0;  // of SWR, taken off the limit in the search that found it
  BuildSet quick;     // the steering builds
  std::optional<BuildSet> full;
  const BuildSet& best() const { return full ? *full : quick; }
};

struct YieldOutcome {
  SearchOutcome nominal;                   // the plain search: ARVEN's own design, its best
  std::vector<YieldCandidate> candidates;  // the plain answer first, then each round's
  std::optional<std::size_t> answer;       // the most gain with the full yield reaching the target
  std::size_t closest = 0;                 // else the highest yield (checked in full)
  SearchOutcome::Stop stop = SearchOutcome::Stop::Finished;
  int signal = 0;
  std::string message;
  int searches = 0;
  // The shown design with each element alone cut by the tolerance long, then short (rear first).
  std::vector<nec::JudgedBand> oneAtATime;
  const YieldCandidate& shown() const { return candidates[answer ? *answer : closest]; }
};

// The builds of a design: the tolerance run's draws for the seed (trial t's errors do not depend
// on the count), each build judged on the band; why not when the engine stops (and the signal,
// in interrupted, when one stopped it).
ErrorOr<BuildSet> judgeBuilds(const Problem& p, const CandidateDesign& d, const SearchSettings& s,
                              const YieldAsk& ask, int trials, nec::BatchEvaluator& evaluator,
                              int* interrupted = nullptr);

// The design with each element alone cut long by the tolerance and, in another build, short.
ErrorOr<std::vector<nec::JudgedBand>> judgeOneAtATime(const Problem& p, const CandidateDesign& d,
                                                      const SearchSettings& s, const YieldAsk& ask,
                                                      nec::BatchEvaluator& evaluator,
                                                      int* interrupted = nullptr);

YieldOutcome yieldSearch(const Problem& p, const SearchSpace& space, const CandidateDesign& start,
                         nec::BatchEvaluator& evaluator, const SearchSettings& settings,
                         const YieldAsk& ask,
                         const std::function<void(const SearchProgress&)>& progress);

}  // namespace arven::optimize
