/*
 * Turns a file into something the NEC analysis can run. sourceForm picks the kind of file from its
 * extension in either case. sourceFromDesignFile recalls and calculates a design file, then builds
 * the NEC export deck with plain answers and a frequency sweep. analysableDeck checks an existing
 * deck's text and then its cards, returning them or the reason for refusing.
 */
#include "nec/analysis_source.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "calc/calculated_values.hpp"
#include "console/printf_text.hpp"
#include "design/gain_estimate.hpp"
#include "export/nec_deck.hpp"
#include "files/design_file.hpp"
#include "files/recalled_design.hpp"

namespace arven::nec {

namespace {

std::string upper(std::string s) {
  // Passing each char as unsigned char keeps std::toupper away from negative values, which it does
  // not accept.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// The size test comes first, so s.size() - end.size() can never wrap around below zero.
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Matching is done on an upper-cased copy, so "ant.lpd" gives DesignFile and "ant.nec.bak" gives
// Unknown.
SourceForm sourceForm(const std::string& path) {
  const std::string p = upper(path);
  if (endsWith(p, ".NEC")) return SourceForm::Deck;
  if (endsWith(p, ".LPD")) return SourceForm::DesignFile;
  if (endsWith(p, ".LPA")) return SourceForm::ShortDesignFile;
  return SourceForm::Unknown;
}

ErrorOr<AnalysisSource> sourceFromDesignFile(const std::string& text, const std::string& name,
                                             std::optional<double> stepMHz) {
  RecallFault fault;
  const auto recalled = recallAndCalculate(text, fault);
  if (!recalled) return Error{fault.why};
  Design d = recalled->design;
  // Written as !(RIN > 0), this also rejects NaN as well as zero and negative values, since every
  // comparison with NaN is false.
  if (!std::isfinite(d.RIN) || !(d.RIN > 0))
    return Error{"its feeder impedance gives no input impedance"};

  // With no step given, the band is split into sixteenths: F1 = 14 and FH = 30 give a step of 1.0
  // MHz.
  const double step = stepMHz ? *stepMHz : (double(d.FH) - double(d.F1)) / 16.0;
  auto swept = resweep(d.F1, d.FH, step);
  // The sweep's own message gets the step in front of it, so a bad default step of 1.0 reads
  // "--step 1 " followed by the message.
  if (!swept) return Error{printfText("--step %g ", step) + swept.error().message};
  const Sweep sweep = swept.value();

  NecAnswers plain;
  plain.description = "Design file " + name;
  plain.nameDate = "arven-analyze";
  plain.startMHz = d.F1;
  plain.stepMHz = static_cast<float>(sweep.step);
  plain.count = static_cast<float>(sweep.count);

  AnalysisSource source;
  source.deck = necDeck(d, plain);
  source.sweep = sweep;
  source.elements = lastElement(d.N);
  DesignEstimate e;
  if (const char* remark = recalled->estimateRemark) e.message = remark;
  // The comma operator performs both assignments in one statement.
  e.gain = d.GAIN, e.frontToBack = d.FB;
  source.estimate = e;
  return source;
}

ErrorOr<std::vector<DeckCard>> analysableDeck(const std::string& text) {
  if (std::string problem = deckTextProblem(text); !problem.empty()) return Error{problem};
  std::vector<DeckCard> cards = readDeck(text);
  // The text is checked before it is read as cards, and the cards only after that, so each stage
  // works only on input the stage before has passed.
  if (std::string problem = deckProblem(cards); !problem.empty()) return Error{problem};
  return cards;
}

}  // namespace arven::nec
