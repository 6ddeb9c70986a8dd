#pragma once
// The box the search moves in: four numbers from 0 to 1 for TAU, SIGMA, the feeder impedance (up
// to what the boom tubes carry, when they are given) and the rear termination. The element and
// boom limits are built into the box (TAU keeps the count within its limit, SIGMA's range shrinks
// with TAU so the boom stays within its limit), so every point of the box is a design that
// respects them.
#include <array>
#include <optional>

#include "optimize/candidate.hpp"
#include "optimize/problem.hpp"

#include "optimize/search_tuning.hpp"

namespace arven::optimize {

using Point = std::array<double, kBoxDimension>;

class SearchSpace {
 public:
  // Nothing when no TAU gives a count within the limits.
  static std::optional<SearchSpace> of(const Problem& p);

  Candidate candidate(const Point& x) const;
  // The point nearest a candidate (clamped into the box).
  Point point(const Candidate& c) const;

  // The largest SIGMA the boom limit allows at a TAU (at most ARVEN's 0.20).
  float highestSigma(float tau) const;
  // The length the boom limit leaves behind the rear element for the termination's stub.
  double stubRoom(float tau, float sigma) const;

 private:
  Problem problem_;
  float tauLo_ = 0, tauHi_ = 0, rear_ = 0;
};

}  // namespace arven::optimize
