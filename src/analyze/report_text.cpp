/*
 * Turns the per-frequency beam figures into a fixed-width text table with a band summary and an
 * optional estimate line, and into CSV. Every line is built through format, which writes through
 * vsnprintf into a 256-byte buffer, so anything longer is cut short. analysisTable reuses
 * bandSummaryLine, and both take their band figures from summarise.
 */
#include "analyze/report_text.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace arven::analyze {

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

std::string swrCell(double swr) {
  if (!std::isfinite(swr)) return "   inf";
  if (swr >= 1000) return "  >999";
  return format(swr < 100 ? "%6.2f" : "%6.1f", swr);
}

}  // namespace

// Empty rows get a fixed line before summarise is reached. The band edges are the first and last
// row as given, not a minimum and maximum.
std::string bandSummaryLine(const std::vector<BeamFigures>& rows) {
  if (rows.empty()) return "No frequencies.";
  const BandSummary s = summarise(rows);
  std::string swr = std::isfinite(s.worstSwr) ? format("%.2f", s.worstSwr) : "infinite";
  return format(
      "Band %.3f-%.3f MHz: gain %.2f to %.2f dBi, worst SWR %s at %.3f MHz, smallest F/B %.1f dB "
      "at %.3f MHz",
      rows.front().mhz, rows.back().mhz, s.minGain, s.maxGain, swr.c_str(), s.worstSwrMhz,
      s.minFrontToBack, s.minFrontToBackMhz);
}

std::string analysisTable(const TableHeading& h, const std::vector<BeamFigures>& rows,
                          const std::optional<DesignEstimate>& estimate) {
  std::string out = "NEC-2 analysis of " + h.file + " (nec2c), " + std::to_string(rows.size()) +
                    (rows.size() == 1 ? " frequency" : " frequencies") + ", SWR against " +
                    format("%g", h.z0) + " ohms\n\n";
  out += "     MHz    R ohm    X ohm    SWR  Gain dBi  F/B dB  Max dBi  at deg  BW deg\n";
  for (const BeamFigures& r : rows) {
    // A row without a beamwidth gets a dash padded to the column's seven characters.
    const std::string bw = r.beamwidth ? format("%7.1f", *r.beamwidth) : "      -";
    out += format("%8.3f %8.2f %8.2f %s %9.2f %7.2f %8.2f %7.0f %s\n", r.mhz, r.impedance.real(),
                  r.impedance.imag(), swrCell(r.swr).c_str(), r.frontGain, r.frontToBack, r.maxGain,
                  r.maxAzimuth, bw.c_str());
  }
  out += "\n" + bandSummaryLine(rows) + "\n";
  // The estimate line needs rows as well as an estimate, since summarise is only called on a
  // non-empty list. The message loses its outer spaces and goes in brackets. F/B is shown as a
  // band of 3 dB either side, so an estimate of 20 prints "17 to 23".
  if (estimate && !rows.empty()) {
    const BandSummary s = summarise(rows);
    std::string remark;
    if (!estimate->message.empty()) {
      remark = estimate->message;
      while (!remark.empty() && remark.front() == ' ') remark.erase(0, 1);
      while (!remark.empty() && remark.back() == ' ') remark.pop_back();
      remark = " (" + remark + ")";
    }
    out += format(
        "ARVEN estimate%s: gain %.2f dBi, F/B %.0f to %.0f dB; engine band average: gain %.2f dBi, "
        "F/B %.1f dB\n",
        remark.c_str(), estimate->gain, estimate->frontToBack - 3.0, estimate->frontToBack + 3.0,
        s.meanGain, s.meanFrontToBack);
  }
  return out;
}

std::string analysisCsv(const std::vector<BeamFigures>& rows) {
  std::string out =
      "frequency_MHz,R_ohm,X_ohm,SWR,gain_front_dBi,front_to_back_dB,max_gain_dBi,max_gain_azimuth_"
      "deg,"
      "beamwidth_3dB_deg\n";
  for (const BeamFigures& r : rows) {
    // In CSV a non-finite SWR is written as inf, and a missing beamwidth leaves an empty last
    // field.
    const std::string swr = std::isfinite(r.swr) ? format("%.4f", r.swr) : "inf";
    const std::string bw = r.beamwidth ? format("%.2f", *r.beamwidth) : "";
    out += format("%.6g,%.4f,%.4f,%s,%.2f,%.2f,%.2f,%.2f,%s\n", r.mhz, r.impedance.real(),
                  r.impedance.imag(), swr.c_str(), r.frontGain, r.frontToBack, r.maxGain,
                  r.maxAzimuth, bw.c_str());
  }
  return out;
}

}  // namespace arven::analyze
