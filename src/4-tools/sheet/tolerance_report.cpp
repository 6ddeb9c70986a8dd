/*
 * Reads the CSV of a tolerance run and reduces it to a summary line, the design fingerprint and
 * the elements to hold closest. toleranceSummary maps header names to columns, checks for the
 * required ones and sorts the rows by their run kind. It judges the trials at the first tolerance
 * listed and ranks the elements by how far the one-element runs move the worst SWR away from the
 * as-drawn run. toleranceText and toleranceLinesOnPage then format the same summary for standard
 * output and for the page.
 */
#include "sheet/tolerance_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "console/printf_text.hpp"

namespace arven::sheet {

namespace {

// At most three elements are marked.
constexpr std::size_t kMostMarked = 3;

// Splits on every comma with no quoting: "a,,b" gives three fields, and an empty line gives one
// empty field.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    out.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// The whole text must parse and be finite, so "", "12x", "inf" and "nan" are all rejected.
bool number(const std::string& text, double& x) {
  char* end = nullptr;
  x = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(x);
}

}  // namespace

ErrorOr<ToleranceSummary> toleranceSummary(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  if (!std::getline(in, line)) return Error{"it is empty"};
  // A CR is removed so that files with CRLF line ends read the same.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::vector<std::string> header = fieldsOf(line);
  std::map<std::string, std::size_t> at;
  // A repeated column name maps to its last position.
  for (std::size_t i = 0; i < header.size(); ++i) at[header[i]] = i;
  for (const char* needed : {"run", "index", "tolerance", "unit", "limit_max_swr",
                             "limit_min_fb_dB", "f1_MHz", "fh_MHz", "met_limits", "worst_swr"})
    if (!at.count(needed))
      return Error{std::string("it is not the CSV of a tolerance run (arven-analyze --tolerance "
                               "--csv): no column ") +
                   needed};
  ToleranceSummary s;
  for (const std::string& h : header)
    if (h.rfind("length_error_", 0) == 0) ++s.elements;

  std::vector<std::vector<std::string>> trials, oneAtATime;
  std::vector<std::string> drawn;
  // Rows of other run kinds are ignored, and a later "as drawn" row replaces an earlier one.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> f = fieldsOf(line);
    if (f.size() != header.size()) return Error{"a line has the wrong number of fields: " + line};
    const std::string& run = f[at["run"]];
    if (run == "trial")
      trials.push_back(std::move(f));
    else if (run == "one element")
      oneAtATime.push_back(std::move(f));
    else if (run == "as drawn")
      drawn = std::move(f);
  }
  if (trials.empty()) return Error{"it holds no trials"};
  // The tolerance asked is the first; the others are those a search tried.
  const std::string tolerance = trials.front()[at["tolerance"]];
  // Counts only the trials at the asked tolerance, and how many of them met the limits.
  int count = 0, kept = 0;
  for (const auto& t : trials)
    if (t[at["tolerance"]] == tolerance) ++count, kept += t[at["met_limits"]] == "yes" ? 1 : 0;
  double tol = 0, maxSwr = 0, f1 = 0, fh = 0, minFb = 0;
  const auto& first = trials.front();
  if (!number(tolerance, tol) || !number(first[at["limit_max_swr"]], maxSwr) ||
      !number(first[at["f1_MHz"]], f1) || !number(first[at["fh_MHz"]], fh))
    return Error{"its settings are not numbers: " + line};
  // A share that rounds to 100 while some builds failed gets one decimal: 999 of 1000 shows "99.9"
  // rather than "100".
  double share = 100.0 * kept / count;
  std::string shareText = printfText("%.0f", share);
  if (shareText == "100" && kept < count) shareText = printfText("%.1f", share);
  std::string limits = printfText("SWR \u2264 %.1f", maxSwr);
  // The F/B limit is added only when its cell holds a number.
  if (number(first[at["limit_min_fb_dB"]], minFb))
    limits += printfText(" and F/B \u2265 %g dB", minFb);
  s.line = printfText(
      "cut to \u00b1 %g %s: %s %% of builds keep %s over %g\u2013%g MHz, judged on the "
      "band (%d trials)",
      tol, first[at["unit"]].c_str(), shareText.c_str(), limits.c_str(), f1, fh, count);

  if (!drawn.empty() && at.count("design_fingerprint"))
    s.fingerprint = drawn[at["design_fingerprint"]];

  double swr0 = 0;
  // Each element's change is the largest gap between its one-element worst SWR and the as-drawn
  // one. Elements reaching half the largest change are marked, in falling order, with ties kept in
  // element order. For changes 0.40, 0.25 and 0.10, the first two are marked. An unsolved build
  // counts as infinite, and then only other unsolved builds reach the threshold.
  if (!drawn.empty() && number(drawn[at["worst_swr"]], swr0)) {
    std::map<int, double> change;
    for (const auto& r : oneAtATime) {
      double swr = 0, index = 0;
      if (!number(r[at["index"]], index)) continue;
      // A build the engine could not solve matters most of all.
      const double moved = number(r[at["worst_swr"]], swr) ? std::fabs(swr - swr0) : INFINITY;
      // The index is truncated to an int before it is used as the key.
      double& c = change[static_cast<int>(index)];
      c = std::max(c, moved);
    }
    double largest = 0;
    for (const auto& [k, c] : change) largest = std::max(largest, c);
    // Nothing is marked when no element moved the worst SWR.
    if (largest > 0) {
      std::vector<std::pair<int, double>> ranked(change.begin(), change.end());
      std::stable_sort(ranked.begin(), ranked.end(),
                       [](const auto& a, const auto& b) { return a.second > b.second; });
      for (const auto& [k, c] : ranked)
        if (c >= largest / 2 && s.critical.size() < kMostMarked) s.critical.emplace_back(k, c);
    }
  }
  return s;
}

namespace {

// An infinite change, meaning a build the engine could not solve, reads "not solved when off"
// instead of a number.
std::string heldElements(const ToleranceSummary& s) {
  std::string out;
  for (std::size_t i = 0; i < s.critical.size(); ++i) {
    const auto& [k, c] = s.critical[i];
    out += (i ? ", " : "") + printfText("element %d", k) +
           (std::isfinite(c) ? printfText(" (worst SWR moves %.3f)", c)
                             : std::string(" (not solved when off)"));
  }
  return out;
}

}  // namespace

// Starts with a blank line to separate it from the feeder text; the hold-closest line appears only
// when some element was marked.
std::string toleranceText(const ToleranceSummary& s) {
  std::string out = "\nTolerance run: " + s.line + "\n";
  if (s.critical.empty()) return out;
  return out + "Hold closest: " + heldElements(s) + "\n";
}

std::vector<std::string> toleranceLinesOnPage(const ToleranceSummary& s) {
  std::vector<std::string> out{"Tolerance run: " + s.line};
  if (!s.critical.empty()) out.push_back("Hold closest (* in the cut list): " + heldElements(s));
  return out;
}

}  // namespace arven::sheet
