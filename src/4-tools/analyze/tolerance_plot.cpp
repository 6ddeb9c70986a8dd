/*
 * Draws the tolerance run's page: yield against tolerance on the left and, when sensitivity was
 * measured, per-element bars on the right, under a title giving the asked tolerance's yield.
 * tolerancePageBytes hands a drawing lambda and a frame holding the colour table to
 * tools::drawnPageBytes. Both panels turn deck units into the typed unit through
 * ToleranceHeading::perDeckUnit.
 */
#include "analyze/tolerance_plot.hpp"

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/tolerance_statistics.hpp"
#include "console/printf_text.hpp"

namespace arven::analyze {

namespace {

enum Colour : PLINT { White = 0, Black, Blue, Red, Grey, Orange, ColourCount };
constexpr std::array<std::array<int, 3>, ColourCount> kColours{
    {{255, 255, 255}, {0, 0, 0}, {31, 86, 200}, {205, 30, 30}, {200, 200, 200}, {230, 120, 0}}};
constexpr PLFLT kText = 0.62;

void yieldPanel(const ToleranceHeading& h, const ToleranceResult& r) {
  std::vector<const TrialSet*> sets;
  for (const TrialSet& s : r.sets) sets.push_back(&s);
  // Sorted by tolerance so the line runs left to right, because the search appends sets out of
  // order.
  std::sort(sets.begin(), sets.end(),
            [](const TrialSet* a, const TrialSet* b) { return a->tolerance < b->tolerance; });
  const double per = h.perDeckUnit();
  double most = 0;
  for (const TrialSet* s : sets) most = std::max(most, s->tolerance * per);
  // A zero or NaN largest tolerance would leave an empty x range, so 1 stands in.
  if (!(most > 0)) most = 1;
  plvpor(0.07, 0.46, 0.14, 0.86);
  // The x range leaves 10 % past the largest tolerance, and y stops at 105 so a 100 % point clears
  // the frame.
  plwind(0, most * 1.1, 0, 105);
  plcol0(Grey);
  plbox("g", 0, 0, "g", 0, 0);
  plcol0(Black);
  plbox("bcnst", 0, 0, "bcnstv", 0, 0);
  plmtex("b", 2.6, 0.5, 0.5, ("Tolerance, \u00b1 " + h.tolerance.unit).c_str());
  plmtex("l", 3.4, 0.5, 0.5, "Yield (%)");
  plmtex("t", 0.8, 0.5, 0.5,
         printfText("Builds keeping %s (%d trials each)",
                    h.limits.minFrontToBack ? "every limit" : "the SWR limit", h.trials)
             .c_str());
  if (h.findYield) {
    // The target drawn in percent: a find-yield of 0.9 becomes a horizontal line at 90.
    PLFLT x[2] = {0, most * 1.1}, y[2] = {100 * *h.findYield, 100 * *h.findYield};
    plcol0(Orange);
    plline(2, x, y);
  }
  std::vector<PLFLT> x, y;
  for (const TrialSet* s : sets) {
    // Each tolerance gets a grey vertical bar spanning the interval of its passed count over its
    // trials, behind the yield point.
    const Interval i = wilsonInterval(s->passed, static_cast<int>(s->trials.size()));
    x.push_back(s->tolerance * per);
    y.push_back(100 * s->yield());
    PLFLT ex[1] = {x.back()}, lo[1] = {100 * i.low}, hi[1] = {100 * i.high};
    plcol0(Grey);
    plerry(1, ex, lo, hi);
  }
  plcol0(Blue);
  if (x.size() > 1) plline(static_cast<PLINT>(x.size()), x.data(), y.data());
  plstring(static_cast<PLINT>(x.size()), x.data(), y.data(), "•");
  plcol0(Black);
}

void sensitivityPanel(const ToleranceHeading& h, const DeckElements& elements,
                      const ToleranceResult& r) {
  const std::size_t n = elements.cards.size();
  std::vector<double> swr(n, 0), gain(n, 0);
  // Indexed by element, not by sensitivity rank, so bars stand in deck order. Dividing by
  // perDeckUnit gives a change per typed unit: 50 per deck unit at 1000 typed units per deck unit
  // becomes 0.05. Only magnitudes are drawn, and unsolved elements stay 0.
  for (const Sensitivity& s : r.sensitivity)
    swr[s.element] = std::fabs(s.swrPerUnit / h.perDeckUnit()),
    gain[s.element] = std::fabs(s.gainPerUnit / h.perDeckUnit());
  double top = 0;
  for (std::size_t k = 0; k < n; ++k) top = std::max({top, swr[k], gain[k]});
  // A zero or infinite top would leave no usable y range, so 1 stands in.
  if (!(top > 0) || !std::isfinite(top)) top = 1;
  plvpor(0.56, 0.97, 0.14, 0.86);
  // Element k+1 sits on integer x, with 0.6 of margin at each end.
  plwind(0.4, static_cast<double>(n) + 0.6, 0, top * 1.1);
  plcol0(Grey);
  plbox("", 0, 0, "g", 0, 0);
  plcol0(Black);
  plbox("bcnst", 1, 0, "bcnstvf", 0, 0);
  plmtex("b", 2.6, 0.5, 0.5, "Element (from the first in the deck)");
  plmtex("l", 3.4, 0.5, 0.5, ("Change per " + h.tolerance.unit).c_str());
  plmtex("t", 0.8, 0.5, 0.5, "Sensitivity, one element at a time");
  for (std::size_t k = 0; k < n; ++k) {
    const double x = static_cast<double>(k + 1);
    for (int which = 0; which < 2; ++which) {
      // An infinite change is drawn to the panel's top instead of off it.
      const double v =
          std::isfinite(which == 0 ? swr[k] : gain[k]) ? (which == 0 ? swr[k] : gain[k]) : top;
      // SWR bar from x−0.35 to x−0.02, gain bar from x to x+0.33.
      const double left = x - 0.35 + which * 0.35;
      PLFLT bx[4] = {left, left, left + 0.33, left + 0.33}, by[4] = {0, v, v, 0};
      plcol0(which == 0 ? Red : Blue);
      plfill(4, bx, by);
    }
  }
  plschr(0, kText * 0.9);
  plcol0(Red);
  plmtex("t", -1.5, 0.03, 0, "worst SWR");
  plcol0(Blue);
  plmtex("t", -3.0, 0.03, 0, "band-minimum gain, dB");
  plschr(0, kText);
  plcol0(Black);
}

}  // namespace

ErrorOr<std::string> tolerancePageBytes(const ToleranceHeading& h, const DeckElements& elements,
                                        const ToleranceResult& r, tools::PlotFormat format,
                                        const tools::PaperSize& paper) {
  tools::PageFrame frame{format, paper.heightPt, paper.widthPt, {}};
  for (const auto& c : kColours) frame.colours.push_back(c);
  return tools::drawnPageBytes(frame, [&] {
    pladv(0);
    plschr(0, kText);
    plcol0(Black);
    yieldPanel(h, r);
    // Sensitivity is empty at a tolerance of 0, leaving the right panel blank.
    if (!r.sensitivity.empty()) sensitivityPanel(h, elements, r);
    plvpor(0.0, 1.0, 0.0, 1.0);
    plwind(0, 1, 0, 1);
    // r.sets must not be empty, since the title reports its first set, the tolerance asked.
    plptex(0.5, 0.95, 1, 0, 0.5,
           (h.file + ": " +
            yieldLine(r.sets.front().passed, static_cast<int>(r.sets.front().trials.size())))
               .c_str());
  });
}

}  // namespace arven::analyze
