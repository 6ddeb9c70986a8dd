#pragma once
// The search's tuning in one place: every knob of the stages named, with its default and why.
// The defaults are what arven-optimize runs with; the tests change one knob at a time.
namespace arven::optimize {

// The values the search moves in its box, each scaled to 0 .. 1: TAU, SIGMA, ZCHAR and the
// termination (search_space.hpp).
inline constexpr int kBoxDimension = 4;

struct SearchTuning {
  // --- The budget (--evaluations) ---
  // A fifth of the evaluations go to the band (judging and polishing), the rest to exploring:
  // a candidate on the band costs several times one on the search sweep.
  int onBandShareDenominator = 5;
  // Of the band's share, a quarter is the judging's at least (it may take more: every design
  // that could beat the answer is judged), the rest the polish's.
  int judgingShareDenominator = 4;

  // --- Exploring ---
  // ARVEN's own designs for other element counts judged besides its own, at most; never more
  // than a quarter of the exploring budget.
  int otherCounts = 10;
  // DIRECT-L takes this share (numerator / denominator) of the exploring left after ARVEN's own
  // designs; BOBYQA the rest, shared among its starts. The global stage finds the basin, the
  // local one climbs it: fewer global evaluations leave basins unseen, more leave them unclimbed.
  int globalShareNumerator = 2, globalShareDenominator = 5;
  // BOBYQA's first step in the box: 8 % of each value, a step that changes the design without
  // leaving the basin DIRECT-L found.
  double localStep = 0.08;
  // A BOBYQA start nearer a bound than this is put on it; one nearer than localStep has its
  // step cut to its distance (else BOBYQA moves the start off the bound: another element count).
  double onBound = 1e-3;
  // BOBYQA stops when its step in the box is this small: a thousandth of a value's range is
  // below what a builder can cut.
  double localTolerance = 1e-3;

  // --- Judging and polishing on the band ---
  // Designs judged on the band, and the polish's starts, are at least this far apart in one
  // value of the box: near twins would spend the turns on the same ground.
  double unlike = 0.05;
  // The polish starts from this many of the best designs judged on the band.
  int polishStarts = 2;
  // COBYLA spends kBoxDimension + 1 evaluations on its first simplex: a start needs a few more
  // to move.
  int leastPolish = 6;
  // COBYLA's first steps: small for TAU, SIGMA and ZCHAR (a local refinement), large for the
  // termination so that the polish tries the other side (none, or a short).
  double polishStep = 0.03, terminationStep = 0.3;
  // COBYLA stops when its step in the box is this small.
  double polishTolerance = 1e-4;
  // How far COBYLA may leave a constraint unmet and call it met: an SWR 0.001 over its limit,
  // an F/B 0.01 dB under it, finer than the band judge's accuracy.
  double swrConstraintTolerance = 1e-3, fbConstraintTolerance = 1e-2;
  // A narrow miss the polish also starts from: more gain than the best design, its SWR within
  // this factor of the limit and its F/B within this many dB of it.
  double nearSwr = 1.1, nearFb = 1.5;
};

}  // namespace arven::optimize
