#include "sheet/tolerance_paper.hpp"

#include "common/design_fingerprint.hpp"
#include "console/channels_file.hpp"
#include "nec/analysis_source.hpp"
#include "nec/deck_cards.hpp"
#include "nec/judged_cards.hpp"
#include "sheet/tolerance_report.hpp"

namespace arven::sheet {

namespace {

constexpr double kReportMetresPerInch = 0.0254;
constexpr double kReportDefaultZ0 = 50;  // as arven-analyze takes a deck that names no reference

// The design as arven-analyze judges the sheet's input: a deck as it stands (over the band and
// against the reference it records, else its sweep and "Input Z"), a design file as the deck
// the analysis builds of it, with the termination the sheet adds.
ErrorOr<tools::DesignFingerprint> sheetFingerprint(const SheetData& s) {
  std::vector<nec::DeckCard> cards;
  double f1 = 0, fh = 0;
  if (s.deck) {
    cards = nec::readDeck(s.source);
    if (const auto sweep = nec::readSweep(cards))
      f1 = sweep->frequency(0), fh = sweep->frequency(sweep->count - 1);
    if (const auto judged = nec::judgedAgainst(cards)) f1 = judged->f1, fh = judged->fh;
  } else {
    const nec::AnalysisSource source = TRY(nec::sourceFromDesignFile(s.source, s.name, {}));
    cards = nec::readDeck(source.deck);
    f1 = source.sweep->frequency(0), fh = source.sweep->frequency(source.sweep->count - 1);
  }
  tools::DesignFingerprint f = TRY(
      tools::deckFingerprint(cards, f1, fh, nec::deckReference(cards).value_or(kReportDefaultZ0)));
  if (!s.deck) {
    f.termination.reset();
    if (s.cuts.feeder.termination)
      f.termination = s.cuts.feeder.termination->shortDistance * kReportMetresPerInch;
  }
  return f;
}

}  // namespace

ErrorOr<ToleranceOnPaper> toleranceForSheet(const std::string& path, const SheetData& sheet) {
  const std::string text = TRY(readWholeFile(path, WholeRead::ToTheEnd));
  const ToleranceSummary s = TRY(toleranceSummary(text));
  if (s.fingerprint.empty())
    return Error{path +
                 " carries no design fingerprint to check it against this design: run the "
                 "tolerance run again (arven-analyze --tolerance --csv)"};
  const tools::DesignFingerprint report = TRY(tools::parseFingerprint(s.fingerprint));
  auto here = sheetFingerprint(sheet);
  if (!here) return Error{"this design cannot be checked against it: " + here.error().message};
  const std::vector<std::string> differ = tools::fingerprintDifferences(report, *here);
  if (!differ.empty()) {
    std::string why = path + " is the report of another design:";
    for (const std::string& d : differ) why += "\n  " + d;
    return Error{why};
  }
  ToleranceOnPaper out;
  out.text = toleranceText(s);
  out.lines = toleranceLinesOnPage(s);
  for (const auto& [k, change] : s.critical) out.holdClosest.push_back(k);
  return out;
}

}  // namespace arven::sheet
