#pragma once
// How a candidate stands against the limits: whether it meets them all, by how much it misses
// each one, and the score the search climbs.
#include <string>
#include <vector>

#include "nec/batch_evaluator.hpp"
#include "optimize/candidate.hpp"
#include "optimize/problem.hpp"

namespace arven::optimize {

// A boom this share over its limit is on it: the element table adds the spacings up in single
// precision, so a boom typed as the limit may come out a few millionths over it.
inline constexpr double kBoomRounding = 1e-5;

struct Verdict {
  bool feasible = false;
  double violation = 0;  // how far outside the limits, summed in comparable units; 0 when met
  double score = 0;      // band-minimum gain, less a penalty for every limit missed
  std::vector<std::string> misses;  // one line per limit missed, with by how much
};

Verdict judge(const Problem& p, const CandidateDesign& d, const nec::Evaluation& e);

// True when a is the better answer: one that meets the limits beats one that does not; of two
// that do, the higher band-minimum gain; of two that do not, the smaller violation.
bool better(const Verdict& a, const nec::Evaluation& ea, const Verdict& b,
            const nec::Evaluation& eb);

}  // namespace arven::optimize
