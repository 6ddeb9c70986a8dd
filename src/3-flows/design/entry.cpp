#include "design/entry.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "calc/element_table.hpp"
#include "console/number_format.hpp"
#include "console/prompts.hpp"
#include "design/design_limits.hpp"
#include "design/entry_math.hpp"
#include "design/gain_on_screen.hpp"
#include "design/units.hpp"

namespace arven {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Refusals of answers that would leave a design value infinite or NaN, or a known design the
// matching cannot reach; the prompt is asked again after each.
constexpr const char* kFrequencyTooLarge = " Frequency is too large - try again.";
constexpr const char* kBoomTooLarge = " Boom length is too large - try again.";
constexpr const char* kBoomNotPositive = " Boom length must be greater than zero - try again.";
constexpr const char* kBoomTooSmall = " Boom length is too small - try again.";
constexpr const char* kSpacingNotPositive =
    "  Initial spacing must be greater than zero - try again. ";
constexpr const char* kSpacingNotMatched =
    " Initial spacing not matched within 0.001 inch; closest match kept.";
// A count with a fraction would be looped over by its whole part but written whole into the
// NEC deck's source and line cards, which the engine refuses.
constexpr const char* kCountNotWhole = "The number of elements must be a whole number.";

void askLowestFrequency(Console& con, Design& d) {
  for (;;) {
    const float f1 = con.inputNumber("Enter Lowest Frequency (MHz):");
    if (f1 < kLowestFrequency) {
      con.printLine(" Enter Frequency greater than 2 MHz.");
    } else if (!isFinite(f1) || !isFinite(sizingFrequency(std::nextafter(f1, kInfinity)))) {
      // Beyond this no highest frequency could be sized for.
      con.printLine(kFrequencyTooLarge);
    } else {
      d.F1 = f1;
      return;
    }
  }
}

void askHighestFrequency(Console& con, Design& d) {
  for (;;) {
    const float fh = con.inputNumber("Enter Highest Frequency (MHz):");
    if (fh <= d.F1) {
      con.printLine(" Highest Frequency must be greater than lowest!!");
      continue;
    }
    if (!isFinite(fh) || !isFinite(sizingFrequency(fh))) {
      con.printLine(kFrequencyTooLarge);
      continue;
    }
    // The quotient stays in double; the constant is the float 1.2, a little above 1.2.
    const double ratio = static_cast<double>(fh) / d.F1;
    if (ratio < kNarrowbandRatio) {
      con.printLine("  Narrowband designs will have less gain and higher VSWR than shown!");
    } else if (ratio > kWidestRatio) {
      con.printLine(" Frequency Ratio exceeds 15:1");
      continue;
    } else if (fh > kHighestFrequency) {
      con.printLine(" Enter Frequency < 10,000 MHz.");
      continue;
    }
    d.FH = fh;
    return;
  }
}

void askRearDiameter(Console& con, Design& d) {
  for (;;) {
    float diar;
    if (d.METRIC) {
      const float mm = con.inputNumber("Enter rear-element diameter (mm):");
      if (mm < kThinnestRearMm) continue;
      diar = static_cast<float>(mm / 1000.0 * kInchesPerMetre);
    } else {
      diar = con.inputNumber("Enter rear-element diameter (inches):");
      if (diar < kThinnestRearInches) continue;
    }
    if (diar > kThickestRearInches) {
      con.printLine("Element diameters are too large! ");
      continue;
    }
    d.DIAR = diar;
    d.DIA = diar;
    return;
  }
}

void printGainLine(Console& con, const Design& d) {
  con.printLine("Approx. Gain = " + formatNumber(d.GAIN) + " dBi" + " ( " +
                formatNumber(dBd(d.GAIN)) + " dBd )");
}

void printInitialSpacing(Console& con, const Design& d) {
  const float d1 = d.D[1];
  if (d.METRIC)
    con.printLine("Initial Spacing D(1) = " + formatUsing("###.#", metres(d1)) + " meters");
  else
    con.printLine("Initial Spacing D(1) = " + formatUsing("###.###", d1) + " inches");
}

void finish(Console& con, Design& d) {
  d.DIAF = frontDiameter(d.TAU, d.N, d.DIAR);
  d.HAVE_PARAMS = true;
  pauseForEnter(con, "PRESS ENTER TO CONTINUE:");
}

// --- Design by element count and boom length -------------------------------------------------

// Whether the element table the calculation will build from this boom is finite: its spacings,
// added up in single precision, can pass the largest float even when the boom itself does not.
bool elementTableFinite(const Design& d, float bl, float d1, float l1) {
  Design table = d;
  table.BL = bl;
  table.D[1] = d1;
  table.L[1] = l1;
  computeElementTable(table);
  if (!isFinite(table.BL)) return false;
  for (int i = 1; i <= lastElement(table.N); ++i)
    if (!isFinite(table.DCUM[i - 1]) || !isFinite(table.L[i])) return false;
  return true;
}

// Why a boom length cannot be taken, or nullptr. L(1) only depends on F1 and DIAR, already fixed.
const char* boomRefusal(const Design& d, float bl, bool known) {
  const float d1 = initialSpacing(bl, d.TAU, d.N);
  const float l1 = longestElement(d.F1, d.DIAR);
  if (!isFinite(bl) || !isFinite(d1) || !isFinite(relativeSpacing(d1, l1)) ||
      !elementTableFinite(d, bl, d1, l1))
    return kBoomTooLarge;
  // A boom not above zero gives spacings and SIGMA of zero or below: such a design saves to a file
  // whose negative fields run into the ones before them. A known design also needs room for its
  // typed spacing in (0, BL/4]: at least four of the smallest floats.
  if (!(bl > 0)) return kBoomNotPositive;
  if (known && !(bl >= 4 * std::numeric_limits<float>::denorm_min())) return kBoomNotPositive;
  // So short that SIGMA falls below the smallest normal float: it prints and saves as zero or
  // as a value the recall cannot take back.
  if (!std::isnormal(relativeSpacing(d1, l1))) return kBoomTooSmall;
  return nullptr;
}

float askBoomLength(Console& con, const Design& d, bool known) {
  for (;;) {
    float bl =
        d.METRIC
            ? static_cast<float>(inchesFromMetres(con.inputNumber("Enter boomlength in meters: ")))
            : con.inputNumber("Enter boomlength in inches: (Enter 0 to use Feet) ");
    if (bl == 0) {
      for (;;) {
        bl = static_cast<float>(kInchesPerFoot * con.inputNumber("Enter boomlength in feet: "));
        const char* refusal = boomRefusal(d, bl, known);
        if (!refusal) return bl;
        con.printLine(refusal);
      }
    }
    const char* refusal = boomRefusal(d, bl, known);
    if (!refusal) return bl;
    con.printLine(refusal);
  }
}

float askKnownSpacing(Console& con, const Design& d) {
  for (;;) {
    const float spacing = d.METRIC ? static_cast<float>(inchesFromMetres(
                                         con.inputNumber("Enter initial spacing D(1) in meters: ")))
                                   : con.inputNumber("Enter initial spacing D(1) in inches: ");
    if (spacing > d.BL / 4.0) {
      con.printLine("  Initial spacing is too large - try again. ");
    } else if (!(spacing > 0)) {
      con.printLine(kSpacingNotPositive);
    } else {
      return spacing;
    }
  }
}

void designByCount(Console& con, Design& d) {
  const bool known = answerIs(con.inputText("Do you wish to evaluate a known design? (Y/N) "), 'Y');
  con.printLine();
  con.printLine("The design will be based on the specified number of elements ");
  con.printLine("and the boom length. ");
  for (;;) {
    d.N = con.inputNumber("Enter number of elements:");
    if (!(d.N == std::floor(d.N))) {
      con.printLine(kCountNotWhole);
      continue;
    }
    if (!(d.N < kFewestElements || d.N > kMostElementsByCount)) break;
    con.printLine("The number of elements must be greater than 3 and less than 65.");
  }
  d.TAU = tauFromCount(d.F1, d.FA, d.N);
  d.BL = askBoomLength(con, d, known);
  const float l1 = longestElement(d.F1, d.DIAR);
  if (known) {
    const float spacing = askKnownSpacing(con, d);
    const SpacingMatch m = matchInitialSpacing(spacing, d.F1, d.FA, d.FH, d.N, d.BL, l1, d.DIAR);
    d.FA = m.FA;
    d.FH = m.FH;
    d.TAU = m.TAU;
    d.D[1] = m.D1;
    if (!m.matched) con.printLine(kSpacingNotMatched);
  } else {
    d.D[1] = initialSpacing(d.BL, d.TAU, d.N);
  }

  con.printLine("TAU = " + formatUsing("#.##", d.TAU));
  if (d.TAU < 0.78f)
    con.printLine(" TAU is outside of useable range  -  please select more elements.");
  printInitialSpacing(con, d);
  d.L[1] = l1;
  d.SIGMA = relativeSpacing(d.D[1], d.L[1]);
  if (d.METRIC)
    con.printLine("Longest Element L(1) = " + formatUsing("###.###", metres(d.L[1])) + " meters");
  else
    con.printLine("Longest Element L(1) = " + formatUsing("###.###", d.L[1]) + " inches");
  con.printLine("SIGMA = " + formatUsing("#.##", d.SIGMA));
  estimateGainOnScreen(d, con);
  printGainLine(con, d);
  con.printLine("Front-to-Back = " + formatNumber(static_cast<float>(d.FB - 3)) + " to " +
                formatNumber(static_cast<float>(d.FB + 3)) + " dB");
  con.printLine("  ");
  finish(con, d);
}

// --- Design by TAU and SIGMA ------------------------------------------------------------------

void designByTauSigma(Console& con, Design& d) {
  for (;;) {
    do {
      d.TAU = con.inputNumber("Enter 'TAU' ( .76 - .98 ) :");
    } while (d.TAU < kLowestTau || d.TAU > kHighestTau);
    const double optimum = optimumSigma(d.TAU);
    con.printLine("Optimum SIGMA is: " + formatUsing("#.##", optimum));
    do {
      d.SIGMA = con.inputNumber("Enter 'SIGMA' ( .01 - .20 ) :");
    } while (d.SIGMA < kLowestSigma || d.SIGMA > kHighestSigma);
    d.N = elementsFromTau(d.F1, d.FA, d.TAU);
    if (!(d.N > kMostElementsByTau)) break;
    con.printLine("Number of elements exceeds 60.  Please choose a lower TAU. ");
  }
  con.printLine("Number of Elements = " + formatNumber(d.N));
  d.L[1] = longestElement(d.F1, d.DIAR);
  d.D[1] = static_cast<float>(static_cast<double>(d.L[1]) * d.SIGMA * 2);
  d.BL = d.D[1];
  // N is whole and at most 60 here, so D(2)..D(N-1) stay inside the table.
  for (int i = 2; i <= lastElement(d.N) - 1; ++i) {
    d.D[i] = static_cast<float>(static_cast<double>(d.D[i - 1]) * d.TAU);
    d.BL = static_cast<float>(static_cast<double>(d.BL) + d.D[i]);
  }
  if (d.METRIC) {
    con.printLine("Boomlength = " + formatUsing("###.#", metres(d.BL)) + " meters");
  } else {
    con.printLine("Boomlength = " + formatUsing("###.###", d.BL) + " inches");
    con.printLine("           = " + formatUsing("###.#", feet(d.BL)) + " feet");
  }
  if (feet(d.BL) > 100) con.printLine(" Boom length is impractical for some designs.");
  con.printLine("TAU = " + formatNumber(d.TAU));
  con.printLine("SIGMA = " + formatNumber(d.SIGMA));
  estimateGainOnScreen(d, con);
  printGainLine(con, d);
  printInitialSpacing(con, d);
  if (d.METRIC)
    con.printLine("Longest Element L(1) = " + formatUsing("###.###", metres(d.L[1])) + " meters");
  else
    con.printLine("Longest Element L(1) = " + formatUsing("####.##", d.L[1]) + " inches");
  con.printLine("  ");
  finish(con, d);
}

void runDialogue(Console& con, Design& d) {
  d.HAVE_DESIGN = false;
  askLowestFrequency(con, d);
  askHighestFrequency(con, d);
  askRearDiameter(con, d);
  d.FA = sizingFrequency(d.FH);
  if (answerIs(con.inputText("Do you wish to base design on TAU and SIGMA? (Y/N) "), 'Y'))
    designByTauSigma(con, d);
  else
    designByCount(con, d);
}

}  // namespace

void enterDesign(Console& con, Design& design) {
  con.cls();
  design.TITLE = "UNTITLED DESIGN ";
  runDialogue(con, design);
}

void editDesign(Console& con, Design& design) { runDialogue(con, design); }

}  // namespace arven
