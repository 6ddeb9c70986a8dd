#pragma once
// The band judge: the worst SWR of a band and its frequency, the band-minimum forward gain and
// the smallest front-to-back ratio, each to a stated accuracy, from few engine solutions. A fixed
// grid misses a narrow SWR peak between its points; a dense one costs hundreds of solutions. The
// judge sweeps the band coarsely, adds points where the impedance or the pattern moves fast
// between neighbours, then closes in on every local SWR maximum and gain or F/B minimum that
// could be the band's (parabolic steps, bisection when the parabola does not help). Every
// figure it reports is one the engine solved at that frequency, under the plain analysis's
// rules of sound figures; a frequency without sound figures makes the deck's judgement fail with
// the reason.
//
// All decks given at once are judged together: each round of solutions is one batch through the
// evaluator, so a tolerance run's builds or a search's candidates keep the batches wide (and an
// MPI job's ranks busy).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "nec/band_verdict.hpp"
#include "nec/batch_evaluator.hpp"
#include "nec/figures.hpp"

namespace arven::nec {

// The band judged, both ends included.
struct Band {
  double lowMhz = 0, highMhz = 0;
};

// How closely the judge works. The defaults are the accuracy the tools state.
struct BandJudgeSettings {
  // The worst SWR found is within this of the band's true worst.
  double swrAccuracy = 0.005;
  // The band-minimum gain and the smallest F/B found are within this (dB) of the true ones.
  double dbAccuracy = 0.02;
  // Frequencies of the first, even sweep (both ends among them); 0: from the band's width, one
  // point per 4 % of frequency and at least 9.
  int coarsePoints = 0;
  // Two neighbouring points whose reflection coefficients are farther apart than this (the
  // chord on the Smith chart) have a point put between them: the impedance may loop there.
  double largestChord = 0.15;
  // Likewise for a change of forward gain or F/B between neighbours (dB): a coarse guard, as a
  // steep flank hides no minimum; the refinement around each minimum does the rest.
  double largestGainStep = 3, largestFrontToBackStep = 10;
  // No two points closer than this share of the band: the accuracy is reached long before.
  double closestShare = 2e-5;
  // At most this many solutions per deck, the coarse sweep included (a guard, not a target).
  int mostSolves = 160;
};

// One deck's band as judged.
struct JudgedBand {
  bool solved = false;  // every frequency solved gave sound figures
  std::string failure;  // why not: the engine's refusal, or a frequency and why its figures fail
  std::optional<double> failedMhz;  // the frequency of that failure, when one
  std::vector<BeamFigures> rows;    // every frequency solved, in rising order
  // Of rows: the worst SWR and its frequency, the band-minimum gain, the smallest F/B and where.
  BandSummary summary;
  BandVerdict verdict;  // rows against the limits
  int solves = 0;       // frequencies the engine solved for this deck
};

struct JudgeOutcome {
  BatchOutcome::Status status = BatchOutcome::Status::Failed;  // Done: bands holds every deck
  int signal = 0;                                              // Interrupted: the signal
  std::string message;                                         // Failed: why
  std::vector<JudgedBand> bands;                               // one per deck, in order
  std::optional<std::size_t> deck;  // TimedOut, Failed: the deck whose run ended the judging
};

// Each deck judged over the band against the limits (SWR against the evaluator's reference
// impedance). The deadline stops the engine as in BatchEvaluator::evaluate.
JudgeOutcome judgeBands(BatchEvaluator& evaluator, const std::vector<std::string>& decks,
                        const Band& band, const BandLimits& limits,
                        const BandJudgeSettings& settings = {},
                        std::optional<std::chrono::steady_clock::time_point> deadline = {});

// The number of points of the first, even sweep over the band.
int coarsePointsFor(const Band& band, const BandJudgeSettings& settings);

}  // namespace arven::nec
