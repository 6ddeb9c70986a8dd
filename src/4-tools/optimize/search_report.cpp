/*
 * Turns the stages a search ran into a short text report. It sums each stage's evaluations and
 * joins its descriptions by kind of work, then names the evaluation and stage that found the
 * result, then adds one line for each stage that ended with an error.
 */
#include "optimize/search_report.hpp"

namespace arven::optimize {

namespace {

std::string stageText(const StageEnd& s) {
  std::string out = s.name + " " + std::to_string(s.evaluations);
  if (s.nloptResult) out += ", " + nloptResultText(*s.nloptResult);
  return out;
}

}  // namespace

std::string searchReport(const SearchOutcome& o, int searchFrequencies, int fineFrequencies) {
  int count[3] = {0, 0, 0};
  std::string detail[3];
  for (const StageEnd& s : o.stages) {
    // The enum's order (Exploring, Judging, Polishing) gives the indexes 0 to 2 into count and
    // detail, so a new Kind needs larger arrays.
    const auto k = static_cast<std::size_t>(s.kind);
    count[k] += s.evaluations;
    detail[k] += (detail[k].empty() ? "" : "; ") + stageText(s);
  }
  // The judging stages are given only as a count, and the polishing details only when polishing
  // used evaluations.
  std::string out = "Evaluations: " + std::to_string(count[0]) + " exploring on " +
                    std::to_string(searchFrequencies) + " frequencies (" + detail[0] + "), " +
                    std::to_string(count[1]) + " judged and " + std::to_string(count[2]) +
                    " polishing on the band" + (count[2] ? " (" + detail[2] + ")" : "") +
                    ", the result at the " + std::to_string(fineFrequencies) +
                    " frequencies the band judge solved";
  // This is left out when no design was judged on the verification sweep.
  if (const Tried* r = o.result())
    out += "; the result was found at evaluation " + std::to_string(r->at) + " (" + r->stage + ")";
  out += ".\n";
  for (const StageEnd& s : o.stages)
    if (!s.error.empty()) out += s.name + " ended early: " + s.error + "\n";
  return out;
}

}  // namespace arven::optimize
