#include "optimize/optimize_text.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "analyze/analysis_table.hpp"
#include "design/units.hpp"

namespace arven::optimize {

namespace {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

std::string boomText(const Problem& p, float inches) {
  return p.metric ? format("%.3f m", metres(inches)) : format("%.1f in", double(inches));
}

std::string row(const std::string& label, const std::string& a, const std::string& b) {
  return format("%-22s %24s %24s\n", label.c_str(), a.c_str(), b.c_str());
}

std::string swrText(const Evaluation& e) {
  if (!e.solved) return "-";
  const double s = e.summary.worstSwr;
  return (std::isfinite(s) ? format("%.2f", s) : std::string("infinite")) +
         format(" at %.3f MHz", e.summary.worstSwrMhz);
}

}  // namespace

std::string terminationText(const Problem& p, const Candidate& c) {
  if (!c.shortDistance) return "none";
  return "short at " + (p.metric ? format("%.1f mm", millimetres(*c.shortDistance))
                                 : format("%.2f in", double(*c.shortDistance)));
}

std::string comparisonTable(const Problem& p, const Column& s, const Column& r) {
  const Design& a = s.design->design;
  const Design& b = r.design->design;
  auto both = [&](auto f) {
    return std::make_pair(f(*s.design, *s.evaluation), f(*r.design, *r.evaluation));
  };
  std::string out = row("", s.title, r.title);
  auto put = [&](const std::string& label, const std::pair<std::string, std::string>& v) {
    out += row(label, v.first, v.second);
  };
  put("Elements", {format("%.0f", double(a.N)), format("%.0f", double(b.N))});
  put("Boom", {boomText(p, a.BL), boomText(p, b.BL)});
  put("TAU", {format("%.4f", double(a.TAU)), format("%.4f", double(b.TAU))});
  put("SIGMA", {format("%.4f", double(a.SIGMA)), format("%.4f", double(b.SIGMA))});
  put("ZCHAR (ohms)", {format("%.0f", double(a.ZCHAR)), format("%.0f", double(b.ZCHAR))});
  put("Termination",
      {terminationText(p, s.design->candidate), terminationText(p, r.design->candidate)});
  put(format("Worst SWR (%g ohms)", p.z0),
      both([](const CandidateDesign&, const Evaluation& e) { return swrText(e); }));
  auto summaryField = [](double analyze::BandSummary::*field, const char* fmt) {
    return [field, fmt](const CandidateDesign&, const Evaluation& e) {
      return e.solved ? format(fmt, e.summary.*field) : std::string("-");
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
