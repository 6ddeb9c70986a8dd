/*
 * Cuts a sweep into contiguous (first, count) parts for engine processes run side by side, and
 * bounds how long one such part may run, from the segment counts on the deck's GW cards.
 */
#include "nec/sweep_parts.hpp"

#include <algorithm>

namespace arven::nec {

std::vector<std::pair<int, int>> splitSweep(int frequencies, int parts) {
  std::vector<std::pair<int, int>> out;
  int first = 0;
  for (int i = 0; i < parts; ++i) {
    // The first frequencies % parts parts each take one extra: 10 over 3 gives (0,4), (4,3),
    // (7,3).
    const int count = frequencies / parts + (i < frequencies % parts ? 1 : 0);
    if (count > 0) out.emplace_back(first, count);
    first += count;
  }
  return out;
}

std::chrono::milliseconds engineGuardLimit(const std::vector<DeckCard>& cards,
                                           int frequenciesPerPart) {
  double segments = 0;
  for (const DeckCard& c : cards)
    if (c.name == "GW") segments += std::clamp(c.number(1), 0.0, 1e5);
  const double perFrequency = segments * segments * 1e-6 + segments * segments * segments * 1e-9;
  return std::chrono::milliseconds(
      static_cast<long long>(std::min((60 + 10 * frequenciesPerPart * perFrequency) * 1000, 1e10)));
}

}  // namespace arven::nec
