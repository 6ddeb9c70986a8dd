/*
 * Turns a finished ToleranceResult into the terminal report and the CSV of every build. Both read
 * the heading for what was typed and multiply deck-unit values by perDeckUnit so every length and
 * per-unit change appears in the typed unit. Small helpers keep figures printable: non-finite SWR
 * becomes "inf", a value rounding to zero loses its minus sign, and failure text is flattened for
 * a CSV field. yieldLine is shared with the plot's title.
 */
#include "analyze/tolerance_text.hpp"

#include <algorithm>
#include <cmath>

#include "analyze/tolerance_statistics.hpp"
#include "console/printf_text.hpp"

namespace arven::analyze {

namespace {

// Any non-finite SWR, NaN included, prints as "inf" whatever the format.
std::string swrText(double swr, const char* format) {
  return std::isfinite(swr) ? printfText(format, swr) : std::string("inf");
}

// A figure as the format shows it, never "-0" (a change too small to show has no sign).
std::string shown(const char* format, double x) {
  std::string t = printfText(format, x);
  // With "%.2f", -0.0004 prints "-0.00"; it has no nonzero digit, so the minus is dropped, giving
  // "0.00".
  if (t.starts_with('-') && t.find_first_of("123456789") == std::string::npos) t.erase(0, 1);
  return t;
}

std::string lengthText(double x) { return shown("%.4g", x); }

// A reason on one line that a CSV field may hold: no comma, no quote.
std::string csvReason(std::string why) {
  // Commas become semicolons and quotes and line ends become spaces, so the field needs no CSV
  // quoting.
  for (char& c : why)
    if (c == ',')
      c = ';';
    else if (c == '"' || c == '\n' || c == '\r')
      c = ' ';
  return why;
}

// A change with its sign, to 4 decimals; one too small to show is 0, not "-0.0000".
std::string signedCell(double x) {
  // Rounding first catches tiny negatives: -0.00004 rounds to -0.0, which compares equal to 0 and
  // prints as "+0.0000".
  const double shown = std::round(x * 1e4) / 1e4;
  return printfText("%+.4f", shown == 0 ? 0.0 : shown);
}

std::string bandText(const ToleranceHeading& h) {
  return printfText(
      "the band %.3f-%.3f MHz (each build's worst SWR to 0.005, its lowest gain and F/B to "
      "0.02 dB)",
      h.sweep.frequency(0), h.sweep.frequency(h.sweep.count - 1));
}

std::string limitsText(const ToleranceHeading& h) {
  std::string s = printfText("SWR <= %.2f against %g ohms", h.limits.maxSwr, h.z0);
  if (h.limits.minFrontToBack) s += printfText(", F/B >= %.1f dB", *h.limits.minFrontToBack);
  return s;
}

std::string buildText(const BuildFigures& b) {
  // An unsolved build shows its failure text instead of figures.
  if (!b.solved) return "not solved: " + b.failure;
  std::string s = "worst SWR " + swrText(b.summary.worstSwr, "%.2f") +
                  printfText(" at %.3f MHz, band-minimum gain %s dBi, smallest F/B %s dB",
                             b.summary.worstSwrMhz, shown("%.2f", b.summary.minGain).c_str(),
                             shown("%.1f", b.summary.minFrontToBack).c_str());
  return s + (b.passed() ? ": meets the limits" : ": misses the limits");
}

// A row of the spread table: median, 5th and 95th percentile.
std::string spreadRow(const char* name, const std::vector<double>& v, const char* format) {
  // Column widths and the median, 5 %, 95 % order match the header written before the table.
  std::string row = printfText("%-24s", name);
  for (double p : {0.5, 0.05, 0.95}) {
    const double q = quantile(v, p);
    row += printfText("%9s", (std::isfinite(q) ? shown(format, q) : std::string("inf")).c_str());
  }
  return row + "\n";
}

std::string setSummary(const ToleranceHeading& h, const TrialSet& set) {
  // Place tolerance is shown in the length tolerance's unit and scaled by the same factor.
  std::string s = printfText("\u00b1 %s %s", lengthText(set.tolerance * h.perDeckUnit()).c_str(),
                             h.tolerance.unit.c_str());
  if (set.positionTolerance > 0)
    s += printfText(" (places \u00b1 %s %s)",
                    lengthText(set.positionTolerance * h.perDeckUnit()).c_str(),
                    h.tolerance.unit.c_str());
  return s;
}

}  // namespace

// Typed numbers per deck unit: 3 typed as 0.003 deck units gives 1000. Falls back to the position
// tolerance when the length tolerance is 0, and to 1 when both are 0.
double ToleranceHeading::perDeckUnit() const {
  return tolerance.deckUnits > 0 ? tolerance.shown / tolerance.deckUnits
                                 : (positionTolerance.deckUnits > 0
                                        ? positionTolerance.shown / positionTolerance.deckUnits
                                        : 1);
}

std::string yieldLine(int passed, int trials) {
  const Interval i = wilsonInterval(passed, trials);
  // No trials gives a share of 0 instead of dividing by zero.
  const double share = trials > 0 ? 100.0 * passed / trials : 0;
  return printfText("Yield: %.1f %% of %d trials (95 %% interval %.1f\u2013%.1f %%)", share, trials,
                    100 * i.low, 100 * i.high);
}

std::string toleranceReport(const ToleranceHeading& h, const DeckElements& elements,
                            const ToleranceResult& r) {
  const std::string unit = h.tolerance.unit;
  std::string out =
      printfText("Tolerance run of %s: %d builds, seed %llu\n", h.file.c_str(), h.trials, h.seed);
  out += printfText(
      "Each build cuts every one of the %zu elements off its length by its own error, drawn "
      "uniformly from -%s to +%s %s",
      elements.cards.size(), lengthText(h.tolerance.shown).c_str(),
      lengthText(h.tolerance.shown).c_str(), unit.c_str());
  if (h.positionTolerance.deckUnits > 0)
    out += printfText(
        ", and mounts it off its place along the boom by another, uniform from -%s "
        "to +%s %s",
        lengthText(h.positionTolerance.shown).c_str(),
        lengthText(h.positionTolerance.shown).c_str(), h.positionTolerance.unit.c_str());
  out += ".\nJudged over " + bandText(h) + ": " + limitsText(h) + ".\n";
  out += "As drawn: " + buildText(r.nominal) + "\n\n";

  // The yield and spread describe only the first set, the tolerance asked; the search's sets
  // appear only in the list at the end.
  const TrialSet& set = r.sets.front();
  out += yieldLine(set.passed, static_cast<int>(set.trials.size())) + "\n";
  std::vector<double> swr, gain, fb;
  int unsolved = 0;
  std::size_t firstUnsolved = 0;
  // Unsolved trials are left out of the spread but counted, and the first one's reason is quoted.
  for (std::size_t i = 0; i < set.trials.size(); ++i) {
    const Trial& t = set.trials[i];
    if (!t.figures.solved) {
      if (unsolved++ == 0) firstUnsolved = i;
      continue;
    }
    swr.push_back(t.figures.summary.worstSwr);
    gain.push_back(t.figures.summary.minGain);
    fb.push_back(t.figures.summary.minFrontToBack);
  }
  if (unsolved > 0)
    out += printfText(
               "%d builds could not be solved and count as missing the limits (the CSV's status "
               "column says why); the first, trial %zu: ",
               unsolved, firstUnsolved + 1) +
           set.trials[firstUnsolved].figures.failure + "\n";
  // The spread table is skipped when no trial solved.
  if (!swr.empty()) {
    out += printfText("\n%-24s%9s%9s%9s\n", "Over the builds", "median", "5 %", "95 %");
    out += spreadRow("Worst SWR", swr, "%.2f");
    out += spreadRow("Band-minimum gain, dBi", gain, "%.2f");
    out += spreadRow("Smallest F/B, dB", fb, "%.1f");
  }

  if (!r.sensitivity.empty()) {
    out += printfText(
        "\nSensitivity: each element alone cut %s %s long and %s %s short; the change of the "
        "worst SWR each way and of the gain the larger change per %s\n",
        lengthText(h.tolerance.shown).c_str(), unit.c_str(), lengthText(h.tolerance.shown).c_str(),
        unit.c_str(), unit.c_str());
    out += printfText("%4s %8s %6s %12s %12s %12s %14s\n", "Rank", "Element", "Tag",
                      ("Length, " + elements.unitName).c_str(), "SWR if long", "SWR if short",
                      "Min gain, dB");
    int rank = 0;
    // Rows follow r.sensitivity's order, so rank 1 is the first entry, which is an unbuildable
    // element when one exists.
    for (const Sensitivity& s : r.sensitivity) {
      const std::size_t k = s.element;
      std::string longCell = "unsolved", shortCell = "unsolved", gainCell = "unsolved";
      if (s.longer.solved && s.shorter.solved) {
        // Per deck unit divided by perDeckUnit gives per typed unit: 20 per deck unit at 1000
        // becomes +0.0200.
        longCell = signedCell(s.swrLongerPerUnit / h.perDeckUnit());
        shortCell = signedCell(s.swrShorterPerUnit / h.perDeckUnit());
        gainCell = signedCell(s.gainPerUnit / h.perDeckUnit());
      }
      out += printfText("%4d %8zu %6d %12.4f %12s %12s %14s\n", ++rank, k + 1, elements.tags[k],
                        elements.lengths[k], longCell.c_str(), shortCell.c_str(), gainCell.c_str());
    }
  }

  if (h.findYield) {
    out += printfText("\nLargest tolerance keeping a yield of %.1f %%: ", 100 * *h.findYield);
    // With no set found, a passing design as drawn means even the smallest tolerance tried fell
    // short of the yield.
    if (!r.found) {
      out += r.nominal.passed() ? "smaller than any tried\n"
                                : "none: the design as drawn misses the limits\n";
    } else {
      const TrialSet& f = r.sets[*r.found];
      // Held at every tolerance tried: the largest is a floor, not the answer.
      bool everyHeld = true;
      double largest = 0;
      for (const TrialSet& t : r.sets) {
        // The same 1e-12 slack as the search's own test, so both agree on which sets held.
        everyHeld = everyHeld && t.yield() >= *h.findYield - 1e-12;
        largest = std::max(largest, t.tolerance);
      }
      // If every set held and the found one is the largest, the search never failed, so the answer
      // is only a floor. substr(7) drops the leading "Yield: ".
      if (everyHeld && f.tolerance == largest)
        out += "at least " + setSummary(h, f) + " (the largest tried), " +
               yieldLine(f.passed, static_cast<int>(f.trials.size())).substr(7) + "\n";
      else
        out += setSummary(h, f) + ", " +
               yieldLine(f.passed, static_cast<int>(f.trials.size())).substr(7) + "\n";
    }
    out += "Tolerances tried:\n";
    // Sets are listed in the order the search tried them, not sorted.
    for (const TrialSet& t : r.sets)
      out += "  " + setSummary(h, t) + printfText(": %.1f %%\n", 100 * t.yield());
  }
  return out;
}

std::string toleranceCsv(const ToleranceHeading& h, const DeckElements& elements,
                         const ToleranceResult& r) {
  const std::size_t n = elements.cards.size();
  std::string out =
      "run,index,tolerance,position_tolerance,unit,z0_ohm,limit_max_swr,limit_min_fb_dB,f1_MHz,"
      "fh_MHz,met_limits,worst_swr,worst_swr_MHz,min_gain_dBi,min_front_to_back_dB";
  for (std::size_t k = 1; k <= n; ++k) out += printfText(",length_error_%zu", k);
  for (std::size_t k = 1; k <= n; ++k) out += printfText(",position_error_%zu", k);
  out += ",status\n";
  const double per = h.perDeckUnit();
  // Empty when there is no F/B limit, leaving that column blank.
  const std::string minFb =
      h.limits.minFrontToBack ? printfText("%g", *h.limits.minFrontToBack) : "";
  // Every row has the same columns: tolerances and errors are multiplied into the typed unit, and
  // error vectors shorter than n are padded with 0.
  auto row = [&](const char* run, std::size_t index, double tol, double posTol,
                 const BuildFigures& b, const std::vector<double>& lengthErrors,
                 const std::vector<double>& positionErrors) {
    std::string line = printfText("%s,%zu,%.6g,%.6g,%s,%g,%g,%s,%.10g,%.10g,%s", run, index,
                                  tol * per, posTol * per, h.tolerance.unit.c_str(), h.z0,
                                  h.limits.maxSwr, minFb.c_str(), h.sweep.frequency(0),
                                  h.sweep.frequency(h.sweep.count - 1), b.passed() ? "yes" : "no");
    // An unsolved build gets four empty figure fields, keeping the status column in place.
    if (b.solved)
      line += "," + swrText(b.summary.worstSwr, "%.4f") +
              printfText(",%.10g,%s,%s", b.summary.worstSwrMhz,
                         shown("%.3f", b.summary.minGain).c_str(),
                         shown("%.2f", b.summary.minFrontToBack).c_str());
    else
      line += ",,,,";
    for (std::size_t k = 0; k < n; ++k)
      line += "," + shown("%.6g", k < lengthErrors.size() ? lengthErrors[k] * per : 0.0);
    for (std::size_t k = 0; k < n; ++k)
      line += "," + shown("%.6g", k < positionErrors.size() ? positionErrors[k] * per : 0.0);
    out += line + "," + (b.solved ? std::string("solved") : "not solved: " + csvReason(b.failure)) +
           "\n";
  };
  row("as drawn", 0, 0, 0, r.nominal, {}, {});
  // A copy sorted by element, so one-element rows follow deck order instead of sensitivity rank.
  std::vector<Sensitivity> byElement = r.sensitivity;
  std::sort(byElement.begin(), byElement.end(),
            [](const Sensitivity& a, const Sensitivity& b) { return a.element < b.element; });
  for (const Sensitivity& s : byElement) {
    std::vector<double> errors(n, 0.0);
    // Errors are in deck units here, and row scales them. Long comes before short, the order the
    // builds were made in.
    errors[s.element] = h.tolerance.deckUnits;
    row("one element", s.element + 1, h.tolerance.deckUnits, 0, s.longer, errors, {});
    errors[s.element] = -h.tolerance.deckUnits;
    row("one element", s.element + 1, h.tolerance.deckUnits, 0, s.shorter, errors, {});
  }
  // Trial indexes restart at 1 in each set, and the tolerance column tells the sets apart.
  for (const TrialSet& set : r.sets)
    for (std::size_t i = 0; i < set.trials.size(); ++i)
      row("trial", i + 1, set.tolerance, set.positionTolerance, set.trials[i].figures,
          set.trials[i].lengthErrors, set.trials[i].positionErrors);
  return out;
}

}  // namespace arven::analyze
