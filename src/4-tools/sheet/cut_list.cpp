/*
 * Works a builder's cut list from either a calculated design or a NEC deck, in the same shape: one
 * row per element, rear to front, then the feeder facts. Both paths fill each row with fillRow and
 * the boom and balun facts with fillBooms, then settle the termination by their own rules.
 */
#include "sheet/cut_list.hpp"

#include <cmath>

#include "calc/element_table.hpp"
#include "calc/feed_spacing.hpp"
#include "calc/feeder.hpp"

namespace arven::sheet {

namespace {

// Only spaces are trimmed; tabs and line ends stay.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

void fillRow(CutRow& row, const CutOptions& options) {
  row.half = row.length / 2;
  // For a 60 in element on a 1 in boom, half is 30 in and outside is 29.5 in.
  if (options.boomOd) row.outside = row.half - double(*options.boomOd) / 2;
  // Odd elements put the left half on boom A and even ones on boom B, which follows the crossing
  // from one element to the next.
  row.leftHalfOn = row.element % 2 == 1 ? Boom::A : Boom::B;
}

void fillBooms(FeederFacts& f, const CutOptions& options) {
  f.square = options.square;
  f.boomOd = options.boomOd;
  if (options.boomOd && f.zchar > 0) {
    f.spacing = feedlineGeometry(f.zchar, *options.boomOd, options.square).spacing;
    // When the tube spacing that gives ZCHAR passes the most the boom allows, wire-line spacings
    // for two gauges are offered instead.
    if (const float most = mostBoomSpacing(*options.boomOd); *f.spacing > double(most)) {
      f.spacingLimit = most;
      // Copper wire of the usual open-line sizes, #12 and #10 AWG.
      for (const auto& [gauge, wire] : {std::pair{"#12 AWG", 0.0808f}, {"#10 AWG", 0.1019f}})
        f.wireLines.push_back({gauge, wire, feedlineGeometry(f.zchar, wire, false).spacing});
    }
  }
  // The balun advice stays empty when no input resistance is known.
  f.balun = f.rin ? trimmed(balunAdvice(*f.rin)) : std::string();
}

}  // namespace

CutList cutList(const Design& design, const CutOptions& options) {
  CutList list;
  // The design's arrays count elements from 1: DCUM[i-1] is element i's position, and D[i] is its
  // spacing to the next element, so the last element has no next spacing.
  const int last = lastElement(design.N);
  for (int i = 1; i <= last; ++i) {
    CutRow row;
    row.element = i;
    row.length = design.L[i];
    row.position = design.DCUM[i - 1];
    if (i < last) row.spacingNext = design.D[i];
    row.diameter = scaledDiameter(design, i);
    fillRow(row, options);
    list.rows.push_back(row);
  }
  list.boomLength = design.BL;

  FeederFacts& f = list.feeder;
  f.zchar = design.ZCHAR;
  f.rin = inputResistance(design, design.ZCHAR);
  fillBooms(f, options);
  f.terminationRecommended = needsTermination(design);
  f.terminationLeftOut = options.noShort;
  // noShort leaves the termination empty even when the rule recommends one.
  if (options.noShort) return list;
  if (options.shortDistance)
    f.termination = Termination{*options.shortDistance, false};
  else if (*f.terminationRecommended)
    f.termination = Termination{longestShortDistance(design.L[1]), true};
  return list;
}

CutList cutList(const DeckAntenna& deck, const CutOptions& options) {
  CutList list;
  const std::size_t n = deck.elements.size();
  for (std::size_t i = 0; i < n; ++i) {
    CutRow row;
    row.element = static_cast<int>(i + 1);
    row.length = deck.elements[i].length;
    row.position = deck.elements[i].position;
    if (i + 1 < n) row.spacingNext = deck.elements[i + 1].position - row.position;
    row.diameter = deck.elements[i].diameter;
    fillRow(row, options);
    list.rows.push_back(row);
  }
  // Positions are measured from the rear element, so the front element's position is the boom
  // length.
  list.boomLength = n > 0 ? deck.elements.back().position : 0;

  FeederFacts& f = list.feeder;
  f.zchar = deck.zchar;
  if (deck.inputImpedance) f.rin = static_cast<float>(*deck.inputImpedance);
  fillBooms(f, options);
  // The termination counts as left out only when the deck actually had a short.
  f.terminationLeftOut = options.noShort && deck.shortDistance;
  if (!options.noShort && deck.shortDistance)
    f.termination = Termination{*deck.shortDistance, false};
  return list;
}

}  // namespace arven::sheet
