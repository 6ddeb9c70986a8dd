/*
 * Draws the one-page plot of an analysis through PLplot. The gain, front-to-back and SWR curves
 * against frequency go in the upper half, and three polar azimuth patterns go beneath, for the
 * lowest, middle and highest frequency. drawPlotPage checks that the wanted output device exists,
 * then sets the device, file, page size and colour map, and only after that calls plinit. The
 * panels then draw in turn, each setting its own viewport and world window; the title and footnote
 * are placed on a whole-page window set between them, and plend closes the file. All of this goes
 * through PLplot's global state, so the calls must keep their order.
 */
#include "analyze/plot.hpp"

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace arven::analyze {

namespace {

// Colour map 0 of the page.
enum Colour : PLINT { White = 0, Black, Blue, Green, Red, Grey, Orange, Purple, ColourCount };
// Indexed by Colour, so the entries must stay in the enum's order; drawPlotPage loads them as
// colour map 0 before plinit.
constexpr std::array<std::array<PLINT, 3>, ColourCount> kColours{{{255, 255, 255},
                                                                  {0, 0, 0},
                                                                  {31, 86, 200},
                                                                  {20, 140, 60},
                                                                  {205, 30, 30},
                                                                  {200, 200, 200},
                                                                  {230, 120, 0},
                                                                  {120, 40, 160}}};

std::string text(const char* fmt, double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, x);
  return buf;
}

// A range padded out to whole steps.
void roundOut(double& lo, double& hi, double step) {
  // Widens to the enclosing steps: -3.2 to 8.1 with step 5 becomes -5 to 10, and an empty range
  // from 0 to 0 becomes 0 to 5.
  lo = std::floor(lo / step) * step;
  hi = std::ceil(hi / step) * step;
  if (hi - lo < step) hi = lo + step;
}

constexpr double kSwrTop = 10;        // larger SWRs run off the top of the axis
constexpr const char* kMarker = "•";  // the points of the curves and their legend samples
constexpr PLFLT kText = 0.62;         // character height, relative to PLplot's default

void sweepPanel(const PlotPage& page) {
  std::vector<PLFLT> f, gain, fb, swr;
  for (const BeamFigures& r : page.rows) {
    f.push_back(r.mhz);
    gain.push_back(r.frontGain);
    fb.push_back(r.frontToBack);
    // SWRs above the axis, infinite ones included, are placed at 10.5, so every point is finite
    // and the line is clipped at the top edge of the panel.
    swr.push_back(std::isfinite(r.swr) ? std::min(r.swr, kSwrTop * 1.05) : kSwrTop * 1.05);
  }
  double f0 = f.front(), f1 = f.back();
  // A single frequency gives the axis no width, so the axis is spread 0.5 MHz either side of it.
  if (f1 <= f0) f0 -= 0.5, f1 += 0.5;
  double lo = std::min(*std::min_element(gain.begin(), gain.end()),
                       *std::min_element(fb.begin(), fb.end()));
  double hi = std::max(*std::max_element(gain.begin(), gain.end()),
                       *std::max_element(fb.begin(), fb.end()));
  // The left axis always includes 0 dB.
  lo = std::min(lo, 0.0);
  roundOut(lo, hi, 5);
  // The SWR axis tops out at no less than 2 and no more than 10, as a whole number: a largest SWR
  // of 3.4 gives an axis up to 4.
  double swrHi = std::max(2.0, *std::max_element(swr.begin(), swr.end()));
  swrHi = std::min(kSwrTop, std::ceil(swrHi));

  plvpor(0.08, 0.91, 0.55, 0.86);
  plwind(f0, f1, lo, hi);
  plcol0(Grey);
  plbox("g", 0, 0, "g", 0, 0);
  plcol0(Black);
  plbox("bcnst", 0, 0, "bnstv", 0, 0);
  plmtex("b", 2.6, 0.5, 0.5, "Frequency (MHz)");
  plmtex("l", 3.6, 0.5, 0.5, "Gain (dBi), F/B (dB)");
  plwidth(2);
  plcol0(Blue);
  plline(static_cast<PLINT>(f.size()), f.data(), gain.data());
  plstring(static_cast<PLINT>(f.size()), f.data(), gain.data(), kMarker);
  plcol0(Green);
  plline(static_cast<PLINT>(f.size()), f.data(), fb.data());
  plstring(static_cast<PLINT>(f.size()), f.data(), fb.data(), kMarker);

  // A second world window over the same viewport gives the SWR curve its own vertical scale, drawn
  // and labelled on the right edge.
  plwind(f0, f1, 1, swrHi);
  plcol0(Black);
  plwidth(1);
  plbox("", 0, 0, "cmstv", 0, 0);
  plmtex("r", 3.6, 0.5, 0.5, ("SWR against " + text("%g", page.z0) + " ohms").c_str());
  plwidth(2);
  plcol0(Red);
  plline(static_cast<PLINT>(f.size()), f.data(), swr.data());
  plstring(static_cast<PLINT>(f.size()), f.data(), swr.data(), kMarker);
  plwidth(1);

  // Legend above the panel, one row.
  const char* labels[3] = {"Gain toward the front (dBi)", "Front-to-back ratio, F/B (dB)",
                           "SWR (right axis)"};
  PLINT opts[3] = {PL_LEGEND_LINE | PL_LEGEND_SYMBOL, PL_LEGEND_LINE | PL_LEGEND_SYMBOL,
                   PL_LEGEND_LINE | PL_LEGEND_SYMBOL};
  PLINT textColours[3] = {Black, Black, Black};
  PLINT lineColours[3] = {Blue, Green, Red};
  PLINT lineStyles[3] = {1, 1, 1};
  PLFLT lineWidths[3] = {2, 2, 2};
  PLINT symbolColours[3] = {Blue, Green, Red};
  PLFLT symbolScales[3] = {1, 1, 1};
  PLINT symbolNumbers[3] = {1, 1, 1};
  const char* symbols[3] = {kMarker, kMarker, kMarker};
  PLFLT width = 0, height = 0;
  plwind(0, 1, 0, 1);
  pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
           PL_POSITION_TOP | PL_POSITION_OUTSIDE, 0, 0.02, 0.08, White, Black, 1, 1, 3, 3, opts,
           0.6, kText * 0.75, 2.0, 0.0, textColours, labels, nullptr, nullptr, nullptr, nullptr,
           lineColours, lineStyles, lineWidths, symbolColours, symbolScales, symbolNumbers,
           symbols);
}

// Polar azimuth pattern: phi 0 (the x axis) up, angles counter-clockwise as seen from above.
void polarPanel(const FrequencyResult& r, double frontAzimuth, double top, PLFLT x0, PLFLT x1) {
  constexpr double kRange = 40;  // dB from the outer ring to the centre
  plvpas(x0, x1, 0.03, 0.43, 1.0);
  plwind(-1.3, 1.3, -1.3, 1.3);
  auto point = [](double phi, double radius, PLFLT& x, PLFLT& y) {
    const double a = phi * std::numbers::pi / 180.0;
    // Phi 0 lands on (0, r), straight up, and phi 90 on (-r, 0), to the left, so angles run
    // counter-clockwise.
    x = -radius * std::sin(a);
    y = radius * std::cos(a);
  };
  plcol0(Grey);
  std::vector<PLFLT> cx(361), cy(361);
  for (int ring = 0; ring < 4; ++ring) {
    // Four rings at radii 1, 0.75, 0.5 and 0.25, each 10 dB apart, with 361 points so that each
    // circle closes.
    const double radius = 1.0 - ring * 0.25;
    for (int i = 0; i <= 360; ++i) point(i, radius, cx[i], cy[i]);
    plline(361, cx.data(), cy.data());
  }
  for (int spoke = 0; spoke < 360; spoke += 30) {
    PLFLT x[2] = {0, 0}, y[2] = {0, 0};
    point(spoke, 1.0, x[1], y[1]);
    plline(2, x, y);
  }
  plcol0(Black);
  plschr(0, kText * 0.8);
  for (int ring = 0; ring < 4; ++ring) {
    PLFLT x, y;
    point(-20, 1.0 - ring * 0.25, x, y);
    // With top at 10 the rings read 10, 0, -10 and -20 dBi, and the centre stands for top - kRange
    // = -30 dBi.
    plptex(x, y, 1, 0, 0, (text("%.0f", top - ring * 10) + " dBi").c_str());
  }
  for (int a = 0; a < 360; a += 90) {
    PLFLT x, y;
    point(a, 1.15, x, y);
    plptex(x, y - 0.04, 1, 0, 0.5, (std::to_string(a) + "°").c_str());
  }
  plschr(0, kText);
  std::vector<PLFLT> px, py;
  for (const PatternPoint& p : r.pattern) {
    PLFLT x, y;
    // A gain equal to top maps to radius 1, and a gain of top - 40 or less, including the -999.99
    // of no field, maps to the centre.
    point(p.phi, std::clamp((p.gain - (top - kRange)) / kRange, 0.0, 1.0), x, y);
    px.push_back(x), py.push_back(y);
  }
  // The first point is repeated so that the outline closes.
  if (!px.empty()) px.push_back(px.front()), py.push_back(py.front());
  plwidth(2);
  plcol0(Purple);
  plline(static_cast<PLINT>(px.size()), px.data(), py.data());
  plwidth(1);
  // The front: an arrow from the centre toward it.
  PLFLT ax[2] = {0, 0}, ay[2] = {0, 0};
  point(frontAzimuth, 0.2, ax[1], ay[1]);
  plcol0(Orange);
  plline(2, ax, ay);
  plcol0(Black);
  plmtex("t", 1.0, 0.5, 0.5, ("Azimuth pattern at " + text("%.3f", r.mhz) + " MHz").c_str());
}

// PLplot ends the program on a fatal error; the handler tells why first (status 1).
int onFatal(const char* message) {
  std::fprintf(stderr, "arven-analyze: the plot could not be drawn: %s\n", message);
  return 1;
}

}  // namespace

PlotFormat plotFormat(const std::string& path) {
  std::string p = path;
  std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return std::tolower(c); });
  // A name needs more than its four-character ending, so ".svg" alone is refused.
  auto ends = [&](const char* e) { return p.size() > 4 && p.compare(p.size() - 4, 4, e) == 0; };
  if (ends(".svg")) return PlotFormat::Svg;
  if (ends(".png")) return PlotFormat::Png;
  if (ends(".pdf")) return PlotFormat::Pdf;
  return PlotFormat::Unknown;
}

bool drawPlotPage(const PlotPage& page, PlotFormat format, const std::string& path,
                  std::string& why) {
  // Checked first because the panels read the first and last entries of rows and patterns.
  if (page.rows.empty() || page.patterns.empty()) {
    why = "no frequencies to plot";
    return false;
  }
  const char* device = format == PlotFormat::Svg   ? "svg"
                       : format == PlotFormat::Png ? "pngcairo"
                                                   : "pdfcairo";
  // A device the installed PLplot lacks would end the program inside plinit: ask first.
  std::array<const char*, 128> menus{}, names{};
  // plgDevs takes the capacity in count and gives back how many devices it listed.
  int count = static_cast<int>(names.size());
  const char** menuList = menus.data();
  const char** nameList = names.data();
  plgDevs(&menuList, &nameList, &count);
  if (!std::any_of(names.begin(), names.begin() + count,
                   [&](const char* n) { return std::string(n) == device; })) {
    why = std::string("PLplot has no ") + device +
          " device here (Debian package plplot-driver-cairo)";
    return false;
  }
  // Set before plinit so that a fatal error inside it is reported through onFatal.
  plsexit(onFatal);
  plsdev(device);
  plsfnam(path.c_str());
  plsetopt("geometry", format == PlotFormat::Pdf ? "842x631" : "1200x900");
  plscmap0n(ColourCount);
  for (PLINT i = 0; i < ColourCount; ++i)
    plscol0(i, kColours[i][0], kColours[i][1], kColours[i][2]);
  plinit();
  pladv(0);
  plschr(0, kText);

  sweepPanel(page);
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0, 1, 0, 1);
  plcol0(Black);
  plschr(0, kText * 1.3);
  plptex(
      0.5, 0.965, 1, 0, 0.5,
      (page.title + ": gain, front-to-back ratio and SWR against " + text("%g", page.z0) + " ohms")
          .c_str());
  plschr(0, kText);

  // Lowest, middle and highest frequency, on one ring scale so they compare.
  const std::size_t n = page.patterns.size();
  // With 17 patterns the picks are 0, 8 and 16; with a single pattern, all three panels show it.
  const std::array<std::size_t, 3> pick = {0, (n - 1) / 2, n - 1};
  double peak = -999;
  for (std::size_t i : pick)
    for (const PatternPoint& p : page.patterns[i].pattern) peak = std::max(peak, p.gain);
  // One top for all three panels, the peak gain rounded up to a multiple of 5 dB: a peak of 7.3
  // dBi gives 10.
  const double top = std::ceil(peak / 5) * 5;
  const PLFLT columns[3][2] = {{0.02, 0.32}, {0.35, 0.65}, {0.68, 0.98}};
  for (int i = 0; i < 3; ++i)
    polarPanel(page.patterns[pick[i]], page.frontAzimuth, top, columns[i][0], columns[i][1]);
  // Back to a whole-page window so the footnote is placed in page fractions.
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0, 1, 0, 1);
  plschr(0, kText * 0.8);
  plcol0(Black);
  plptex(0.5, 0.012, 1, 0, 0.5,
         "Azimuth from the x axis (0° up), counter-clockwise seen from above; the orange mark "
         "points to the front "
         "(the short elements); rings every 10 dB");
  // Closes the device, which finishes writing the file at the path given.
  plend();
  return true;
}

}  // namespace arven::analyze
