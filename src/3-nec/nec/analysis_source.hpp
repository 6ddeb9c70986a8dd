#pragma once
// What the analysis starts from: a NEC deck written by ARVEN, or a long-form design file from
// which the deck of the NEC export is built with the plain answers.
#include <optional>
#include <string>
#include <vector>

#include "console/error_or.hpp"
#include "nec/deck_cards.hpp"

namespace arven::nec {

enum class SourceForm { Deck, DesignFile, ShortDesignFile, Unknown };

// By the extension, in either case: .NEC, .LPD, .LPA.
SourceForm sourceForm(const std::string& path);

// ARVEN's own estimate of a design (from TAU and SIGMA).
struct DesignEstimate {
  float gain = 0, frontToBack = 0;
  std::string message;  // the estimate's own remark when SIGMA is off its table, or empty
};

struct AnalysisSource {
  std::string deck;                        // the card deck to analyse
  std::optional<DesignEstimate> estimate;  // for a design file
  int elements = 0;                        // for a design file
  std::optional<Sweep> sweep;              // for a design file: the sweep, exact (the deck's
                                           // FR card holds the count as the export prints it)
};

// The deck the NEC export writes for a long-form design file with the plain answers: free
// space, horizontal, no termination; and the sweep from F1 in steps of stepMHz (by default a
// sixteenth of the band) with the export's recommended count, (FH - F1) / step + 1 rounded,
// exact however large (up to kMaxFrequencies). Why not when the file is not a usable design.
ErrorOr<AnalysisSource> sourceFromDesignFile(const std::string& text, const std::string& name,
                                             std::optional<double> stepMHz);

// The cards of a deck read whole, when the engine can analyse it; else why not (deckTextProblem:
// empty, not text, cut short before its EN card; then deckProblem): every tool that takes a deck
// refuses the same decks with the same words.
ErrorOr<std::vector<DeckCard>> analysableDeck(const std::string& text);

}  // namespace arven::nec
