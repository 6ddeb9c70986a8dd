/*
 * Turns the engine's per-frequency figures into text in two forms: an aligned table for the
 * terminal and a CSV for other programs. Each form walks the rows in order and slots in the
 * frequencies that gave no figures. A cursor runs over the failed list, so both lists must be
 * sorted by ascending frequency. The table ends with the band summary line and, when an estimate
 * is given, that estimate set beside the band averages. frequencyDecimals sets the decimal count
 * used by every frequency in the table and in the summary line.
 */
#include "common/analysis_table.hpp"
#include "console/printf_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace arven::tools {

namespace {

// A CSV field that may hold commas or quotes: quoted, its quotes doubled.
std::string csvField(const std::string& text) {
  std::string out = "\"";
  // Each quote is doubled inside the surrounding quotes, so the text say "hi" becomes "say ""hi"""
  // and a comma in it cannot split the field.
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Fills the six-character SWR column. Infinite values read "inf" and values of 1000 or more read
// ">999". Below 100 there are two decimals (1.534 gives "  1.53"); from 100 there is one, so three
// integer digits still fit.
std::string swrCell(double swr) {
  if (!std::isfinite(swr)) return "   inf";
  if (swr >= 1000) return "  >999";
  return printfText(swr < 100 ? "%6.2f" : "%6.1f", swr);
}

// Decimals that keep neighbouring frequencies apart: 3, or more for a finer step.
int frequencyDecimals(const std::vector<nec::BeamFigures>& rows) {
  // Starting at 1 means a step of 1 MHz or more, a single row or no rows at all give ceil(0) = 0,
  // which the clamp raises to 3. Equal neighbouring frequencies give d = 0 and are skipped.
  double smallest = 1;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const double d = std::fabs(rows[i].mhz - rows[i - 1].mhz);
    if (d > 0) smallest = std::min(smallest, d);
  }
  // The decimals are the digits a step needs: a step of 0.0025 gives ceil(2.602) = 3, and a step
  // of 0.0001 gives 4. The 1e-9 stops an exact power of ten whose logarithm lands a hair above the
  // integer, such as 0.001, from rounding up to 4.
  return std::clamp(static_cast<int>(std::ceil(-std::log10(smallest) - 1e-9)), 3, 9);
}

// In free space a cut in the horizon plane is named without its elevation. Over ground the
// elevation is always stated and the sentence introduces the two takeoff columns.
std::string cutSentence(const TableHeading& h) {
  if (!h.overGround)
    return h.cutElevation == 0
               ? printfText("Azimuth cut in the horizon plane (free space), front at %g deg",
                            h.frontAzimuth)
               : printfText(
                     "Azimuth cut %g deg above the horizon plane (free space), front at %g deg",
                     h.cutElevation, h.frontAzimuth);
  return printfText(
      "Over ground: azimuth cut %g deg above the horizon, front at %g deg; takeoff (TO, to 0.1 "
      "deg) and its gain in the vertical plane through the front",
      h.cutElevation, h.frontAzimuth);
}

}  // namespace

// Empty rows return before summarise is reached. The band's ends are taken from the first and last
// rows, so the rows must run from low to high frequency.
std::string bandSummaryLine(const std::vector<nec::BeamFigures>& rows) {
  if (rows.empty()) return "No frequencies.";
  const nec::BandSummary s = summarise(rows);
  const int dp = frequencyDecimals(rows);
  // An infinite worst SWR is spelled out as a word rather than printed by %.2f.
  std::string swr = std::isfinite(s.worstSwr) ? printfText("%.2f", s.worstSwr) : "infinite";
  return printfText(
      "Band %.*f-%.*f MHz: gain %.2f to %.2f dBi, worst SWR %s at %.*f MHz, smallest F/B %.1f dB "
      "at %.*f MHz, smallest F/R %.1f dB at %.*f MHz",
      dp, rows.front().mhz, dp, rows.back().mhz, s.minGain, s.maxGain, swr.c_str(), dp,
      s.worstSwrMhz, s.minFrontToBack, dp, s.minFrontToBackMhz, s.minFrontToRear, dp,
      s.minFrontToRearMhz);
}

std::string analysisTable(const TableHeading& h, const std::vector<nec::BeamFigures>& rows,
                          const std::optional<nec::DesignEstimate>& estimate,
                          const std::vector<nec::FailedFrequency>& failed) {
  const int dp = frequencyDecimals(rows);
  // The width covers four integer digits, the point and the decimals: with dp = 3 it is 8, so 28.5
  // is printed as "  28.500".
  const int mhzWidth = 5 + dp;
  std::string out = "NEC-2 analysis of " + h.file + " (nec2c), " + std::to_string(rows.size()) +
                    (rows.size() == 1 ? " frequency" : " frequencies") + ", SWR against " +
                    printfText("%g", h.z0) + " ohms\n" + cutSentence(h) + "\n";
  for (const std::string& note : h.notes) out += note + "\n";
  out += "\n";
  out += printfText("%*s", mhzWidth, "MHz") +
         "    R ohm    X ohm    SWR  Gain dBi  F/B dB  F/R dB  Max dBi  at deg  BW deg";
  // The two takeoff columns are headed only over ground, which matches the cells added further
  // down.
  out += h.overGround ? "  TO deg  TO dBi\n" : "\n";
  std::size_t nextFailed = 0;
  // The cursor is shared by every call. Each call writes the failed frequencies strictly below mhz
  // that have not been written yet, so a failed frequency equal to a row's comes after that row.
  auto failedUpTo = [&](double mhz) {
    for (; nextFailed < failed.size() && failed[nextFailed].mhz < mhz; ++nextFailed)
      out += printfText("%*.*f  no figures: %s\n", mhzWidth, dp, failed[nextFailed].mhz,
                        failed[nextFailed].reason.c_str());
  };
  for (const nec::BeamFigures& r : rows) {
    failedUpTo(r.mhz);
    // The dash is padded to seven characters, the width of %7.1f, so the columns after it stay
    // aligned.
    const std::string bw = r.beamwidth ? printfText("%7.1f", *r.beamwidth) : "      -";
    out += printfText("%*.*f %8.2f %8.2f %s %9.2f %7.2f %7.2f %8.2f %7.0f %s", mhzWidth, dp, r.mhz,
                      r.impedance.real(), r.impedance.imag(), swrCell(r.swr).c_str(), r.frontGain,
                      r.frontToBack, r.frontToRear, r.maxGain, r.maxAzimuth, bw.c_str());
    // The dashes fill the same 16 characters as " %7.1f %7.2f" when there is no takeoff.
    if (h.overGround)
      out +=
          r.takeoff ? printfText(" %7.1f %7.2f", *r.takeoff, *r.gainAtTakeoff) : "       -       -";
    if (r.backward) out += "  main lobe backward";
    out += "\n";
  }
  // Infinity is above every frequency, so the failed ones beyond the last row are written here.
  failedUpTo(std::numeric_limits<double>::infinity());
  out += "\n" + bandSummaryLine(rows) + "\n";
  // The total counts both lists: for example, 2 failed and 18 sound rows give "2 of 20".
  if (!failed.empty())
    out += printfText("No figures at %zu of %zu frequencies: the band summary is of the others.\n",
                      failed.size(), failed.size() + rows.size());
  // back counts the rows whose main lobe points backward; the line is written only when there is
  // at least one.
  if (const int back = nec::summarise(rows).backward; back > 0)
    out +=
        printfText("The main lobe points backward at %d of %zu frequencies: no beamwidth there.\n",
                   back, rows.size());
  // Without rows there is no band average to set the estimate beside, so the line is left out.
  if (estimate && !rows.empty()) {
    const nec::BandSummary s = summarise(rows);
    std::string remark;
    // The message is trimmed of spaces at both ends and shown in parentheses after the word
    // "estimate"; an empty message adds nothing.
    if (!estimate->message.empty()) {
      remark = estimate->message;
      while (!remark.empty() && remark.front() == ' ') remark.erase(0, 1);
      while (!remark.empty() && remark.back() == ' ') remark.pop_back();
      remark = " (" + remark + ")";
    }
    // The estimated F/B is shown as a range of 3 dB either side: an estimate of 20 reads "17 to
    // 23".
    out += printfText(
        "ARVEN estimate%s: gain %.2f dBi, F/B %.0f to %.0f dB; engine band average: gain %.2f dBi, "
        "F/B %.1f dB\n",
        remark.c_str(), estimate->gain, estimate->frontToBack - 3.0, estimate->frontToBack + 3.0,
        s.meanGain, s.meanFrontToBack);
  }
  return out;
}

std::string analysisCsv(const std::vector<nec::BeamFigures>& rows, double z0,
                        const std::vector<nec::FailedFrequency>* failed) {
  std::string out =
      "frequency_MHz,R_ohm,X_ohm,SWR,gain_front_dBi,front_to_back_dB,max_gain_dBi,"
      "max_gain_azimuth_deg,beamwidth_3dB_deg,SWR_reference_ohm,front_to_rear_dB,main_lobe,"
      "cut_elevation_deg,takeoff_deg,gain_at_takeoff_dBi";
  // The status column exists only when a failed list is passed, even an empty one.
  out += failed ? ",status\n" : "\n";
  std::size_t nextFailed = 0;
  auto failedUpTo = [&](double mhz) {
    if (!failed) return;
    for (; nextFailed < failed->size() && (*failed)[nextFailed].mhz < mhz; ++nextFailed)
      out += printfText("%.10g,,,,,,,,,%g,,,,,,%s\n", (*failed)[nextFailed].mhz, z0,
                        csvField((*failed)[nextFailed].reason).c_str());
  };
  for (const nec::BeamFigures& r : rows) {
    failedUpTo(r.mhz);
    const std::string swr = std::isfinite(r.swr) ? printfText("%.4f", r.swr) : "inf";
    const std::string bw = r.beamwidth ? printfText("%.2f", *r.beamwidth) : "";
    // Takeoff fills two fields, angle and gain. In free space the lone comma gives two empty
    // fields, so every row keeps 15 columns before the status.
    const std::string takeoff =
        r.takeoff ? printfText("%.1f,%.2f", *r.takeoff, *r.gainAtTakeoff) : std::string(",");
    // The order here is the header's order, which is not the table's: front_to_rear comes after
    // SWR_reference_ohm. The frequency uses %.10g, so it keeps more digits than the table does.
    out += printfText("%.10g,%.4f,%.4f,%s,%.2f,%.2f,%.2f,%.2f,%s,%g,%.2f,%s,%g,%s", r.mhz,
                      r.impedance.real(), r.impedance.imag(), swr.c_str(), r.frontGain,
                      r.frontToBack, r.maxGain, r.maxAzimuth, bw.c_str(), z0, r.frontToRear,
                      r.backward ? "backward" : "forward", r.cutElevation, takeoff.c_str());
    out += failed ? ",ok\n" : "\n";
  }
  failedUpTo(std::numeric_limits<double>::infinity());
  return out;
}

}  // namespace arven::tools
