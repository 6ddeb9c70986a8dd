#pragma once
// A candidate design: the values an ARVEN design file and the NEC export hold that the search
// may change, and the design and deck they make, exactly as ARVEN makes them.
#include <optional>
#include <string>

#include "design/design.hpp"
#include "export/nec_deck.hpp"
#include "optimize/problem.hpp"

namespace arven::optimize {

struct Candidate {
  float tau = 0, sigma = 0, zchar = 0;
  std::optional<float> shortDistance;  // inches behind the rear element; none: no termination
  bool operator==(const Candidate&) const = default;
};

// A candidate as ARVEN holds it after the design file is recalled and calculated.
struct CandidateDesign {
  Candidate candidate;
  Design design;
  bool calculable = true;  // false when ARVEN's recall and calculation refuse it
  std::string refusal;     // then why, as the recall tells it
};

// A design entered by TAU and SIGMA with the feeder impedance typed, saved as a long-form
// design file and recalled: what the program works on when the user recalls the result.
CandidateDesign designOf(const Problem& p, const Candidate& c);

// ARVEN's own design for the problem, as its dialogues make it: by element count and boom when
// both limits are given (the most elements on the longest boom), otherwise TAU from the count
// (the elements limit, or the count TAU 0.90 gives) with the optimum SIGMA; the feeder found
// for an input impedance of z0 (at most 600 ohms), no termination.
CandidateDesign textbookDesign(const Problem& p);

// ARVEN's own design for the problem with the element count given instead of the limit's (or
// TAU 0.90's): the same dialogues, the same feeder search.
CandidateDesign designByCount(const Problem& p, int elements);

// The answers of the NEC export for a design: free space, horizontal, the termination of the
// candidate, the sweep given; SIGMA with the digits the design holds.
NecAnswers exportAnswers(const Candidate& c, float startMHz, float stepMHz, float count,
                         const std::string& description);

// The boom as built, in inches: a terminated design's boom runs on behind the rear element to
// carry the short, so the stub counts.
double overallBoom(const CandidateDesign& d);

// The rear element's length L(1) for the problem: the termination's distance is up to a quarter
// of it.
float rearLength(const Problem& p);

}  // namespace arven::optimize
