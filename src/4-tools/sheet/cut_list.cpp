#include "sheet/cut_list.hpp"

#include <cmath>

#include "calc/element_table.hpp"
#include "calc/feed_spacing.hpp"
#include "calc/feeder.hpp"

namespace arven::sheet {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

CutList cutList(const Design& design, const CutOptions& options) {
  CutList list;
  const int last = lastElement(design.N);
  for (int i = 1; i <= last; ++i) {
    CutRow row;
    row.element = i;
    row.length = design.L[i];
    row.half = double(design.L[i]) / 2;
    if (options.boomOd) row.outside = row.half - double(*options.boomOd) / 2;
    row.position = design.DCUM[i - 1];
    if (i < last) row.spacingNext = design.D[i];
    row.diameter = scaledDiameter(design, i);
    row.leftHalfOn = i % 2 == 1 ? Boom::A : Boom::B;
    list.rows.push_back(row);
  }
  list.boomLength = design.BL;

  FeederFacts& f = list.feeder;
  f.zchar = design.ZCHAR;
  f.rin = inputResistance(design, design.ZCHAR);
  f.balun = trimmed(balunAdvice(f.rin));
  f.square = options.square;
  f.boomOd = options.boomOd;
  if (options.boomOd && design.ZCHAR > 0)
    f.spacing = feedlineGeometry(design.ZCHAR, *options.boomOd, options.square).spacing;
  f.terminationRecommended = needsTermination(design);
  if (options.shortDistance)
    f.termination = Termination{*options.shortDistance, false};
  else if (f.terminationRecommended)
    f.termination = Termination{longestShortDistance(design.L[1]), true};
  return list;
}

}  // namespace arven::sheet
