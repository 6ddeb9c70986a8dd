/*
 * Turns a SheetData into the sheet's words: parameter lines, feeder lines, option hints, the cut
 * list as cells, the aligned table for standard output and the CSV. Every length comes in as
 * inches and goes out through plainLength, which gives millimetres to 0.1 or inches to 0.001. The
 * inch forms add a reduced fraction from fraction beside the decimal. sheetText puts together
 * parameterLines, cutTable, cutTableLegend and feederLines in that order. cutListCsv works from
 * the same rows as cutTable but writes no fractions.
 */
#include "sheet/sheet_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/feed_spacing.hpp"
#include "console/number_format.hpp"
#include "design/units.hpp"

namespace arven::sheet {

namespace {

// Rounds with printf's %.*f and drops a leading minus when only '-', '0' and '.' remain, so
// -0.0004 at 3 decimals gives "0.000" rather than "-0.000".
std::string fixed(double x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos) s.erase(0, s[0] == '-' ? 1 : 0);  // no -0
  return s;
}

// A parameter as typed: up to 6 significant digits, no trailing zeros.
std::string plain(double x) {
  // %.6g drops trailing zeros: 144.0 gives "144" and 0.80 gives "0.8", but very large or small
  // values come out in exponent form.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", x);
  return buf;
}

// Rounded to whole ohms: 49.6 gives "50 ohms".
std::string ohms(float z) { return fixed(z, 0) + " ohms"; }

// A number as the program's screens show it ("4.85", "17"), without their leading blank.
std::string shownNumber(float x) {
  // Trims blanks from both ends; an all-blank result ends empty, because the first erase clears it
  // and the second then erases from position 0.
  std::string s = formatNumber(x);
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Any value other than A is shown as 'B'.
char boomName(Boom b) { return b == Boom::A ? 'A' : 'B'; }

// Drops trailing blanks before adding the LF, so a short last cell leaves no padding at the line's
// end.
std::string trimmedLine(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s + "\n";
}

}  // namespace

const char* unitName(bool metric) { return metric ? "mm" : "in"; }

// millimetres() does the conversion; metric keeps one decimal, inches three: 107.125 in stays
// "107.125".
std::string plainLength(double inches, bool metric) {
  return metric ? fixed(millimetres(inches), 1) : fixed(inches, 3);
}

namespace {

// The nearest fraction of an inch with this denominator, reduced.
std::string fraction(double inches, int denominator) {
  // Works on the magnitude, rounded to a whole count of 1/denominator, then halves the remainder
  // and the denominator while the remainder is even. For 107.13 in in sixteenths: n = 1714, whole
  // = 107, part 2 of 16 reduces to 1/8, giving "107 1/8".
  const double n = std::nearbyint(std::fabs(inches) * denominator);
  // The minus sign is kept only when something nonzero remains after rounding, so -0.01 in
  // sixteenths gives "0", not "-0".
  const std::string sign = inches < 0 && n > 0 ? "-" : "";
  const double whole = std::floor(n / denominator);
  int part = static_cast<int>(n - whole * denominator), den = denominator;
  while (part != 0 && part % 2 == 0) part /= 2, den /= 2;
  if (part == 0) return sign + fixed(whole, 0);
  const std::string text = std::to_string(part) + "/" + std::to_string(den);
  return whole == 0 ? sign + text : sign + fixed(whole, 0) + " " + text;
}

}  // namespace

std::string sixteenths(double inches) { return fraction(inches, 16); }

// In inches the bracket holds the nearest 32nd from 0.25 in up, and the millimetres below that.
// withUnit only affects the unit after the first number; the bracketed millimetres always carry "
// mm".
std::string diameterText(double inches, bool metric, bool withUnit) {
  if (metric) return plainLength(inches, true) + (withUnit ? " mm" : "");
  const std::string decimal = plainLength(inches, false) + (withUnit ? " in" : "");
  if (inches < 0.25) return decimal + " (" + plainLength(inches, true) + " mm)";
  return decimal + " (" + fraction(inches, 32) + ")";
}

std::string lengthWithUnit(double inches, bool metric) {
  if (metric) return plainLength(inches, true) + " mm";
  return plainLength(inches, false) + " in (" + sixteenths(inches) + ")";
}

// A deck gives three lines and returns early; its band and TAU appear only when the deck has them.
// A design file gives its parameters, the shared boom line and the gain estimate.
std::vector<std::string> parameterLines(const SheetData& s) {
  std::vector<std::string> lines;
  const std::string boom = "Boom " + lengthWithUnit(s.cuts.boomLength, s.metric) +
                           " rear to front element   ZCHAR " + ohms(s.cuts.feeder.zchar);
  if (s.deck) {
    const DeckAntenna& k = *s.deck;
    std::string first;
    // The band is shown only when both ends are present.
    if (k.f1 && k.fh) first = "Band " + *k.f1 + " to " + *k.fh + " MHz   ";
    if (k.tau) first += "TAU " + *k.tau + "   ";
    first += std::to_string(k.elements.size()) + " elements, as the engine places the wires";
    lines.push_back(first);
    lines.push_back(boom);
    lines.push_back("The deck's sweep: " + plain(k.sweepFirst) + " to " + plain(k.sweepLast) +
                    " MHz");
    return lines;
  }
  // The front-to-back figure is shown as a span of FB−3 to FB+3, so FB 14 reads "11 to 17 dB".
  const Design& d = s.design;
  lines.push_back("Band " + plain(d.F1) + " to " + plain(d.FH) + " MHz   TAU " + plain(d.TAU) +
                  "   SIGMA " + plain(d.SIGMA) + "   N " + plain(d.N) + " elements");
  lines.push_back(boom);
  // As the program's design summary shows the estimate.
  std::string estimate = "Estimate: gain " + shownNumber(d.GAIN) + " dBi (" +
                         shownNumber(dBd(d.GAIN)) + " dBd), front-to-back " +
                         shownNumber(static_cast<float>(d.FB - 3)) + " to " +
                         shownNumber(static_cast<float>(d.FB + 3)) + " dB";
  if (!s.estimateRemark.empty()) estimate += " (" + s.estimateRemark + ")";
  lines.push_back(estimate);
  return lines;
}

// Lines come in a fixed order: impedances, balun (only when an input impedance is known), boom
// spacing, boom tubes, feed point, termination.
std::vector<std::string> feederLines(const SheetData& s) {
  const FeederFacts& f = s.cuts.feeder;
  const bool metric = s.metric;
  std::vector<std::string> lines;
  lines.push_back("Feeder " + ohms(f.zchar) + " (ZCHAR), input impedance " +
                  (f.rin ? ohms(*f.rin) : std::string("not given in the deck")));
  if (f.rin) lines.push_back("Balun: " + (f.balun.empty() ? std::string("none advised") : f.balun));
  // There are three spacing cases: a computed spacing, then a ZCHAR that is not positive (!(zchar
  // > 0) also catches NaN), then a missing tube size. The first case reads boomOd whenever spacing
  // is set.
  if (f.spacing) {
    lines.push_back("Boom to boom: " + lengthWithUnit(*f.spacing, metric) +
                    " centre to centre, for " +
                    (f.square ? "square tubes of side " : "round tubes of ") +
                    lengthWithUnit(*f.boomOd, metric));
    // With a spacing limit the warning runs over two lines, and each wire-line alternative is
    // joined to the next by ", or ".
    if (f.spacingLimit) {
      lines.push_back("  WARNING: past the practical limit of " + plain(kMostBoomSpacingTubes) +
                      " tube diameters, " + plainLength(*f.spacingLimit, metric) + " " +
                      unitName(metric) + ": builders then run a separate wire line as the feeder,");
      std::string wires = "  ";
      for (std::size_t i = 0; i < f.wireLines.size(); ++i) {
        const auto& w = f.wireLines[i];
        wires += std::string(i ? ", or " : "") + w.gauge + " wire (" + plainLength(w.wire, metric) +
                 " " + unitName(metric) + ") spaced " + lengthWithUnit(w.spacing, metric);
      }
      lines.push_back(wires + ", centre to centre");
    }
  } else if (!(f.zchar > 0)) {
    lines.push_back(std::string("Boom to boom: the ") + (s.deck ? "deck" : "design") +
                    " holds no feeder impedance (ZCHAR 0)");
  } else {
    lines.push_back("Boom to boom: not given (the boom tubes' size is not given)");
  }
  // The feed point is at the last row's element number, or 0 when the cut list has no rows.
  const int last = s.cuts.rows.empty() ? 0 : s.cuts.rows.back().element;
  // The tube to buy and cut: the boom and the stub are one tube on each side.
  if (f.termination) {
    const double sd = f.termination->shortDistance;
    lines.push_back("Boom tubes: two, each " + lengthWithUnit(s.cuts.boomLength + sd, metric) +
                    " from the short to the feed point (boom " +
                    plainLength(s.cuts.boomLength, metric) + " and stub " +
                    plainLength(sd, metric) + "), and what the mounts take");
  } else {
    lines.push_back("Boom tubes: two, each " + lengthWithUnit(s.cuts.boomLength, metric) +
                    " from element 1 to the feed point, and what the mounts take");
  }
  lines.push_back("Feed point: the front ends of the booms, at element " + std::to_string(last));
  // terminationRecommended has three states: unset means the deck decided, true means recommended,
  // false means not needed.
  const char* why = !f.terminationRecommended   ? " (as the deck has it)"
                    : *f.terminationRecommended ? " (recommended)"
                                                : " (not needed by ARVEN's rule)";
  // A left-out termination is called "left out" only when one was not recommended. If one was
  // recommended and then left out, the line says "ARVEN recommends one" instead.
  if (f.termination) {
    const double sd = f.termination->shortDistance;
    lines.push_back(std::string("Termination") + why + ": booms run on " +
                    lengthWithUnit(sd, metric) +
                    " behind element 1 as a stub, shorted there (position " +
                    plainLength(-sd, metric) + " " + unitName(metric) + ")");
    if (f.termination->defaulted)
      lines.push_back("  the longest short distance the NEC export takes (1/8 wave at F1)");
  } else if (f.terminationLeftOut && !(f.terminationRecommended && *f.terminationRecommended)) {
    lines.push_back("Termination: none (left out)");
  } else if (!f.terminationRecommended) {
    lines.push_back("Termination: none in the deck");
  } else if (*f.terminationRecommended) {
    lines.push_back("Termination: none (ARVEN recommends one for this design)");
  } else {
    lines.push_back("Termination: none recommended for this design");
  }
  return lines;
}

// Each hint matches a gap in feederLines: a missing spacing while ZCHAR is positive, and a short
// placed at the default distance.
std::vector<std::string> sheetHints(const SheetData& s) {
  const FeederFacts& f = s.cuts.feeder;
  std::vector<std::string> hints;
  if (!f.spacing && f.zchar > 0)
    hints.push_back("give --boom-od D (the boom tubes' outside size) for the boom spacing");
  if (f.termination && f.termination->defaulted)
    hints.push_back(
        "the short lies at the longest distance the NEC export takes: set another with --short "
        "DISTANCE, or leave it out with --short none");
  return hints;
}

// Eight cells per row. Inch cells read like "107.125 (107 1/8)". A missing outside length or
// spacing becomes "-". The diameter has no unit because the header carries it. The last cell names
// the left half's boom, then the other boom.
CutTable cutTable(const SheetData& s) {
  const bool metric = s.metric;
  const std::string u = std::string(" ") + unitName(metric);
  CutTable t;
  t.header = {"El",           "Length" + u,  "Half" + u,     "Outside boom" + u,
              "Position" + u, "To next" + u, "Diameter" + u, "Halves L/R"};
  auto cell = [metric](double inches) {
    return metric ? plainLength(inches, true)
                  : plainLength(inches, false) + " (" + sixteenths(inches) + ")";
  };
  for (const CutRow& r : s.cuts.rows) {
    t.rows.push_back(
        {std::to_string(r.element), cell(r.length), cell(r.half),
         r.outside ? cell(*r.outside) : "-", cell(r.position),
         r.spacingNext ? cell(*r.spacingNext) : "-", diameterText(r.diameter, metric, false),
         std::string(1, boomName(r.leftHalfOn)) + "/" + boomName(otherBoom(r.leftHalfOn))});
  }
  return t;
}

std::string cutTableLegend() {
  return "Half: from its boom's centre line.  Halves L/R: the boom of the left and the right "
         "half, seen from the rear.";
}

// Column widths are measured across the header and every row before any line is written, so every
// row must have as many cells as the header.
std::string sheetText(const SheetData& s) {
  std::string out =
      "Builder's sheet: " + s.name + " (" + (s.metric ? "millimetres" : "inches") + ")\n";
  for (const std::string& l : parameterLines(s)) out += l + "\n";
  out += "\n";
  const CutTable t = cutTable(s);
  std::vector<std::size_t> width(t.header.size());
  for (std::size_t c = 0; c < t.header.size(); ++c) {
    width[c] = t.header[c].size();
    for (const auto& row : t.rows) width[c] = std::max(width[c], row[c].size());
  }
  auto line = [&width](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const std::string pad(width[c] - cells[c].size(), ' ');
      // Numbers line up on the right; the last column is words.
      text += c + 1 < cells.size() ? pad + cells[c] + "  " : cells[c];
    }
    return trimmedLine(text);
  };
  out += line(t.header);
  for (const auto& row : t.rows) out += line(row);
  out += cutTableLegend() + "\n\n";
  for (const std::string& l : feederLines(s)) out += l + "\n";
  return out;
}

// Only plain decimals, with no fractions; a missing outside length or spacing leaves an empty
// field. No field is quoted, since each is a number, a letter or empty.
std::string cutListCsv(const SheetData& s) {
  const bool metric = s.metric;
  const std::string u = std::string("_") + unitName(metric);
  std::string out = "element,length" + u + ",half_length" + u + ",outside_boom" + u + ",position" +
                    u + ",spacing_next" + u + ",diameter" + u + ",left_half_boom,right_half_boom\n";
  for (const CutRow& r : s.cuts.rows) {
    out += std::to_string(r.element) + "," + plainLength(r.length, metric) + "," +
           plainLength(r.half, metric) + "," + (r.outside ? plainLength(*r.outside, metric) : "") +
           "," + plainLength(r.position, metric) + "," +
           (r.spacingNext ? plainLength(*r.spacingNext, metric) : "") + "," +
           plainLength(r.diameter, metric) + "," + boomName(r.leftHalfOn) + "," +
           boomName(otherBoom(r.leftHalfOn)) + "\n";
  }
  return out;
}

}  // namespace arven::sheet
