/*
 * Renders the comparison between a search's start and its result as two-column text rows, and as
 * one CSV. Each row has a 22-character label and two right-aligned 24-character values. Lengths
 * follow Problem::metric. verificationCsv reuses analysisCsv for each evaluation and adds a design
 * column in front.
 */
#include "optimize/optimize_text.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "analyze/analysis_table.hpp"
#include "companion/printf_text.hpp"
#include "design/units.hpp"

namespace arven::optimize {

namespace {

using companion::printfText;

// Metric boom lengths are shown in metres to three decimals, and others in inches to one decimal.
std::string boomText(const Problem& p, float inches) {
  return p.metric ? printfText("%.3f m", metres(inches)) : printfText("%.1f in", double(inches));
}

std::string row(const std::string& label, const std::string& a, const std::string& b) {
  return printfText("%-22s %24s %24s\n", label.c_str(), a.c_str(), b.c_str());
}

// An unsolved evaluation shows a dash; otherwise the worst SWR and its frequency, such as "1.85 at
// 14.150 MHz", or the word infinite.
std::string swrText(const Evaluation& e) {
  if (!e.solved) return "-";
  const double s = e.summary.worstSwr;
  return (std::isfinite(s) ? printfText("%.2f", s) : std::string("infinite")) +
         printfText(" at %.3f MHz", e.summary.worstSwrMhz);
}

}  // namespace

// No short gives none. In metric the inch distance is shown as millimetres to one decimal.
std::string terminationText(const Problem& p, const Candidate& c) {
  if (!c.shortDistance) return "none";
  return "short at " + (p.metric ? printfText("%.1f mm", millimetres(*c.shortDistance))
                                 : printfText("%.2f in", double(*c.shortDistance)));
}

// The design, evaluation and verdict of both columns are all dereferenced, so each must be set.
std::string comparisonTable(const Problem& p, const Column& s, const Column& r) {
  const Design& a = s.design->design;
  const Design& b = r.design->design;
  // both applies one extractor to each column's design and evaluation and pairs the results, start
  // first.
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
  put("Termination",
      {terminationText(p, s.design->candidate), terminationText(p, r.design->candidate)});
  put("Overall boom", {boomText(p, static_cast<float>(overallBoom(*s.design))),
                       boomText(p, static_cast<float>(overallBoom(*r.design)))});
  put(printfText("Worst SWR (%g ohms)", p.z0),
      both([](const CandidateDesign&, const Evaluation& e) { return swrText(e); }));
  // Builds an extractor from a BandSummary member and a format, so each summary row prints a dash
  // for an unsolved evaluation.
  auto summaryField = [](double analyze::BandSummary::*field, const char* fmt) {
    return [field, fmt](const CandidateDesign&, const Evaluation& e) {
      return e.solved ? printfText(fmt, e.summary.*field) : std::string("-");
    };
  };
  put("Gain min (dBi)", both(summaryField(&analyze::BandSummary::minGain, "%.2f")));
  put("Gain max (dBi)", both(summaryField(&analyze::BandSummary::maxGain, "%.2f")));
  put("Smallest F/B (dB)", both(summaryField(&analyze::BandSummary::minFrontToBack, "%.1f")));
  put("Meets the limits", {s.verdict->feasible ? "yes" : "no", r.verdict->feasible ? "yes" : "no"});
  return out;
}

std::string verificationCsv(const Evaluation& result, const Evaluation& start, double z0) {
  std::string out;
  // The first line of analysisCsv is its header. It is kept once, from the result, and every data
  // line is prefixed with the design name, so result rows come before start rows.
  auto add = [&](const char* name, const Evaluation& e, bool header) {
    std::istringstream lines(analyze::analysisCsv(e.rows, z0));
    std::string line;
    std::getline(lines, line);
    if (header) out += "design," + line + "\n";
    while (std::getline(lines, line)) out += std::string(name) + "," + line + "\n";
  };
  add("result", result, true);
  add("start", start, false);
  return out;
}

}  // namespace arven::optimize
