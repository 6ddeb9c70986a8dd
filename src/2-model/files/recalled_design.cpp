/*
 * Turns the text of a long-form design file into a calculated design, or into a fault with its
 * kind and reason. parseDesignFile reads the fields, applyDesignFile fills a fresh Design,
 * valueFault refuses values the entry never makes, and recomputeCalculatedValues then works out
 * the rest. Only a design that passes all three steps gets HAVE_DESIGN and a gain estimate.
 */
#include "files/recalled_design.hpp"

#include "calc/calculated_values.hpp"
#include "design/gain_estimate.hpp"
#include "files/design_file.hpp"

namespace arven {

namespace {

// What the entry never makes and no calculation can use.
const char* valueFault(const Design& d) {
  // Each test is negated so that a NaN field fails it, since no comparison with NaN holds.
  if (!(d.F1 > 0) || !(d.FH > d.F1)) return "its highest frequency is not above its lowest";
  if (!(d.TAU > 0 && d.TAU < 1)) return "its TAU is not between 0 and 1";
  if (!(d.SIGMA > 0)) return "its SIGMA is not positive";
  if (!(d.N >= 2)) return "it has fewer than two elements";
  if (!(d.DIAR > 0) || !(d.DIAF > 0)) return "its rear or front element diameter is not positive";
  if (!(d.L[1] > 0) || !(d.D[1] > 0)) return "its rear element or first spacing is not positive";
  if (!(d.ZCHAR >= 0)) return "its feeder impedance is negative";
  return nullptr;
}

}  // namespace

std::optional<CalculatedDesign> recallAndCalculate(const std::string& text, RecallFault& fault) {
  // Reset first: a parse failure then leaves the kind NotADesignFile, with parseDesignFile's
  // reason in why.
  fault = {};
  const auto values = parseDesignFile(text, true, fault.why);
  if (!values) return std::nullopt;
  CalculatedDesign out;
  Design& d = out.design;
  applyDesignFile(d, *values);
  d.HAVE_PARAMS = true;
  if (const char* why = valueFault(d)) {
    fault = {RecallFault::Kind::NoDesign, why};
    return std::nullopt;
  }
  // A false result is the calculation refusing the design, which is a different kind of fault from
  // values the entry never makes.
  if (!recomputeCalculatedValues(d)) {
    fault = {RecallFault::Kind::Refused,
             "its front element is too thick for its length to resonate as a dipole"};
    return std::nullopt;
  }
  d.HAVE_DESIGN = true;
  out.estimateRemark = estimateGain(d);
  return out;
}

}  // namespace arven
