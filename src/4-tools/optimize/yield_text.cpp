/*
 * Turns a finished yield search into text: yieldReport writes the lines under the result table,
 * and yieldCsv writes the tolerance CSV of the design shown. Both start from YieldOutcome::shown,
 * which is the answer when one reached the target and otherwise the closest design. Both read that
 * design's full builds when it has them, and otherwise its steering builds. The CSV rows come in a
 * fixed order: the design as drawn, then each element alone long and short, then every build.
 */
#include "optimize/yield_text.hpp"

#include "common/design_fingerprint.hpp"
#include "common/tolerance_csv.hpp"
#include "common/tolerance_statistics.hpp"
#include "console/printf_text.hpp"
#include "nec/deck_cards.hpp"

namespace arven::optimize {

namespace {

std::string toleranceText(const YieldAsk& ask) {
  // Tolerances are held in inches, and perInch turns them back into the unit that was typed: 0.1
  // in with perInch 25.4 prints "± 2.54 mm".
  std::string s = printfText("\u00b1 %g %s", ask.tolerance * ask.perInch, ask.unit.c_str());
  // The place tolerance is named only when the builds also move elements along the boom.
  if (ask.positionTolerance > 0)
    s +=
        printfText(" (places \u00b1 %g %s)", ask.positionTolerance * ask.perInch, ask.unit.c_str());
  return s;
}

std::string shareText(const BuildSet& b) {
  const tools::Interval i = tools::wilsonInterval(b.passed, b.count());
  return printfText("%.1f %% of %d builds (95 %% interval %.1f\u2013%.1f %%)", 100 * b.yield(),
                    b.count(), 100 * i.low, 100 * i.high);
}

}  // namespace

std::string yieldReport(const Problem& p, const YieldAsk& ask, const YieldOutcome& o) {
  const YieldCandidate& shown = o.shown();
  std::string out =
      "Yield at " + toleranceText(ask) + ", judged on the band: " + shareText(shown.best()) +
      printfText(", target %g %%", 100 * ask.target) + (o.answer ? "" : " not reached") + "\n";
  // candidates.front() is the plain search's answer, and comparing addresses tells whether the
  // shown design is that same candidate.
  const YieldCandidate& plain = o.candidates.front();
  // A plain answer that misses the limits as drawn is reported as the reason no tighter round
  // followed, so there is no gain to compare.
  if (&shown == &plain && !plain.tried.verdict.feasible) {
    out += "The plain search's best design misses the limits as drawn: no tighter search made\n";
  } else if (&shown == &plain) {
    out += o.answer ? "The plain search's best design keeps it: no gain given up\n"
                    : "The plain search's best design comes closest to it\n";
  } else {
    // The gain given up is the plain design's worst gain less the shown one's: 9.10 dBi against
    // 8.65 dBi prints 0.45 dB, followed by the plain design's own yield.
    out += printfText(
               "Gain given up for it: %.2f dB against the plain search's best design "
               "(%.2f dBi at worst, ",
               plain.tried.evaluation.summary.minGain - shown.tried.evaluation.summary.minGain,
               plain.tried.evaluation.summary.minGain) +
           shareText(plain.best()) + ")\n";
  }
  out += printfText("Searches: %d (the plain one", o.searches);
  // Index 0 is the plain search, so each later candidate is named by the limit it was searched
  // against, maxSwr less its margin: 2.0 with a margin of 0.15 prints "SWR 1.850".
  for (std::size_t i = 1; i < o.candidates.size(); ++i)
    out += printfText(", SWR %.3f", p.maxSwr - o.candidates[i].margin);
  // The steering count printed is capped by the full count, so searchTrials 40 with trials 30
  // prints 30.
  out += printfText("); builds of each design: %d steering, %d in full, seed %llu\n",
                    std::min(ask.searchTrials, ask.trials), ask.trials,
                    static_cast<unsigned long long>(ask.seed));
  return out;
}

std::string yieldCsv(const Problem& p, const YieldAsk& ask, const YieldOutcome& o,
                     const SearchSettings& s) {
  const YieldCandidate& shown = o.shown();
  // The shown design's deck is read back into cards only to fingerprint it; when deckFingerprint
  // gives nothing, the row has no fingerprint.
  const auto cards = nec::readDeck(candidateDeck(shown.tried.design, s));
  // oneAtATime holds two bands per element, long then short, so half its size is the element
  // count.
  const std::size_t n = o.oneAtATime.size() / 2;
  const tools::ToleranceCsvSettings settings{
      ask.unit, ask.perInch, p.z0, {p.maxSwr, p.minFrontToBack}, p.f1, p.fh, n};
  std::string out = tools::toleranceCsvHeader(n);
  tools::ToleranceCsvBuild drawn;
  drawn.run = "as drawn";
  drawn.solved = shown.tried.evaluation.solved;
  drawn.passed = shown.tried.verdict.feasible;
  drawn.summary = shown.tried.evaluation.summary;
  if (auto f = tools::deckFingerprint(cards, p.f1, p.fh, p.z0))
    drawn.fingerprint = tools::fingerprintText(*f);
  out += tools::toleranceCsvLine(settings, drawn);
  for (std::size_t i = 0; i < o.oneAtATime.size(); ++i) {
    const nec::JudgedBand& b = o.oneAtATime[i];
    std::vector<double> errors(n, 0.0);
    // Even entries are the long cut and odd entries the short cut of element i/2: entry 5 is
    // element 3 cut short, and is labelled 3.
    errors[i / 2] = i % 2 == 0 ? ask.tolerance : -ask.tolerance;
    out += tools::toleranceCsvLine(settings, {"one element",
                                              i / 2 + 1,
                                              ask.tolerance,
                                              0,
                                              b.solved && b.verdict.met(),
                                              b.solved,
                                              b.summary,
                                              errors,
                                              {},
                                              b.failure,
                                              ""});
  }
  const BuildSet& builds = shown.best();
  for (int t = 0; t < builds.count(); ++t) {
    const nec::JudgedBand& b = builds.bands[t];
    // A build with an element cut to nothing is written as unsolved and failed, whatever its band
    // says.
    const bool solved = builds.builtOk[t] && b.solved;
    out += tools::toleranceCsvLine(
        settings, {"trial", static_cast<std::size_t>(t + 1), ask.tolerance, ask.positionTolerance,
                   solved && b.verdict.met(), solved, b.summary, builds.lengthErrors[t],
                   builds.positionErrors[t], b.failure, ""});
  }
  return out;
}

}  // namespace arven::optimize
