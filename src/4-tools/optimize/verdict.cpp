/*
 * Turns one evaluated candidate into a Verdict. A refused or unsolved design gets a fixed low
 * score and a huge violation. Otherwise the band judge's violation is added to the boom's relative
 * excess and the element excess, and the gain is cut by ten per unit of that sum; better then
 * orders two verdicts by feasibility, violation, then gain.
 */
#include "optimize/verdict.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/printf_text.hpp"
#include "design/units.hpp"
#include "nec/band_verdict.hpp"

namespace arven::optimize {

namespace {

constexpr double kUnsolved = -1000;  // the score of a design the engine or ARVEN refuses

}  // namespace

Verdict judge(const Problem& p, const CandidateDesign& d, const nec::Evaluation& e) {
  Verdict v;
  if (!d.calculable) {
    // With violation 1e6 and score -1000, a solved design with any smaller violation beats this
    // one in better.
    v.score = kUnsolved, v.violation = 1e6;
    v.misses.push_back("ARVEN's calculation refuses it: " + d.refusal);
    return v;
  }
  if (!e.solved) {
    v.score = kUnsolved, v.violation = 1e6;
    v.misses.push_back(e.failure.empty() ? std::string("nec2c gave no answer") : e.failure);
    return v;
  }
  const nec::BandVerdict band = nec::judgeBand({p.maxSwr, p.minFrontToBack}, e.rows);
  v.misses = band.misses;
  double boomOver = 0;
  // The element table adds the spacings up in single precision: a boom typed as the limit may
  // come out a few millionths over it.
  const double boom = overallBoom(d);
  if (p.maxBoom && boom > *p.maxBoom * (1 + kBoomRounding))
    boomOver = (boom - *p.maxBoom) / *p.maxBoom;
  double countOver = 0;
  // Each element over the limit adds 1, so one extra element outweighs a boom 99 % over.
  if (p.maxElements && d.design.N > float(*p.maxElements))
    countOver = double(d.design.N) - *p.maxElements;

  if (boomOver > 0) {
    const char* stub = d.candidate.shortDistance ? " with the stub" : "";
    if (p.metric)
      v.misses.push_back(printfText(
          "the boom is %.3f m%s: %.3f m over --max-boom %g", metres(static_cast<float>(boom)), stub,
          metres(static_cast<float>(boom)) - metres(*p.maxBoom), metres(*p.maxBoom)));
    else
      v.misses.push_back(printfText("the boom is %.1f in%s: %.1f in over --max-boom %g", boom, stub,
                                    boom - *p.maxBoom, *p.maxBoom));
  }
  if (countOver > 0)
    v.misses.push_back(printfText("it has %.0f elements: %.0f over --max-elements %d", d.design.N,
                                  countOver, *p.maxElements));

  v.violation = band.violation(e.rows.size()) + boomOver + countOver;
  v.feasible = v.violation == 0;
  // A design 0.1 over the limits loses 1 from its band-minimum gain.
  v.score = e.summary.minGain - 10 * v.violation;
  return v;
}

bool better(const Verdict& a, const nec::Evaluation& ea, const Verdict& b,
            const nec::Evaluation& eb) {
  if (a.feasible != b.feasible) return a.feasible;
  if (a.feasible) return ea.summary.minGain > eb.summary.minGain;
  // Only exactly equal violations fall through to the gain.
  if (a.violation != b.violation) return a.violation < b.violation;
  return ea.summary.minGain > eb.summary.minGain;
}

}  // namespace arven::optimize
