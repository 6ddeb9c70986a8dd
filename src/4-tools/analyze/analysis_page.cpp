#include "analyze/analysis_page.hpp"

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "console/printf_text.hpp"

namespace arven::analyze {

// The page's parts (named apart from the tolerance run's plot, compiled in one batch with it).
namespace analysis_page {

// Colour map 0 of the page.
enum Colour : PLINT { White = 0, Black, Blue, Green, Red, Grey, Orange, Purple, Teal, ColourCount };
constexpr std::array<std::array<PLINT, 3>, ColourCount> kColours{{{255, 255, 255},
                                                                  {0, 0, 0},
                                                                  {31, 86, 200},
                                                                  {20, 140, 60},
                                                                  {205, 30, 30},
                                                                  {200, 200, 200},
                                                                  {230, 120, 0},
                                                                  {120, 40, 160},
                                                                  {0, 130, 140}}};

// A range padded out to whole steps.
void roundOut(double& lo, double& hi, double step) {
  lo = std::floor(lo / step) * step;
  hi = std::ceil(hi / step) * step;
  if (hi - lo < step) hi = lo + step;
}

// A step for about five grid lines over the range: 1, 2 or 5 times a power of ten.
double niceStep(double range) {
  const double raw = range / 5;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

constexpr const char* kMarker = "•";   // the points of the curves and their legend samples
constexpr const char* kClipped = "▲";  // an SWR above the axis, drawn at its top
constexpr PLFLT kText = 0.62;          // character height, relative to PLplot's default

void line(const std::vector<PLFLT>& x, const std::vector<PLFLT>& y, Colour colour) {
  plwidth(2);
  plcol0(colour);
  plline(static_cast<PLINT>(x.size()), x.data(), y.data());
  plstring(static_cast<PLINT>(x.size()), x.data(), y.data(), kMarker);
  plwidth(1);
}

// One sweep panel: axes, grid, labels.
void panelFrame(PLFLT x0, PLFLT x1, double f0, double f1, double lo, double hi,
                const std::string& yLabel, const std::string& title) {
  plvpor(x0, x1, 0.58, 0.86);
  plwind(f0, f1, lo, hi);
  plcol0(Grey);
  plbox("g", 0, 0, "g", 0, 0);
  plcol0(Black);
  plbox("bcnst", 0, 0, "bcnstv", 0, 0);
  plmtex("b", 2.6, 0.5, 0.5, "Frequency (MHz)");
  plmtex("l", 3.4, 0.5, 0.5, yLabel.c_str());
  plmtex("t", 0.8, 0.5, 0.5, title.c_str());
}

void sweepPanels(const PlotPage& page) {
  std::vector<PLFLT> f, gain, fb, fr, swr, clippedF, clippedY;
  for (const nec::BeamFigures& r : page.rows) {
    f.push_back(r.mhz);
    gain.push_back(r.frontGain);
    fb.push_back(r.frontToBack);
    fr.push_back(r.frontToRear);
    const bool clipped = !(r.swr <= kSwrAxisTop);
    swr.push_back(clipped ? kSwrAxisTop : r.swr);
    if (clipped) clippedF.push_back(r.mhz), clippedY.push_back(kSwrAxisTop);
  }
  double f0 = f.front(), f1 = f.back();
  if (f1 <= f0) f0 -= 0.5, f1 += 0.5;

  // Gain on its own axis, scaled to its own range: a fraction of a dB of ripple shows.
  double lo = *std::min_element(gain.begin(), gain.end());
  double hi = *std::max_element(gain.begin(), gain.end());
  if (hi - lo < 1) lo = (lo + hi) / 2 - 0.5, hi = lo + 1;
  roundOut(lo, hi, niceStep(hi - lo));
  panelFrame(0.06, 0.31, f0, f1, lo, hi, "Gain (dBi)", "Gain toward the front");
  line(f, gain, Blue);

  // Front-to-back and front-to-rear on one dB axis.
  lo = std::min(*std::min_element(fb.begin(), fb.end()), *std::min_element(fr.begin(), fr.end()));
  hi = std::max(*std::max_element(fb.begin(), fb.end()), *std::max_element(fr.begin(), fr.end()));
  lo = std::min(lo, 0.0);
  roundOut(lo, hi, 5);
  panelFrame(0.385, 0.635, f0, f1, lo, hi, "Ratio (dB)",
             "Front-to-back (F/B) and front-to-rear (F/R)");
  line(f, fb, Green);
  line(f, fr, Teal);
  plschr(0, kText * 0.9);
  plcol0(Green);
  plmtex("b", -1.5, 0.04, 0, "F/B");
  plcol0(Teal);
  plmtex("b", -1.5, 0.96, 1, "F/R");
  plschr(0, kText);
  plcol0(Black);

  // SWR from 1 to its largest value or the axis top; larger ones drawn at the top, marked.
  double swrHi = std::max(2.0, *std::max_element(swr.begin(), swr.end()));
  swrHi = std::min(kSwrAxisTop, std::ceil(swrHi));
  panelFrame(0.71, 0.96, f0, f1, 1, swrHi, "SWR",
             "SWR against " + printfText("%g", page.z0) + " ohms");
  line(f, swr, Red);
  if (!clippedF.empty()) {
    plcol0(Red);
    plschr(0, kText * 1.4);
    plstring(static_cast<PLINT>(clippedF.size()), clippedF.data(), clippedY.data(), kClipped);
    plschr(0, kText * 0.8);
    plmtex("b", 5.6, 0.5, 0.5,
           (std::string(kClipped) + " SWR above " + printfText("%g", kSwrAxisTop) +
            ", drawn at the top of the axis (clipped)")
               .c_str());
    plschr(0, kText);
    plcol0(Black);
  }
}

// A polar panel's grid: rings every 10 dB from top, spokes every 30 degrees over the angles
// [from, to] (degrees counter-clockwise from the panel's right), labels at the given angles.
using ToXY = void (*)(double angle, double radius, PLFLT& x, PLFLT& y);

void polarGrid(ToXY point, double from, double to, double top, double labelAngle) {
  plcol0(Grey);
  const int n = static_cast<int>(to - from) + 1;
  std::vector<PLFLT> cx(n), cy(n);
  for (int ring = 0; ring < 4; ++ring) {
    const double radius = 1.0 - ring * 0.25;
    for (int i = 0; i < n; ++i) point(from + i, radius, cx[i], cy[i]);
    plline(n, cx.data(), cy.data());
  }
  for (double spoke = from; spoke <= to + 1e-9; spoke += 30) {
    PLFLT x[2] = {0, 0}, y[2] = {0, 0};
    point(spoke, 1.0, x[1], y[1]);
    plline(2, x, y);
  }
  plcol0(Black);
  plschr(0, kText * 0.7);
  for (int ring = 0; ring < 4; ++ring) {
    PLFLT x, y;
    point(labelAngle, 1.0 - ring * 0.25, x, y);
    plptex(x, y, 1, 0, 0, (printfText("%.0f", top - ring * 10) + " dBi").c_str());
  }
  plschr(0, kText);
}

constexpr double kRange = 40;  // dB from the outer ring to the centre

double radiusOf(double gain, double top) {
  return std::clamp((gain - (top - kRange)) / kRange, 0.0, 1.0);
}

// The front: a thick arrow from the centre to the outer ring, named.
void frontArrow(ToXY point, double angle, double labelTurn, double labelRadius) {
  PLFLT x[2] = {0, 0}, y[2] = {0, 0};
  point(angle, 1.0, x[1], y[1]);
  plwidth(3);
  plcol0(Orange);
  plline(2, x, y);
  PLFLT hx[3], hy[3];
  point(angle - 4, 0.9, hx[0], hy[0]);
  hx[1] = x[1], hy[1] = y[1];
  point(angle + 4, 0.9, hx[2], hy[2]);
  plline(3, hx, hy);
  plwidth(1);
  PLFLT lx, ly;
  point(angle + labelTurn, labelRadius, lx, ly);
  plschr(0, kText * 0.8);
  plptex(lx, ly - 0.03, 1, 0, 0.5, "front");
  plschr(0, kText);
  plcol0(Black);
}

// Azimuth: phi 0 (the x axis) up, counter-clockwise as seen from above.
void azimuthXY(double phi, double radius, PLFLT& x, PLFLT& y) {
  const double a = phi * std::numbers::pi / 180.0;
  x = -radius * std::sin(a);
  y = radius * std::cos(a);
}

// The panel's title in two lines: the frequency, then what the cut is.
void panelTitle(const std::string& first, const std::string& second) {
  plschr(0, kText * 0.85);
  plmtex("t", 2.4, 0.5, 0.5, first.c_str());
  plmtex("t", 1.0, 0.5, 0.5, second.c_str());
  plschr(0, kText);
}

void azimuthPanel(const nec::FrequencyResult& r, const PlotPage& page, double top, PLFLT x0,
                  PLFLT x1) {
  plvpas(x0, x1, 0.05, 0.48, 1.0);
  plwind(-1.45, 1.45, -1.45, 1.45);
  polarGrid(azimuthXY, 0, 360, top, -20);
  plschr(0, kText * 0.7);
  for (int a = 0; a < 360; a += 90) {
    PLFLT x, y;
    azimuthXY(a, 1.2, x, y);
    plptex(x, y - 0.04, 1, 0, 0.5, (std::to_string(a) + "°").c_str());
  }
  plschr(0, kText);
  std::vector<PLFLT> px, py;
  for (const nec::PatternPoint& p : r.pattern) {
    PLFLT x, y;
    azimuthXY(p.phi, radiusOf(p.gain, top), x, y);
    px.push_back(x), py.push_back(y);
  }
  if (!px.empty()) px.push_back(px.front()), py.push_back(py.front());
  plwidth(2);
  plcol0(Purple);
  plline(static_cast<PLINT>(px.size()), px.data(), py.data());
  plwidth(1);
  frontArrow(azimuthXY, page.frontAzimuth, 6, 1.12);
  panelTitle(printfText("%.3f", r.mhz) + " MHz",
             page.overGround || page.cutElevation != 0
                 ? "Azimuth, " + printfText("%g", page.cutElevation) + "° up"
                 : "Azimuth, horizon plane");
}

// Elevation through the front: the front horizon right, the zenith up, the rear horizon left.
void elevationXY(double elevation, double radius, PLFLT& x, PLFLT& y) {
  const double a = elevation * std::numbers::pi / 180.0;
  x = radius * std::cos(a);
  y = radius * std::sin(a);
}

void elevationPanel(const nec::FrequencyResult& r, const nec::BeamFigures& row, double top,
                    PLFLT x0, PLFLT x1) {
  plvpas(x0, x1, 0.05, 0.48, 1.0);
  plwind(-1.3, 1.3, -0.5, 1.3);
  polarGrid(elevationXY, 0, 180, top, 95);
  std::vector<PLFLT> px, py;
  for (const nec::PatternPoint& p : r.elevation) {
    PLFLT x, y;
    elevationXY(90 - p.theta, radiusOf(p.gain, top), x, y);  // zenith angle -90..90 -> 180..0
    px.push_back(x), py.push_back(y);
  }
  plwidth(2);
  plcol0(Purple);
  plline(static_cast<PLINT>(px.size()), px.data(), py.data());
  plwidth(1);
  frontArrow(elevationXY, 0, 9, 0.75);
  plcol0(Black);
  panelTitle(
      printfText("%.3f", r.mhz) + " MHz",
      "Elevation" + (row.takeoff ? ", takeoff " + printfText("%.0f", *row.takeoff) + "°" : ""));
}

void drawPage(const PlotPage& page) {
  pladv(0);
  plschr(0, kText);
  sweepPanels(page);
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0, 1, 0, 1);
  plcol0(Black);
  plschr(0, kText * 1.3);
  plptex(
      0.5, 0.955, 1, 0, 0.5,
      (page.title + ": gain, F/B and F/R, and SWR against " + printfText("%g", page.z0) + " ohms")
          .c_str());
  plschr(0, kText);

  // Lowest, middle and highest frequency, on one ring scale so they compare.
  const std::array<std::size_t, 3> pick = {0, 1, 2};
  double peak = -999;
  for (std::size_t i : pick) {
    for (const nec::PatternPoint& p : page.patterns[i].pattern) peak = std::max(peak, p.gain);
    for (const nec::PatternPoint& p : page.patterns[i].elevation) peak = std::max(peak, p.gain);
  }
  const double top = std::ceil(peak / 5) * 5;
  for (int i = 0; i < 3; ++i) {
    if (page.overGround) {
      const PLFLT x0 = 0.01 + i * 0.33;
      azimuthPanel(page.patterns[pick[i]], page, top, x0, x0 + 0.15);
      elevationPanel(page.patterns[pick[i]], page.rows[page.patternRows[i]], top, x0 + 0.16,
                     x0 + 0.31);
    } else {
      const PLFLT x0 = 0.02 + i * 0.33;
      azimuthPanel(page.patterns[pick[i]], page, top, x0, x0 + 0.30);
    }
  }
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0, 1, 0, 1);
  plschr(0, kText * 0.8);
  plcol0(Black);
  plptex(0.5, 0.012, 1, 0, 0.5,
         page.overGround
             ? "Azimuth from the x axis (0° up), counter-clockwise seen from above; elevation from "
               "the front horizon (right) over the zenith to the rear; rings every 10 dB"
             : "Azimuth from the x axis (0° up), counter-clockwise seen from above; the orange "
               "arrow points to the front; rings every 10 dB");
}

}  // namespace analysis_page

ErrorOr<std::string> plotPageBytes(const PlotPage& page, tools::PlotFormat format,
                                   const tools::PaperSize& paper) {
  if (page.rows.empty() || page.patterns.size() != 3) return Error{"no frequencies to plot"};
  // The PDF fills the paper the system is set to, landscape.
  tools::PageFrame frame{format, paper.heightPt, paper.widthPt, {}};
  for (const auto& c : analysis_page::kColours) frame.colours.push_back({c[0], c[1], c[2]});
  return tools::drawnPageBytes(frame, [&] { analysis_page::drawPage(page); });
}

}  // namespace arven::analyze
