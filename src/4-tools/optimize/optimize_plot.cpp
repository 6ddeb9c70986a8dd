/*
 * Draws one comparison page with PLplot: three stacked panels of gain, SWR and front-to-back ratio
 * against frequency, each with ARVEN's design dashed grey and the result blue, under a title and
 * key. comparisonPageBytes refuses empty sweeps, builds a frame with the palette, and hands
 * drawComparison to drawnPageBytes to render in the chosen format.
 */
#include "optimize/optimize_plot.hpp"
#include "console/printf_text.hpp"

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace arven::optimize {

namespace {

// Indices into the frame's palette, in the same order as kColours; ColourCount sizes that array.
enum Colour : PLINT { White = 0, Black, Blue, Grey, Red, ColourCount };
constexpr std::array<std::array<PLINT, 3>, ColourCount> kColours{
    {{255, 255, 255}, {0, 0, 0}, {31, 86, 200}, {150, 150, 150}, {205, 30, 30}}};
constexpr PLFLT kText = 0.62;
// SWR values, infinite ones included, are clipped to this top, so one mismatch does not flatten
// the rest of the curve.
constexpr double kSwrTop = 10;

using Pick = double (*)(const nec::BeamFigures&);

// One panel: a figure of both designs against frequency, ARVEN's own grey and dashed, the result
// blue; a red line at the limit when there is one.
void panel(const ComparisonPage& page, PLFLT top, PLFLT bottom, Pick pick, const char* label,
           double limit, bool capSwr) {
  auto values = [&](const std::vector<nec::BeamFigures>& rows, std::vector<PLFLT>& f,
                    std::vector<PLFLT>& y) {
    for (const nec::BeamFigures& r : rows) {
      double v = pick(r);
      if (capSwr) v = std::isfinite(v) ? std::min(v, kSwrTop) : kSwrTop;
      f.push_back(r.mhz);
      y.push_back(v);
    }
  };
  std::vector<PLFLT> fs, ys, fr, yr;
  values(page.start, fs, ys);
  values(page.result, fr, yr);
  // The y range spans both curves and the limit, so the red line is always in view.
  double lo = 1e9, hi = -1e9;
  for (const auto* y : {&ys, &yr})
    for (double v : *y) lo = std::min(lo, v), hi = std::max(hi, v);
  if (limit > 0) lo = std::min(lo, limit), hi = std::max(hi, limit);
  // The SWR axis starts at 1 with no padding below, since SWR is never under 1.
  if (capSwr) lo = 1;
  // A flat range, such as every value 3, would give a zero-height window, so hi becomes lo + 1.
  if (!(hi > lo)) hi = lo + 1;
  const double pad = (hi - lo) * 0.05;
  // front and back are safe because comparisonPageBytes refuses empty sweeps.
  const double f0 = std::min(fs.front(), fr.front()), f1 = std::max(fs.back(), fr.back());
  plvpor(0.09, 0.95, bottom, top);
  plwind(f0, f1 > f0 ? f1 : f0 + 1, capSwr ? lo : lo - pad, hi + pad);
  plcol0(Grey);
  plbox("g", 0, 0, "g", 0, 0);
  plcol0(Black);
  plbox("bcnst", 0, 0, "bcnstv", 0, 0);
  plmtex("l", 4.0, 0.5, 0.5, label);
  if (limit > 0) {
    PLFLT lx[2] = {f0, f1}, ly[2] = {limit, limit};
    plcol0(Red);
    plline(2, lx, ly);
  }
  plwidth(2);
  plcol0(Grey);
  pllsty(2);
  plline(static_cast<PLINT>(fs.size()), fs.data(), ys.data());
  pllsty(1);
  plcol0(Blue);
  plline(static_cast<PLINT>(fr.size()), fr.data(), yr.data());
  plwidth(1);
  plcol0(Black);
}

// The page itself, between plinit and plend.
void drawComparison(const ComparisonPage& page) {
  pladv(0);
  plschr(0, kText);

  panel(
      page, 0.88, 0.64, [](const nec::BeamFigures& r) { return r.frontGain; },
      "Gain toward the front (dBi)", 0, false);
  panel(
      page, 0.60, 0.36, [](const nec::BeamFigures& r) { return r.swr; },
      ("SWR against " + printfText("%g", page.z0) + " ohms").c_str(), page.maxSwr, true);
  // minFrontToBack of 0 draws no limit line, since panel draws one only for a limit above 0.
  panel(
      page, 0.32, 0.08, [](const nec::BeamFigures& r) { return r.frontToBack; },
      "Front-to-back ratio (dB)", page.minFrontToBack, false);
  plmtex("b", 3.0, 0.5, 0.5, "Frequency (MHz)");

  // The whole page is reset to unit coordinates, so the title and key are placed in page
  // fractions.
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0, 1, 0, 1);
  plschr(0, kText * 1.3);
  plptex(0.5, 0.955, 1, 0, 0.5, page.title.c_str());
  plschr(0, kText);
  // The key, under the title.
  PLFLT kx[2] = {0.30, 0.36}, ky[2] = {0.915, 0.915};
  plwidth(2);
  plcol0(Grey);
  pllsty(2);
  plline(2, kx, ky);
  pllsty(1);
  plcol0(Black);
  plptex(0.37, 0.91, 1, 0, 0, "ARVEN's own design");
  kx[0] = 0.58, kx[1] = 0.64;
  plcol0(Blue);
  plline(2, kx, ky);
  plcol0(Black);
  plptex(0.65, 0.91, 1, 0, 0, "result");
  plwidth(1);
}

}  // namespace

ErrorOr<std::string> comparisonPageBytes(const ComparisonPage& page, tools::PlotFormat format) {
  // Both sweeps must have rows, since panel reads their first and last frequencies.
  if (page.start.empty() || page.result.empty()) return Error{"no frequencies to plot"};
  tools::PageFrame frame{format, page.pageWidthPt, page.pageHeightPt, {}};
  for (const auto& c : kColours) frame.colours.push_back({c[0], c[1], c[2]});
  return tools::drawnPageBytes(frame, [&] { drawComparison(page); });
}

}  // namespace arven::optimize
