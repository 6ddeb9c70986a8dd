#include "calc/feeder_flow.hpp"

#include <cmath>

#include "calc/feeder.hpp"
#include "calc/feedline_utility.hpp"
#include "console/number_format.hpp"
#include "console/prompts.hpp"

namespace arven {

namespace {

constexpr float kReuseAbove = 74;  // a stored feeder impedance above this is offered again

// Reads desired input impedances until one is met by a buildable feeder. Returns false when no
// feeder impedance can give any input resistance at all (a design whose numbers are not numbers),
// so asking again could never end.
bool searchFeeder(Console& con, Design& design) {
  for (;;) {
    const float zin = con.inputNumber(" ENTER DESIRED ANTENNA INPUT IMPEDANCE: ");
    if (!std::isfinite(zin)) continue;  // an overflowing answer is no impedance: asked again
    design.Zin = zin;
    feederSearch(design, design.Zin);
    if (design.ZCHAR <= kMaxFeeder) return true;
    con.printLine("Feeder impedance is too high, please select a lower desired input impedance.");
    if (std::isnan(inputResistance(design, kMinFeeder))) return false;
  }
}

}  // namespace

void feederFlow(Console& con, Design& design) {
  computeDipoleImpedances(design);
  con.printLine(" ");

  bool reuse = false;
  if (design.ZCHAR > kReuseAbove) {
    con.printLine(" Feeder Impedance (ZCHAR) = " + formatNumber(design.ZCHAR) + " ohms");
    con.printLine(" Use recalled value of ZCHAR? (Y/N):");
    con.printLine(" ");
    const std::string key = readChoiceKey(con, "YN");
    reuse = answerIs(key, 'Y');
  }
  if (!reuse && !searchFeeder(con, design)) {
    con.printLine(" ");
    pauseForEnter(con, "Press 'ENTER' to return to Main Menu: ");
    return;
  }

  design.RIN = inputResistance(design, design.ZCHAR);
  con.printLine(" Feeder Impedance = " + formatUsing("###", design.ZCHAR));
  con.printLine(" Input  Impedance = " + formatUsing("###", design.RIN));
  if (const std::string_view advice = balunAdvice(design.RIN); !advice.empty())
    con.printLine(advice);

  if (resonanceWarningDue(design)) {
    con.printLine(" ");
    con.printLine(" WARNING: An anomalus resonance may occur within the frequency range.");
    con.printLine(" This is indicated by a VSWR spike over a very narrow frequency band.");
    con.printLine(" To avoid this, please use a higher TAU, a higher feeder impedance,");
    con.printLine(" a rear termination, or a combination of all three.");
    con.printLine(" ");
  }

  // Calculated whatever the answer to the geometry question is.
  design.HAVE_DESIGN = true;

  con.printLine(" Do you wish to calculate geometry of the feeder for AO models? (Y/N)");
  const std::string key = readChoiceKey(con, "YN");
  if (answerIs(key, 'Y')) {
    feedlineUtility(con, design);
    return;
  }
  con.printLine(" ");
  pauseForEnter(con, " PRESS ENTER TO CONTINUE:");
}

}  // namespace arven
