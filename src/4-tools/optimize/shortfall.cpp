#include "optimize/shortfall.hpp"

#include <cmath>

#include "console/printf_text.hpp"
#include "design/units.hpp"
#include "optimize/optimize_text.hpp"
#include "optimize/verdict.hpp"

namespace arven::optimize {

namespace {

// Every value a builder needs to make the design again, the termination among them.
std::string designText(const Problem& p, const Tried& t) {
  const Candidate& c = t.design.candidate;
  std::string termination = "no termination";
  if (c.shortDistance)
    termination =
        p.metric
            ? printfText("the short %.3f m behind the rear element", metres(*c.shortDistance))
            : printfText("the short %.2f in behind the rear element", double(*c.shortDistance));
  return printfText("%.0f elements, TAU %.4f, SIGMA %.4f, ZCHAR %.0f, ", double(t.design.design.N),
                    double(t.design.design.TAU), double(t.design.design.SIGMA),
                    double(t.design.design.ZCHAR)) +
         termination;
}

// Whether the design keeps the limits of its shape (the boom, the element count): one that
// breaks them is not the closest to a design that could be built.
bool keepsShape(const Problem& p, const Tried& t) {
  if (p.maxBoom && overallBoom(t.design) > *p.maxBoom * (1 + kBoomRounding)) return false;
  return !(p.maxElements && t.design.design.N > float(*p.maxElements));
}

bool fbHolds(const Problem& p, const Tried& t) {
  return !p.minFrontToBack || t.evaluation.summary.minFrontToBack >= *p.minFrontToBack;
}

}  // namespace

std::string shortfallReport(const Problem& p, const SearchOutcome& o) {
  const Tried* lowestSwr = nullptr;  // the F/B limit kept where the search met it
  const Tried* lowestAny = nullptr;  // whatever the F/B
  const Tried* highestFb = nullptr;  // the SWR limit kept
  // Designs that keep the boom and element limits are told first; only when none was judged,
  // those that break them.
  bool anyKeeps = false;
  for (const Tried& t : o.fine) {
    if (t.verdict.feasible) return {};
    anyKeeps = anyKeeps || (t.evaluation.solved && t.design.calculable && keepsShape(p, t));
  }
  for (const Tried& t : o.fine) {
    if (!t.evaluation.solved || !t.design.calculable) continue;
    if (anyKeeps && !keepsShape(p, t)) continue;
    const nec::BandSummary& s = t.evaluation.summary;
    if (!lowestAny || s.worstSwr < lowestAny->evaluation.summary.worstSwr) lowestAny = &t;
    if (fbHolds(p, t) && (!lowestSwr || s.worstSwr < lowestSwr->evaluation.summary.worstSwr))
      lowestSwr = &t;
    if (s.worstSwr <= p.maxSwr &&
        (!highestFb || s.minFrontToBack > highestFb->evaluation.summary.minFrontToBack))
      highestFb = &t;
  }
  std::string out;
  if (!lowestAny) return out;
  out += printfText("The closest the search came, judged on the band (%zu designs%s):\n",
                    o.fine.size(), anyKeeps ? "" : "; none kept the boom and element limits");
  const Tried* swr = lowestSwr ? lowestSwr : lowestAny;
  const double worst = swr->evaluation.summary.worstSwr;
  if (std::isfinite(worst) && worst > p.maxSwr)
    out += printfText("  SWR %.2f at worst%s (%s): --max-swr %.2f would be met\n", worst,
                      lowestSwr && p.minFrontToBack ? " with the F/B limit held" : "",
                      designText(p, *swr).c_str(), std::ceil(worst * 100) / 100);
  else if (std::isfinite(worst) && p.minFrontToBack)
    out += printfText("  SWR %.2f at worst (%s): the SWR limit is met\n", worst,
                      designText(p, *swr).c_str());
  // The SWR limit missed: the feed impedance (and balun) that design would have met.
  if (std::isfinite(worst) && worst > p.maxSwr) out += feedImpedanceText(p, swr->evaluation);
  if (p.minFrontToBack) {
    if (highestFb)
      out += printfText(
          "  F/B %.1f dB at least with the SWR limit held (%s): --min-fb %.1f would "
          "be met\n",
          highestFb->evaluation.summary.minFrontToBack, designText(p, *highestFb).c_str(),
          std::floor(highestFb->evaluation.summary.minFrontToBack * 10) / 10);
    else
      out += "  F/B: no design judged there held the SWR limit\n";
  }
  return out;
}

}  // namespace arven::optimize
