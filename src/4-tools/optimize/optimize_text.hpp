#pragma once
// The optimizer's texts: ARVEN's own design and the result side by side, and the CSV of both
// verification sweeps.
#include <string>

#include "nec/batch_evaluator.hpp"
#include "optimize/candidate.hpp"
#include "optimize/problem.hpp"
#include "optimize/verdict.hpp"

namespace arven::optimize {

struct Column {
  std::string title;
  const CandidateDesign* design = nullptr;
  const nec::Evaluation* evaluation = nullptr;  // on the verification sweep
  const Verdict* verdict = nullptr;
};

// Elements, boom, TAU, SIGMA, ZCHAR, termination, worst SWR, band-minimum and -maximum gain,
// smallest F/B and whether the limits are met; LF line ends.
std::string comparisonTable(const Problem& p, const Column& start, const Column& result);

// The analysis CSV of each design with a first column naming it ("result", "start").
std::string verificationCsv(const nec::Evaluation& result, const nec::Evaluation& start, double z0);

// Without boom tubes given: the boom-to-boom spacing the result's ZCHAR needs on a few common
// tube sizes, and the practical limit; empty with them (the table shows the spacing).
std::string feederSpacingText(const Problem& p, const Design& result);

// The arven-sheet command that makes the builder's sheet of the result's deck, as it runs: the
// boom tubes given (without them the sheet's own default, said), the tolerance report when
// there is one.
std::string sheetCommandText(const Problem& p, const std::string& deck,
                             const std::string& toleranceReport = "");

// When the limits are not met: the feed impedance against which the design's impedances on the
// sweep keep the lowest worst SWR, whole ohms, and that SWR beside the worst SWR through each
// balun sold for 50 ohm cable (1:1, 2:1, 4:1, 9:1): lines for standard error, two blanks first.
std::string feedImpedanceText(const Problem& p, const nec::Evaluation& closest);

// "short 12.5 in behind the rear element" or "none".
std::string terminationText(const Problem& p, const Candidate& c);

}  // namespace arven::optimize
