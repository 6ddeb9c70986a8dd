#pragma once
// What the stages of the search share while it runs (search.cpp, polish.cpp): the problem, the
// evaluator, the counts, and the outcome they fill.
#include <nlopt.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nec/band_judge.hpp"
#include "optimize/search.hpp"

namespace arven::optimize::detail {

struct Context {
  const Problem& problem;
  const SearchSpace& space;
  nec::BatchEvaluator& evaluator;
  const SearchSettings& settings;
  const std::function<void(const SearchProgress&)>& progress;
  nec::Sweep sweep;  // the search sweep
  SearchOutcome& outcome;
  int calls = 0;                // every candidate judged, on either sweep
  int limit = 0;                // the running stage stops its NLopt run here
  int stageCalls = 0;           // the evaluations of the running stage
  std::string stage{};          // its name, for the designs it judges
  std::string error{};          // an exception raised while judging, ending the stage
  bool fine = false;            // judging on the verification sweep
  bool timed = true;            // the deadline applies
  std::vector<double> lastX{};  // the polish's last point, and its index in outcome.fine
  std::size_t lastIndex = 0;
};

// Where BOBYQA starts from a point, and its first step along each value (search.cpp).
struct LocalStart {
  Point x, step;
};
LocalStart localStart(const Point& p, const SearchTuning& t);

// The band the answer is judged on, and a judged band as the search records it.
nec::Band judgedBand(const Problem& p);
nec::Evaluation evaluationOf(nec::JudgedBand&& j);

// Judges a batch of candidates in one call of the evaluator, on the search sweep or (c.fine)
// on the band by the band judge; `out`
// receives each one's index in outcome.tried (or outcome.fine). False when the search must stop
// (time, signal, engine failure; outcome.stop says which).
bool judgeBatch(Context& c, const std::vector<CandidateDesign>& designs,
                std::vector<std::size_t>& out);
// One candidate; its record, or nothing when the search must stop.
const Tried* judgeOne(Context& c, const CandidateDesign& d);
// The candidate at a point of the box as an NLopt objective asks for it: nothing when the search
// must stop or judging raised an exception (its text in c.error, for the report).
const Tried* judgeAt(Context& c, const std::vector<double>& x);

// Runs one NLopt stage over the box from x, maximising `objective` with c as its data, and notes
// how it ended; false when the search was stopped (outcome.stop).
bool runStage(nlopt::opt& stage, StageEnd::Kind kind, const std::string& name, Context& c,
              std::vector<double>& x, nlopt::vfunc objective);

// On the verification sweep: the best explored design, then (within the judging budget) every
// explored design that could still beat the best judged there; then the polish.
bool judgeOnFineSweep(Context& c, int budget);
bool polish(Context& c, int budget);

}  // namespace arven::optimize::detail
