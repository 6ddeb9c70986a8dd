/*
 * Builds candidate designs by ARVEN's own steps, then sends each through a save and recall of its
 * design file. The design, and the TAU, SIGMA and ZCHAR put back into its candidate, are therefore
 * what the file holds. parameters fills in the problem's band and rear-element values. designOf
 * takes TAU and SIGMA as given; designByCount and textbookDesign derive them from an element count
 * and either the boom limit or the optimum SIGMA.
 */
#include "optimize/candidate.hpp"

#include <algorithm>

#include "calc/calculated_values.hpp"
#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "design/design_limits.hpp"
#include "design/entry_math.hpp"
#include "design/gain_estimate.hpp"
#include "files/design_file.hpp"
#include "files/recalled_design.hpp"

namespace arven::optimize {

namespace {

Design parameters(const Problem& p) {
  Design d;
  d.F1 = p.f1, d.FH = p.fh;
  d.DIAR = d.DIA = p.rearDiameter;
  d.FA = sizingFrequency(p.fh);
  d.L[1] = longestElement(p.f1, p.rearDiameter);
  return d;
}

// Saved in the long form and recalled as every tool recalls a design file: the numbers as the
// file keeps them, calculated, or the file's own fault.
CandidateDesign recalled(const Design& entered, const Candidate& c) {
  CandidateDesign out;
  // The long form is written so that the recall reads the same fields any tool would.
  const std::string text = designFileText(entered, true);
  RecallFault fault;
  Design& d = out.design;
  if (auto r = recallAndCalculate(text, fault)) {
    d = r->design;
  } else {
    // Kept as entered, for the record of what was tried; never judged.
    std::string why;
    if (const auto values = parseDesignFile(text, true, why)) applyDesignFile(d, *values);
    out.calculable = false;
    out.refusal = fault.why;
  }
  d.TITLE = entered.TITLE;
  d.HAVE_PARAMS = d.HAVE_DESIGN = true;
  // Only a design whose recall and calculation failed gets its gain estimated here.
  if (!out.calculable) estimateGain(d);
  out.candidate = c;
  // The candidate takes its values back from the recalled design, so they carry what the file kept
  // rather than what was entered.
  out.candidate.tau = d.TAU, out.candidate.sigma = d.SIGMA, out.candidate.zchar = d.ZCHAR;
  return out;
}

}  // namespace

double overallBoom(const CandidateDesign& d) {
  return double(d.design.BL) + double(d.candidate.shortDistance.value_or(0));
}

float rearLength(const Problem& p) { return longestElement(p.f1, p.rearDiameter); }

CandidateDesign designOf(const Problem& p, const Candidate& c) {
  Design d = parameters(p);
  d.TAU = c.tau, d.SIGMA = c.sigma;
  d.N = elementsFromTau(d.F1, d.FA, d.TAU);
  // The first spacing is 2 × L(1) × SIGMA: an L(1) of 100 with SIGMA 0.15 gives D(1) = 30.
  d.D[1] = static_cast<float>(double(d.L[1]) * double(d.SIGMA) * 2);
  d.DIAF = frontDiameter(d.TAU, d.N, d.DIAR);
  d.ZCHAR = c.zchar;
  computeElementTable(d);
  return recalled(d, c);
}

CandidateDesign textbookDesign(const Problem& p) {
  const Design d = parameters(p);
  return designByCount(
      p, p.maxElements ? *p.maxElements : static_cast<int>(elementsFromTau(d.F1, d.FA, 0.90f)));
}

CandidateDesign designByCount(const Problem& p, int elements) {
  Design d = parameters(p);
  d.N = static_cast<float>(elements);
  d.TAU = tauFromCount(d.F1, d.FA, d.N);
  // With a boom limit the whole boom is used and SIGMA follows from the resulting spacing;
  // otherwise the optimum SIGMA for TAU is clamped to the allowed range.
  if (p.maxBoom) {
    d.BL = *p.maxBoom;
    d.D[1] = initialSpacing(d.BL, d.TAU, d.N);
    d.SIGMA = relativeSpacing(d.D[1], d.L[1]);
  } else {
    const double optimum = optimumSigma(d.TAU);
    d.SIGMA = std::clamp(static_cast<float>(optimum), kLowestSigma, kHighestSigma);
    d.D[1] = static_cast<float>(double(d.L[1]) * double(d.SIGMA) * 2);
  }
  d.DIAF = frontDiameter(d.TAU, d.N, d.DIAR);
  computeElementTable(d);
  d.LD_REAR = rearLengthToDiameter(d);
  d.LD_FRONT = frontLengthToDiameter(d);
  computeDipoleImpedances(d);
  feederSearch(d, static_cast<float>(p.z0));
  // The feeder impedance found is capped at the problem's highest feeder.
  d.ZCHAR = std::min(d.ZCHAR, p.highestFeeder);
  Candidate c;
  c.tau = d.TAU, c.sigma = d.SIGMA, c.zchar = d.ZCHAR;
  return recalled(d, c);
}

NecAnswers exportAnswers(const Candidate& c, float startMHz, float stepMHz, float count,
                         const std::string& description) {
  NecAnswers a;
  a.description = description;
  a.nameDate = "arven-optimize";
  a.shortDistance = c.shortDistance;
  a.startMHz = startMHz, a.stepMHz = stepMHz, a.count = count;
  a.designDigits = true;  // SIGMA as the design file keeps it, not rounded to 0.01
  return a;
}

}  // namespace arven::optimize
