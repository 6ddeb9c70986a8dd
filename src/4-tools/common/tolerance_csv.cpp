/*
 * Turns a tolerance run's builds into CSV text: a header whose width follows the element count,
 * and one line per build. Each line carries the shared settings, the build's figures and its
 * per-element errors, converted from deck units by perDeckUnit. csvNumber and csvText keep signed
 * zeros and stray commas, quotes or line breaks out of the fields, so every line splits into the
 * header's columns.
 */
#include "common/tolerance_csv.hpp"

#include <cmath>

#include "console/printf_text.hpp"

namespace arven::tools {

namespace {

// A number in the format, never "-0".
std::string csvNumber(const char* format, double x) {
  std::string t = printfText(format, x);
  // A sign with no nonzero digit after it is dropped, so a tiny negative value printed with "%.3f"
  // as "-0.000" is written "0.000".
  if (t.starts_with('-') && t.find_first_of("123456789") == std::string::npos) t.erase(0, 1);
  return t;
}

// A reason on one line that a CSV field may hold: no comma, no quote.
std::string csvText(std::string why) {
  for (char& c : why)
    if (c == ',')
      c = ';';
    else if (c == '"' || c == '\n' || c == '\r')
      c = ' ';
  return why;
}

}  // namespace

std::string toleranceCsvHeader(std::size_t n) {
  std::string out =
      "run,index,tolerance,position_tolerance,unit,z0_ohm,limit_max_swr,limit_min_fb_dB,f1_MHz,"
      "fh_MHz,met_limits,worst_swr,worst_swr_MHz,min_gain_dBi,min_front_to_back_dB";
  // The columns are numbered from 1, one length and one position column per element; n must equal
  // the settings' elements for the header and the lines to have the same columns.
  for (std::size_t k = 1; k <= n; ++k) out += printfText(",length_error_%zu", k);
  for (std::size_t k = 1; k <= n; ++k) out += printfText(",position_error_%zu", k);
  return out + ",status,design_fingerprint\n";
}

std::string toleranceCsvLine(const ToleranceCsvSettings& s, const ToleranceCsvBuild& b) {
  const double per = s.perDeckUnit;
  const std::string minFb =
      s.limits.minFrontToBack ? printfText("%g", *s.limits.minFrontToBack) : "";
  std::string line =
      printfText("%s,%zu,%.6g,%.6g,%s,%g,%g,%s,%.10g,%.10g,%s", b.run.c_str(), b.index,
                 b.tolerance * per, b.positionTolerance * per, s.unit.c_str(), s.z0,
                 s.limits.maxSwr, minFb.c_str(), s.f1, s.fh, b.passed ? "yes" : "no");
  // An unsolved build leaves the four figure columns empty, so later columns stay in place; an
  // infinite worst SWR is written as inf.
  if (b.solved)
    line += "," +
            (std::isfinite(b.summary.worstSwr) ? printfText("%.4f", b.summary.worstSwr)
                                               : std::string("inf")) +
            printfText(",%.10g,%s,%s", b.summary.worstSwrMhz,
                       csvNumber("%.3f", b.summary.minGain).c_str(),
                       csvNumber("%.2f", b.summary.minFrontToBack).c_str());
  else
    line += ",,,,";
  // An error past the end of its vector is written as 0, and errors past the settings' element
  // count are dropped, so every line has 2 × elements error columns.
  for (std::size_t k = 0; k < s.elements; ++k)
    line += "," + csvNumber("%.6g", k < b.lengthErrors.size() ? b.lengthErrors[k] * per : 0.0);
  for (std::size_t k = 0; k < s.elements; ++k)
    line += "," + csvNumber("%.6g", k < b.positionErrors.size() ? b.positionErrors[k] * per : 0.0);
  return line + "," + (b.solved ? std::string("solved") : "not solved: " + csvText(b.failure)) +
         "," + b.fingerprint + "\n";
}

}  // namespace arven::tools
