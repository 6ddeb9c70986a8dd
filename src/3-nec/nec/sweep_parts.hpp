#pragma once
// How a sweep is cut for the engine processes that run side by side, and how long they may take.
#include <chrono>
#include <utility>
#include <vector>

#include "nec/deck_cards.hpp"

namespace arven::nec {

// Contiguous parts of a sweep of this many frequencies, as even as can be: (first, count) each;
// no empty part.
std::vector<std::pair<int, int>> splitSweep(int frequencies, int parts);

// A guard against a hung engine, not a measure of it: a minute, plus ten times a rough cost of a
// part of this many frequencies (matrix fill grows with the square of the segments, its solution
// with the cube).
std::chrono::milliseconds engineGuardLimit(const std::vector<DeckCard>& cards,
                                           int frequenciesPerPart);

}  // namespace arven::nec
