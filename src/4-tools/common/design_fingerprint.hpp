#pragma once
// What makes a design the one a tolerance report was made of: the band and reference it was
// judged against, every element's length and place, the feeder's impedance and the
// termination. The tolerance run writes it in its CSV; the sheet refuses a report whose design
// differs from the one it draws, saying what differs.
#include <optional>
#include <string>
#include <vector>

#include "console/error_or.hpp"
#include "nec/deck_cards.hpp"

namespace arven::tools {

struct DesignFingerprint {
  double f1 = 0, fh = 0;  // MHz
  double z0 = 0;          // ohms
  // The elements (wires of the dipoles at least 6 % of the longest) in deck order: their
  // lengths, and their places along the array from the first one's centre, metres.
  std::vector<double> lengths, places;
  std::optional<double> zchar;        // ohms, the largest of the lines between elements
  std::optional<double> termination;  // metres from the first element to the shorted stub
};

// The fingerprint of a deck judged over f1..fh against z0, or why its wires cannot be placed.
ErrorOr<DesignFingerprint> deckFingerprint(const std::vector<nec::DeckCard>& cards, double f1,
                                           double fh, double z0);

// As one CSV cell (no commas): "f1=14;fh=30;z0=200;zchar=207;termination=none;lengths=...".
std::string fingerprintText(const DesignFingerprint& f);
ErrorOr<DesignFingerprint> parseFingerprint(const std::string& text);

// What differs, one line each ("band: 7-15 MHz in the report, 14-30 MHz here"); empty when
// nothing that matters does (numbers equal to 6 significant digits).
std::vector<std::string> fingerprintDifferences(const DesignFingerprint& report,
                                                const DesignFingerprint& here);

}  // namespace arven::tools
