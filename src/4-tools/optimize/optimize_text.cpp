/*
 * Builds the optimizer's plain-text outputs: the side-by-side table of start and result, the CSV
 * of both verification sweeps, feeder spacing hints, the arven-sheet command line, and feed
 * impedance advice. Lengths come in as inches and are shown in metres or millimetres when the
 * Problem is metric. A Column holds pointers to a design, its verification evaluation and its
 * verdict, and comparisonTable dereferences all three.
 */
#include "optimize/optimize_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <sstream>
#include <vector>

#include "calc/feed_spacing.hpp"
#include "common/analysis_table.hpp"
#include "console/printf_text.hpp"
#include "design/units.hpp"
#include "nec/figures.hpp"

namespace arven::optimize {

namespace {

// Metres to three decimals when metric, otherwise inches to one.
std::string boomText(const Problem& p, float inches) {
  return p.metric ? printfText("%.3f m", metres(inches)) : printfText("%.1f in", double(inches));
}

// Fixed widths keep the rows aligned: the label left-justified in 22 characters, each value
// right-justified in 24.
std::string row(const std::string& label, const std::string& a, const std::string& b) {
  return printfText("%-22s %24s %24s\n", label.c_str(), a.c_str(), b.c_str());
}

// An unsolved evaluation shows as a dash; an infinite worst SWR is written as a word, followed by
// its frequency.
std::string swrText(const nec::Evaluation& e) {
  if (!e.solved) return "-";
  const double s = e.summary.worstSwr;
  return (std::isfinite(s) ? printfText("%.2f", s) : std::string("infinite")) +
         printfText(" at %.3f MHz", e.summary.worstSwrMhz);
}

std::string spacingText(const Problem& p, float inches) {
  return p.metric ? printfText("%.1f mm", millimetres(inches))
                  : printfText("%.3f in", double(inches));
}

// Dereferences boomOd, so callers use it only when boom tubes were given.
float boomSpacing(const Problem& p, float zchar) {
  return feedlineGeometry(zchar, *p.boomOd, p.squareBoom).spacing;
}

// A word the shell takes as it stands, or quoted.
std::string shellWord(const std::string& s) {
  // Only letters, digits and ._/+-=:, pass unquoted; anything else, including empty text, is
  // wrapped in single quotes, with each inner quote written as close, escaped quote, reopen, so
  // it's becomes 'it'\''s'.
  if (!s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                        "0123456789._/+-=:,") == std::string::npos)
    return s;
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string feederSpacingText(const Problem& p, const Design& r) {
  // Empty when boom tubes were given or the result has no positive ZCHAR.
  if (p.boomOd || !(r.ZCHAR > 0)) return {};
  // Round tubes builders commonly use for booms.
  const std::vector<float> tubes =
      p.metric ? std::vector<float>{20, 25, 30, 40} : std::vector<float>{0.75f, 1, 1.25f, 1.5f};
  std::string out = printfText("ZCHAR %.0f ohms needs booms, centre to centre:", double(r.ZCHAR));
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    // Metric tube sizes are converted to inches for feedlineGeometry, while the label prints the
    // size as listed.
    const float od = p.metric ? static_cast<float>(inchesFromMillimetres(tubes[i])) : tubes[i];
    out += std::string(i ? "," : "") + " " +
           spacingText(p, feedlineGeometry(r.ZCHAR, od, false).spacing) + " on " +
           printfText(p.metric ? "%g mm" : "%g in", double(tubes[i]));
  }
  return out + printfText(
                   " round tubes (practical up to %g tube diameters; --boom-od bounds ZCHAR "
                   "to the tubes)\n",
                   double(kMostBoomSpacingTubes));
}

std::string sheetCommandText(const Problem& p, const std::string& deck,
                             const std::string& toleranceReport) {
  std::string stem = deck;
  // A deck ending in .NEC loses that suffix in the PDF name, so X.NEC gives X-sheet.pdf; any other
  // name keeps its whole text.
  if (stem.size() > 4 && stem.ends_with(".NEC")) stem.resize(stem.size() - 4);
  std::string command = "arven-sheet " + shellWord(deck);
  if (p.metric) command += " --metric";
  // The boom OD is printed back in mm when metric, to match the --metric already on the command.
  if (p.boomOd)
    command +=
        " --boom-od " + printfText("%g", p.metric ? millimetres(*p.boomOd) : double(*p.boomOd));
  if (p.squareBoom) command += " --square";
  if (!toleranceReport.empty()) command += " --tolerance-report " + shellWord(toleranceReport);
  command += " --pdf " + shellWord(stem + "-sheet.pdf");
  return "Builder's sheet: " + command +
         (p.boomOd ? ""
                   : "\n  (without --boom-od the sheet leaves out the boom-to-boom spacing and "
                     "each half's length outside its boom: add --boom-od and the tubes' outside "
                     "diameter)") +
         "\n";
}

std::string terminationText(const Problem& p, const Candidate& c) {
  // No short distance means the design has no termination.
  if (!c.shortDistance) return "none";
  return "short at " + (p.metric ? printfText("%.1f mm", millimetres(*c.shortDistance))
                                 : printfText("%.2f in", double(*c.shortDistance)));
}

std::string comparisonTable(const Problem& p, const Column& s, const Column& r) {
  const Design& a = s.design->design;
  const Design& b = r.design->design;
  // Applies one formatter to start and result in column order.
  auto both = [&](auto f) {
    return std::make_pair(f(*s.design, *s.evaluation), f(*r.design, *r.evaluation));
  };
  std::string out = row("", s.title, r.title);
  auto put = [&](const std::string& label, const std::pair<std::string, std::string>& v) {
    out += row(label, v.first, v.second);
  };
  put("Elements", {printfText("%.0f", double(a.N)), printfText("%.0f", double(b.N))});
  put("Boom", {boomText(p, a.BL), boomText(p, b.BL)});
  put("TAU", {printfText("%.4f", double(a.TAU)), printfText("%.4f", double(b.TAU))});
  put("SIGMA", {printfText("%.4f", double(a.SIGMA)), printfText("%.4f", double(b.SIGMA))});
  put("ZCHAR (ohms)", {printfText("%.0f", double(a.ZCHAR)), printfText("%.0f", double(b.ZCHAR))});
  if (p.boomOd)
    put("Boom to boom",
        {spacingText(p, boomSpacing(p, a.ZCHAR)), spacingText(p, boomSpacing(p, b.ZCHAR))});
  put("Termination",
      {terminationText(p, s.design->candidate), terminationText(p, r.design->candidate)});
  put("Overall boom", {boomText(p, static_cast<float>(overallBoom(*s.design))),
                       boomText(p, static_cast<float>(overallBoom(*r.design)))});
  put(printfText("Worst SWR (%g ohms)", p.z0),
      both([](const CandidateDesign&, const nec::Evaluation& e) { return swrText(e); }));
  // The member pointer makes one formatter per summary field; an unsolved evaluation shows a dash.
  auto summaryField = [](double nec::BandSummary::*field, const char* fmt) {
    return [field, fmt](const CandidateDesign&, const nec::Evaluation& e) {
      return e.solved ? printfText(fmt, e.summary.*field) : std::string("-");
    };
  };
  put("Gain min (dBi)", both(summaryField(&nec::BandSummary::minGain, "%.2f")));
  put("Gain max (dBi)", both(summaryField(&nec::BandSummary::maxGain, "%.2f")));
  put("Smallest F/B (dB)", both(summaryField(&nec::BandSummary::minFrontToBack, "%.1f")));
  put("Meets the limits", {s.verdict->feasible ? "yes" : "no", r.verdict->feasible ? "yes" : "no"});
  return out;
}

std::string verificationCsv(const nec::Evaluation& result, const nec::Evaluation& start,
                            double z0) {
  std::string out;
  auto add = [&](const char* name, const nec::Evaluation& e, bool header) {
    // analysisCsv's first line is its header: it is kept once, with a design column added, for the
    // result and skipped for the start, so the file has one header.
    std::istringstream lines(tools::analysisCsv(e.rows, z0));
    std::string line;
    std::getline(lines, line);
    if (header) out += "design," + line + "\n";
    while (std::getline(lines, line)) out += std::string(name) + "," + line + "\n";
  };
  add("result", result, true);
  add("start", start, false);
  return out;
}

std::string feedImpedanceText(const Problem& p, const nec::Evaluation& closest) {
  // No rows give empty text.
  if (closest.rows.empty()) return {};
  // A resistance of none (or less) no feed impedance matches: nothing to offer.
  for (const nec::BeamFigures& r : closest.rows)
    if (!(r.impedance.real() > 0) || !std::isfinite(r.impedance.real()) ||
        !std::isfinite(r.impedance.imag()))
      return {};
  // The worst SWR over the whole sweep against a given feed impedance.
  auto worstAgainst = [&](double z0) {
    double worst = 0;
    for (const nec::BeamFigures& r : closest.rows)
      worst = std::max(worst, nec::standingWaveRatio(r.impedance, z0));
    return worst;
  };
  // Whole ohms over every impedance an LPDA's feed takes.
  constexpr int kLowestOhms = 25, kHighestOhms = 1000;
  // Tries all 976 whole-ohm values; only a strictly smaller worst SWR replaces the best, so ties
  // keep the lower impedance.
  int best = kLowestOhms;
  double bestWorst = worstAgainst(best);
  for (int z0 = kLowestOhms + 1; z0 <= kHighestOhms; ++z0)
    if (const double w = worstAgainst(z0); w < bestWorst) best = z0, bestWorst = w;
  std::string out =
      printfText("  Feed impedance: SWR %.2f at worst against %d ohms", bestWorst, best);
  out += bestWorst <= p.maxSwr ? printfText(": --z0 %d would be met\n", best)
                               : std::string(": no feed impedance meets --max-swr\n");
  out += "  Through a balun from 50 ohm cable:";
  constexpr int kBaluns[] = {1, 2, 4, 9};
  // Baluns of 1:1 to 9:1 from 50 ohm cable present 50, 100, 200 and 450 ohms; the first entry has
  // no leading comma.
  for (int ratio : kBaluns)
    out += printfText("%s %d:1 (--z0 %d) SWR %.2f", ratio == 1 ? "" : ",", ratio, 50 * ratio,
                      worstAgainst(50.0 * ratio));
  return out + " at worst\n";
}

}  // namespace arven::optimize
