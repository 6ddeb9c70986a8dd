#pragma once
// The two sweeps of the band: the one each candidate is judged on while searching, and the fine
// one the answer is verified and reported on.
#include "nec/deck_cards.hpp"

namespace arven::optimize {

// While searching: F1 to FH in equal ratios of at most 1.02 (2 % of the frequency). The narrow
// SWR excursion of an anomalous resonance is several per cent wide where it passes an SWR limit
// (bench/README.md); what still slips between two points is caught by the verification.
inline constexpr double kSearchRatio = 1.02;
nec::Sweep searchSweep(double f1, double fh);

// The verification: the sweep of the NEC export, F1 to FH in equal steps of at most 0.5 % of F1
// (so of every frequency), a step the user can type: 1, 2 or 5 times a power of ten.
struct ExportSweep {
  float start = 0, step = 0, count = 0;
};
ExportSweep verificationSweep(float f1, float fh);

}  // namespace arven::optimize
