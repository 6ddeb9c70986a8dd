#include "report/report_text.hpp"

#include <algorithm>
#include <string_view>

#include "calc/element_lines.hpp"
#include "calc/element_table.hpp"
#include "calc/feed_spacing.hpp"
#include "calc/feeder.hpp"
#include "console/number_format.hpp"
#include "design/apex_angle.hpp"
#include "design/units.hpp"

namespace arven {

namespace {

void line(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

std::string diameterText(const Design& d, float dia) {
  return d.METRIC ? formatUsing("#.###", metres(dia)) + " m"
                  : formatUsing("#.###", dia) + " inches";
}

void feedlineLines(std::string& out, const Design& d) {
  if (d.METRIC)
    line(out, "Feedline tubing O.D. = " + formatUsing("#.###", metres(d.FEED_OD)) + " m");
  else
    line(out, "Feedline tubing O.D. = " + formatNumber(d.FEED_OD) + " inches");
  if (d.FEED_SQUARE) line(out, "Square tubing used in feedline");
  // Never a spacing worked out for another ZCHAR than the one printed above it.
  const float spacing = currentFeedSpacing(d);
  if (d.METRIC)
    line(out, "Feedline spacing = " + formatUsing("#.###", metres(spacing)) + " m");
  else
    line(out, "Feedline spacing = " + formatUsing("#.###", spacing) + " inches");
}

// Heading and the spacing table.
std::string reportSpacings(const Design& d, ReportSink sink) {
  std::string out;
  if (sink == ReportSink::DefaultPrinter) {
    line(out, "Calculation of LPDA Design: ");
  } else {
    line(out, " ");
    line(out, "Calculation of Design: ");
  }
  line(out, "  ");
  line(out, "Element Spacing:          Cumulative Spacing:     ");
  for (int i = 1; i <= lastElement(d.N) - 1; ++i)
    line(out, "D" + formatNumber(float(i)) + " = " + spacingColumns(d, i));
  line(out, "  ");
  return out;
}

// The element lengths and diameters.
std::string reportElements(const Design& d) {
  std::string out;
  line(out, "  ");
  // Element 1 is listed even for a count below one.
  for (int i = 1; i <= std::max(1, lastElement(d.N)); ++i) {
    // The first element's label has always had a blank of its own before the parenthesis.
    const std::string head = i == 1 ? "L( 1 ) = " : "L(" + formatNumber(float(i)) + ") = ";
    const float diameter = i == 1 ? d.DIAR : scaledDiameter(d, i);
    line(out, head + elementLengthText(d, d.L[i]) +
                  ",  Elem. Dia. =" + elementDiameterText(d, diameter));
  }
  line(out, "  ");
  return out;
}

// Feeder, dipole impedances, TAU, SIGMA and, except on the default printer, ALPHA.
std::string reportFeeder(const Design& d, ReportSink sink) {
  std::string out;
  line(out, "Characteristic Z of Feedline = " + formatUsing("###", d.ZCHAR) + " ohms");
  // The feeder tube lines exist only once the feedline utility has run in this program run.
  if (d.FEED_OD >= 0.01f) feedlineLines(out, d);
  line(out, "Ave. Z of front dipole = " + formatUsing("###.#", d.ZA_FRONT) + " ohms");
  line(out, "Ave. Z of rear dipole = " + formatUsing("###.#", d.ZA_REAR) + " ohms");
  line(out, "Mean Spacing Factor = " + formatUsing("#.###", d.SIGMA_MEAN));
  line(out, "Input Resistance = " + formatUsing("###", d.RIN) + " ohms");
  line(out, "  ");
  line(out, "TAU = " + formatUsing("#.##", d.TAU));
  line(out, "SIGMA = " + formatUsing("#.##", d.SIGMA));
  if (sink != ReportSink::DefaultPrinter)
    line(out, "ALPHA = " + formatUsing("##.#", halfApexAngle(d)) + " Degrees");
  return out;
}

// Estimate, element count, boom, diameters, frequencies and the termination advice.
std::string reportSummary(const Design& d) {
  std::string out;
  line(out, "Approximate Gain = " + formatNumber(d.GAIN) + " dBi" + " ( " +
                formatNumber(dBd(d.GAIN)) + " dBd )");
  line(out, "Front-to-Back = " + formatNumber(static_cast<float>(d.FB - 3)) + " to " +
                formatNumber(static_cast<float>(d.FB + 3)) + " dB");
  line(out, "Number of Elements = " + formatNumber(d.N));
  if (d.METRIC) {
    line(out, "Boomlength = " + formatUsing("##.###", metres(d.BL)) + " m");
  } else {
    line(out, "Boomlength = " + formatUsing("####.###", d.BL) + " inches ( " +
                  formatUsing("###.#", feet(d.BL)) + " feet )");
  }
  line(out, "Rear-Element Diameter = " + diameterText(d, d.DIAR) +
                " ,L/D = " + formatUsing("###.#", d.LD_REAR));
  line(out, "Front-Element Diameter = " + diameterText(d, d.DIAF) +
                " ,L/D = " + formatUsing("###.#", d.LD_FRONT));
  line(out, "Lowest Frequency = " + formatNumber(d.F1) + " MHz");
  line(out, "Highest Frequency = " + formatNumber(d.FH) + " MHz");
  if (needsTermination(d)) line(out, "A feedline termination is recommended for this design!");
  line(out, "  ");
  return out;
}

}  // namespace

DesignReport designReport(const Design& d, ReportSink sink) {
  return {reportSpacings(d, sink), reportElements(d), reportFeeder(d, sink), reportSummary(d)};
}

}  // namespace arven
