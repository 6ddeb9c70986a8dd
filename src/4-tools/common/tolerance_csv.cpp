#include "common/tolerance_csv.hpp"

#include <cmath>

#include "console/printf_text.hpp"

namespace arven::tools {

std::string toleranceCsvHeader(std::size_t n) {
  std::string out =
      "run,index,tolerance,position_tolerance,unit,z0_ohm,limit_max_swr,limit_min_fb_dB,f1_MHz,"
      "fh_MHz,met_limits,worst_swr,worst_swr_MHz,min_gain_dBi,min_front_to_back_dB";
  for (std::size_t k = 1; k <= n; ++k) out += printfText(",length_error_%zu", k);
  for (std::size_t k = 1; k <= n; ++k) out += printfText(",position_error_%zu", k);
  return out + ",design_fingerprint\n";
}

std::string toleranceCsvLine(const ToleranceCsvSettings& s, const ToleranceCsvBuild& b) {
  const double per = s.perDeckUnit;
  const std::string minFb =
      s.limits.minFrontToBack ? printfText("%g", *s.limits.minFrontToBack) : "";
  std::string line = printfText("%s,%zu,%.6g,%.6g,%s,%g,%g,%s,%.10g,%.10g,%s", b.run.c_str(),
                                b.index, b.tolerance * per, b.positionTolerance * per,
                                s.unit.c_str(), s.z0, s.limits.maxSwr, minFb.c_str(), s.f1, s.fh,
                                b.passed ? "yes" : "no");
  if (b.solved)
    line += "," +
            (std::isfinite(b.summary.worstSwr) ? printfText("%.4f", b.summary.worstSwr)
                                               : std::string("inf")) +
            printfText(",%.10g,%.3f,%.2f", b.summary.worstSwrMhz, b.summary.minGain,
                       b.summary.minFrontToBack);
  else
    line += ",,,,";
  for (std::size_t k = 0; k < s.elements; ++k)
    line += printfText(",%.6g", k < b.lengthErrors.size() ? b.lengthErrors[k] * per : 0.0);
  for (std::size_t k = 0; k < s.elements; ++k)
    line += printfText(",%.6g", k < b.positionErrors.size() ? b.positionErrors[k] * per : 0.0);
  return line + "," + b.fingerprint + "\n";
}

}  // namespace arven::tools
