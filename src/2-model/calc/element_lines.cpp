/*
 * Formats element-table columns, converting inches with metres() when METRIC is set and using
 * narrower pictures for the metric figures.
 */
#include "calc/element_lines.hpp"

#include "console/number_format.hpp"
#include "design/units.hpp"

namespace arven {

std::string spacingColumns(const Design& d, int i) {
  // The blanks after the first metric figure make the gap between the two columns wider than the
  // four blanks used in inches.
  if (d.METRIC)
    return formatUsing("##.###", metres(d.D[i])) + " m     " + "    " +
           formatUsing("##.###", metres(d.DCUM[i])) + " m";
  return formatUsing("###.###", d.D[i]) + " inches" + "    " + formatUsing("####.###", d.DCUM[i]) +
         " inches";
}

std::string elementLengthText(const Design& d, float inches) {
  return d.METRIC ? formatUsing("##.###", metres(inches)) + " m"
                  : formatUsing("####.###", inches) + " inches";
}

std::string elementDiameterText(const Design& d, float inches) {
  return d.METRIC ? formatUsing("#.####", metres(inches)) + " m"
                  : formatUsing("#.###", inches) + " inches";
}

}  // namespace arven
