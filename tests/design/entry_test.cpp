/*
 * Runs the design-entry dialogue against a test console fed with scripted answers, then checks
 * both the rows it leaves on a 30-row screen and the fields it writes into a Design. Each
 * DialogueCase holds the typed answers, the expected rows and the exact floats the design must
 * hold. The parameterised test presets the spacing table with a sentinel so it can tell which
 * entries the dialogue wrote. Rows are pinned either from row 1, which also proves the leftover
 * menu line is gone, or only at the bottom, ending on the closing prompt. Separate tests check the
 * whole spacing table, a lowest frequency far above the usual range, and full program runs whose
 * refused booms and saved file must stay usable.
 */
#include "design/entry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "files/design_file.hpp"
#include "support/harness.hpp"
#include "support/known_quirk.hpp"

namespace arven {
namespace {

// Negative, so no spacing the cases compute can equal it. D is filled with it before the dialogue,
// so an entry still holding it afterwards was never written, and an entry that differs from it
// was.
constexpr float kUntouched = -7.0f;  // table entries the dialogue must not reach

// What the design holds after the dialogue: exact floats, written in their shortest form.
struct Expected {
  // One member per Design field the test compares, each with EXPECT_EQ, so every value must be the
  // exact float the dialogue stores, not a rounded one. D1 and L1 stand for D[1] and L[1]. DIAR is
  // checked against both d.DIAR and d.DIA.
  float F1, FH, FA, TAU, SIGMA, N, BL, D1, L1, DIAR, DIAF, GAIN, FB;
};

// Which rows a case pins: the whole screen from the top (each kind of screen once, and wherever
// the case is about the first questions), or only its last rows, down to the closing prompt.
enum RowsPinned { kWholeScreen, kLastRows };

// The answers typed (the last one for the closing pause), the lines the dialogue leaves on the
// screen, and the design afterwards.
struct DialogueCase {
  // Used both as the test-name suffix by the INSTANTIATE_TEST_SUITE_P name generator and by
  // PrintTo. Googletest accepts only letters, digits and underscores in parameter names, and each
  // name must be unique.
  const char* name;
  // Copied into d.METRIC before the dialogue. It switches prompts and reports to mm and meters,
  // while the stored values stay in inches: 38.1 mm becomes DIAR 1.4999969, and 6 m becomes BL
  // 236.22.
  bool metric;
  // kWholeScreen compares from row 1 after visibleRows. kLastRows aligns the lines with the lowest
  // row that has text.
  RowsPinned rows;
  // One entry per tc.line. The test then requires every one to be consumed, so an extra or a
  // missing answer fails the case. typed[3] is also read as the TAU-and-SIGMA answer. That holds
  // only when the first three answers are accepted at once, so a case with re-asked answers
  // depends on its fourth entry not being "y" or "Y".
  std::vector<std::string> typed;
  // For kWholeScreen this is the transcript from the top, which visibleRows turns into screen
  // rows. For kLastRows its length decides how far up from the bottom the comparison starts.
  std::vector<std::string> lines;
  // The design values expected once the dialogue returns.
  Expected e;
};

// Failures name the case, not its bytes.
void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

// The rows a transcript from the top leaves on the 30-row screen: the last line is followed by a
// line end, so a transcript of 30 lines or more has scrolled and the bottom row is empty.
std::vector<std::string> visibleRows(std::vector<std::string> transcript) {
  // Adds the empty row that follows the last line end. 17 lines become 18 rows, with row 18 empty.
  transcript.emplace_back();
  // Keeps only the last 30 entries once the screen has scrolled. 31 lines become 32 entries, the
  // first two are dropped, and 30 rows remain with the bottom one empty.
  if (transcript.size() > 30) transcript.erase(transcript.begin(), transcript.end() - 30);
  // At most 30 entries, so lastRow in the test never passes the screen height.
  return transcript;
}

// The lowest row with text on it.
int lastRowWithText(const test::TestConsole& tc) {
  // Scans upward from the bottom row. The loop stops at row 1 even when row 1 is blank, so the
  // result is never below 1.
  int r = 30;
  while (r > 1 && tc.row(r).empty()) --r;
  // With a closing prompt on screen, this is the prompt's row.
  return r;
}

// clang-format off
const std::vector<DialogueCase> kDialogues = {
    {"TauSigmaInches",
     false,
     kWholeScreen,
     {"14", "30", "1.5", "y", ".9", ".15", ""},
     {"Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) y",
      "Enter 'TAU' ( .76 - .98 ) :.9",
      "Optimum SIGMA is: 0.17",
      "Enter 'SIGMA' ( .01 - .20 ) :.15",
      "Number of Elements =  11",
      "Boomlength = 840.495 inches",
      "           =  70.0 feet",
      "TAU =  0.9",
      "SIGMA =  0.15",
      "Approx. Gain =  8 dBi (  5.85 dBd )",
      "Initial Spacing D(1) = 129.045 inches",
      "Longest Element L(1) =  430.15 inches",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.9f, .SIGMA = 0.15f,
      .N = 11, .BL = 840.4951f, .D1 = 129.04459f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 0.5230175f, .GAIN = 8, .FB = 20}},
    {"TauSigmaMetric",
     true,
     kWholeScreen,
     {"14", "30", "38.1", "Y", "0.9", "0.15", ""},
     {"Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (mm):38.1",
      "Do you wish to base design on TAU and SIGMA? (Y/N) Y",
      "Enter 'TAU' ( .76 - .98 ) :0.9",
      "Optimum SIGMA is: 0.17",
      "Enter 'SIGMA' ( .01 - .20 ) :0.15",
      "Number of Elements =  11",
      "Boomlength =  21.3 meters",
      "TAU =  0.9",
      "SIGMA =  0.15",
      "Approx. Gain =  8 dBi (  5.85 dBd )",
      "Initial Spacing D(1) =   3.3 meters",
      "Longest Element L(1) =  10.926 meters",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.9f, .SIGMA = 0.15f,
      .N = 11, .BL = 840.4951f, .D1 = 129.04459f, .L1 = 430.1486f,
      .DIAR = 1.4999969f, .DIAF = 0.52301645f, .GAIN = 8, .FB = 20}},
    {"TauSigmaLongBoomMetric",
     true,
     kLastRows,
     {"14", "30", "50", "y", ".98", ".2", ""},
     {"Enter 'TAU' ( .76 - .98 ) :.98",
      "Optimum SIGMA is: 0.19",
      "Enter 'SIGMA' ( .01 - .20 ) :.2",
      "Number of Elements =  52",
      "Boomlength = 140.5 meters",
      " Boom length is impractical for some designs.",
      "TAU =  0.98",
      "SIGMA =  0.2",
      "Approx. Gain =  10.5 dBi (  8.35 dBd )",
      "Initial Spacing D(1) =   4.4 meters",
      "Longest Element L(1) =  10.926 meters",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.98f, .SIGMA = 0.2f,
      .N = 52, .BL = 5532.69f, .D1 = 172.05943f, .L1 = 430.1486f,
      .DIAR = 1.9684999f, .DIAF = 0.70253134f, .GAIN = 10.5f, .FB = 30}},
    {"CountBoomInFeet",
     false,
     kWholeScreen,
     {"14", "30", "1.5", "n", "n", "10", "0", "25", ""},
     {"Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 0",
      "Enter boomlength in feet: 25",
      "TAU = 0.89",
      "Initial Spacing D(1) =  50.354 inches",
      "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.06",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.89240634f, .SIGMA = 0.058530774f,
      .N = 10, .BL = 300, .D1 = 50.35386f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 0.53846204f, .GAIN = 6.5f, .FB = 16}},
    {"CountMetric",
     true,
     kLastRows,
     {"14", "30", "40", "N", "N", "12", "6", ""},
     {"Enter number of elements:12",
      "Enter boomlength in meters: 6",
      "TAU = 0.91",
      "Initial Spacing D(1) =   0.8 meters",
      "Longest Element L(1) =  10.926 meters",
      "SIGMA = 0.04",
      "Approx. Gain =  7 dBi (  4.85 dBd )",
      "Front-to-Back =  17 to  23 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.911069f, .SIGMA = 0.038093098f,
      .N = 12, .BL = 236.22f, .D1 = 32.771385f, .L1 = 430.1486f,
      .DIAR = 1.5748f, .DIAF = 0.56531334f, .GAIN = 7, .FB = 20}},
    // A count with a fraction is asked again. It was taken as typed (storm seed 202, 10.93): the
    // loops ran over its whole part while indexes formed from N read entries no loop computed,
    // and the NEC deck carried the fraction into cards the engine refuses.
    {"CountFractionalElementsAskedAgain",
     false,
     kLastRows,
     {"14", "30", "1.5", "n", "n", "10.5", "3.5", "10", "300", ""},
     {"Enter number of elements:10.5",
      "The number of elements must be a whole number.",
      "Enter number of elements:3.5",
      "The number of elements must be a whole number.",
      "Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 300",
      "TAU = 0.89",
      "Initial Spacing D(1) =  50.354 inches",
      "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.06",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.89240634f, .SIGMA = 0.058530774f,
      .N = 10, .BL = 300, .D1 = 50.35386f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 0.53846204f, .GAIN = 6.5f, .FB = 16}},
    {"CountNarrowband",
     false,
     kWholeScreen,
     {"10", "12", "0.5", "n", "", "6", "120", ""},
     {"Enter Lowest Frequency (MHz):10",
      "Enter Highest Frequency (MHz):12",
      "  Narrowband designs will have less gain and higher VSWR than shown!",
      "Enter rear-element diameter (inches):0.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N)",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:6",
      "Enter boomlength in inches: (Enter 0 to use Feet) 120",
      "TAU = 0.91",
      "Initial Spacing D(1) =  28.447 inches",
      "Longest Element L(1) = 602.208 inches",
      "SIGMA = 0.02",
      " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back = -3 to  3 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 10, .FH = 12, .FA = 15.599999f, .TAU = 0.91490316f, .SIGMA = 0.023618655f,
      .N = 6, .BL = 120, .D1 = 28.446686f, .L1 = 602.208f,
      .DIAR = 0.5f, .DIAF = 0.320513f, .GAIN = 0, .FB = 0}},
    {"CountThinShortTau",
     false,
     kLastRows,
     {"2", "30", "0.01", "no", "no", "4", "100", ""},
     {"Enter number of elements:4",
      "Enter boomlength in inches: (Enter 0 to use Feet) 100",
      "TAU = 0.37",
      " TAU is outside of useable range  -  please select more elements.",
      "Initial Spacing D(1) =  66.245 inches",
      test::knownQuirk("Longest Element L(1) = 301.104%e+1 inches", "%e+ mark"),
      "SIGMA = 0.01",
      " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back = -3 to  3 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 2, .FH = 30, .FA = 39, .TAU = 0.3715258f, .SIGMA = 0.011000284f,
      .N = 4, .BL = 100, .D1 = 66.24459f, .L1 = 3011.04f,
      .DIAR = 0.01f, .DIAF = 0.0005128223f, .GAIN = 0, .FB = 0}},
    {"EdgesLowFrequencyRatioDiameterCount",
     false,
     kWholeScreen,
     {"1.99", "2", "2", "30.01", "30", "0.005", "8.01", "8", "n", "n", "3", "66", "65", "300", ""},
     {"Enter Lowest Frequency (MHz):1.99",
      " Enter Frequency greater than 2 MHz.",
      "Enter Lowest Frequency (MHz):2",
      "Enter Highest Frequency (MHz):2",
      " Highest Frequency must be greater than lowest!!",
      "Enter Highest Frequency (MHz):30.01",
      " Frequency Ratio exceeds 15:1",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):0.005",
      "Enter rear-element diameter (inches):8.01",
      "Element diameters are too large!",
      "Enter rear-element diameter (inches):8",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:3",
      "The number of elements must be greater than 3 and less than 65.",
      "Enter number of elements:66",
      "The number of elements must be greater than 3 and less than 65.",
      "Enter number of elements:65",
      "Enter boomlength in inches: (Enter 0 to use Feet) 300",
      "TAU = 0.95",
      "Initial Spacing D(1) =  14.341 inches",
      test::knownQuirk("Longest Element L(1) = 301.104%e+1 inches", "%e+ mark"),
      "SIGMA = 0.00",
      " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back = -3 to  3 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 2, .FH = 30, .FA = 39, .TAU = 0.9546479f, .SIGMA = 0.0023814149f,
      .N = 65, .BL = 300, .D1 = 14.341071f, .L1 = 3011.04f,
      .DIAR = 8, .DIAF = 0.41025713f, .GAIN = 0, .FB = 0}},
    {"NarrowbandAboveTenThousand",
     false,
     kWholeScreen,
     {"10000", "11000", "0.01", "n", "n", "4", "100", ""},
     {"Enter Lowest Frequency (MHz):10000",
      "Enter Highest Frequency (MHz):11000",
      "  Narrowband designs will have less gain and higher VSWR than shown!",
      "Enter rear-element diameter (inches):0.01",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:4",
      "Enter boomlength in inches: (Enter 0 to use Feet) 100",
      "TAU = 0.89",
      "Initial Spacing D(1) =  37.377 inches",
      "Longest Element L(1) =   0.579 inches",
      test::knownQuirk("SIGMA = 3.23%e+1", "%e+ mark"),
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 10000, .FH = 11000, .FA = 14299.999f, .TAU = 0.88760835f, .SIGMA = 32.29978f,
      .N = 4, .BL = 100, .D1 = 37.376793f, .L1 = 0.578592f,
      .DIAR = 0.01f, .DIAF = 0.0069930097f, .GAIN = 0, .FB = 16}},
    {"TenThousandLimitAtRatioOneQuarter",
     false,
     kWholeScreen,
     {"8000", "10001", "10000", "0.5", "n", "n", "20", "100", ""},
     {"Enter Lowest Frequency (MHz):8000",
      "Enter Highest Frequency (MHz):10001",
      " Enter Frequency < 10,000 MHz.",
      "Enter Highest Frequency (MHz):10000",
      "Enter rear-element diameter (inches):0.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:20",
      "Enter boomlength in inches: (Enter 0 to use Feet) 100",
      "TAU = 0.97",
      "Initial Spacing D(1) =   6.560 inches",
      "Longest Element L(1) =   0.723 inches",
      "SIGMA = 4.53",
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  27 to  33 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 8000, .FH = 10000, .FA = 13000, .TAU = 0.9747707f, .SIGMA = 4.5348864f,
      .N = 20, .BL = 100, .D1 = 6.5596223f, .L1 = 0.72324f,
      .DIAR = 0.5f, .DIAF = 0.30769262f, .GAIN = 0, .FB = 30}},
    {"MetricSmallestDiameterBoomInFeet",
     true,
     kWholeScreen,
     {"14", "30", "0.24", "0.25", "n", "n", "4", "0", "25", ""},
     {"Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (mm):0.24",
      "Enter rear-element diameter (mm):0.25",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:4",
      "Enter boomlength in meters: 0",
      "Enter boomlength in feet: 25",
      "TAU = 0.71",
      " TAU is outside of useable range  -  please select more elements.",
      "Initial Spacing D(1) =   3.4 meters",
      "Longest Element L(1) =  10.926 meters",
      "SIGMA = 0.16",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )",
      "Front-to-Back =  5 to  11 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.7107027f, .SIGMA = 0.15737727f,
      .N = 4, .BL = 300, .D1 = 135.39122f, .L1 = 430.1486f,
      .DIAR = 0.0098425f, .DIAF = 0.0035332092f, .GAIN = 6.5f, .FB = 8}},
    {"TauGivingSixtyOneElements",
     false,
     kLastRows,
     {"2", "30", "1.5", "y", "0.9517", ".1", "0.95", ".1", ""},
     {"Enter 'TAU' ( .76 - .98 ) :0.9517",
      "Optimum SIGMA is: 0.18",
      "Enter 'SIGMA' ( .01 - .20 ) :.1",
      "Number of elements exceeds 60.  Please choose a lower TAU.",
      "Enter 'TAU' ( .76 - .98 ) :0.95",
      "Optimum SIGMA is: 0.18",
      "Enter 'SIGMA' ( .01 - .20 ) :.1",
      "Number of Elements =  59",
      test::knownQuirk("Boomlength = 114.293%e+2 inches", "%e+ mark"),
      "           = 952.4 feet",
      " Boom length is impractical for some designs.",
      "TAU =  0.95",
      "SIGMA =  0.1",
      "Approx. Gain =  8.5 dBi (  6.35 dBd )",
      "Initial Spacing D(1) = 602.208 inches",
      "Longest Element L(1) = 3011.04 inches",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 2, .FH = 30, .FA = 39, .TAU = 0.95f, .SIGMA = 0.1f,
      .N = 59, .BL = 11429.34f, .D1 = 602.208f, .L1 = 3011.04f,
      .DIAR = 1.5f, .DIAF = 0.07657025f, .GAIN = 8.5f, .FB = 25}},
    {"KnownSpacingExactlyQuarterBoom",
     false,
     kLastRows,
     {"14", "30", "1.5", "n", "y", "10", "300", "75.01", "75", ""},
     {"Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 300",
      "Enter initial spacing D(1) in inches: 75.01",
      "  Initial spacing is too large - try again.",
      "Enter initial spacing D(1) in inches: 75",
      "TAU = 0.78",
      " TAU is outside of useable range  -  please select more elements.",
      "Initial Spacing D(1) =  75.001 inches",
      "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.09",
      "Approx. Gain =  6 dBi (  3.85 dBd )",
      "Front-to-Back =  5 to  11 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 106.40423f, .FA = 138.32568f, .TAU = 0.77529967f, .SIGMA = 0.08718034f,
      .N = 10, .BL = 300, .D1 = 75.001f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 0.15181604f, .GAIN = 6, .FB = 8}},
    {"KnownSpacingMatched",
     false,
     kWholeScreen,
     {"14", "30", "1.5", "n", "y", "10", "300", "50", ""},
     {"Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) y",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 300",
      "Enter initial spacing D(1) in inches: 50",
      "TAU = 0.89",
      "Initial Spacing D(1) =  50.001 inches",
      "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.06",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 29.423344f, .FA = 38.250366f, .TAU = 0.89433295f, .SIGMA = 0.05812059f,
      .N = 10, .BL = 300, .D1 = 50.00098f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 0.54901516f, .GAIN = 6.5f, .FB = 16}},
    {"KnownSpacingDrivesTauAboveOne",
     false,
     kLastRows,
     {"14", "30", "1.5", "n", "Y", "10", "300", "30", ""},
     {"Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 300",
      "Enter initial spacing D(1) in inches: 30",
      "TAU = 1.03",
      "Initial Spacing D(1) =  30.000 inches",
      "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.03",
      "Approx. Gain =  8.5 dBi (  6.35 dBd )",
      "Front-to-Back =  27 to  33 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 8.538507f, .FA = 11.100055f, .TAU = 1.0261251f, .SIGMA = 0.03487118f,
      .N = 10, .BL = 300, .D1 = 29.999578f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 1.8918816f, .GAIN = 8.5f, .FB = 30}},
    {"KnownMetric",
     true,
     kLastRows,
     {"14", "30", "40", "n", "y", "12", "6", "1", ""},
     {"Enter number of elements:12",
      "Enter boomlength in meters: 6",
      "Enter initial spacing D(1) in meters: 1",
      "TAU = 0.87",
      "Initial Spacing D(1) =   1.0 meters",
      "Longest Element L(1) =  10.926 meters",
      "SIGMA = 0.05",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 50.580402f, .FA = 65.75438f, .TAU = 0.86881566f, .SIGMA = 0.045764416f,
      .N = 12, .BL = 236.22f, .D1 = 39.371f, .L1 = 430.1486f,
      .DIAR = 1.5748f, .DIAF = 0.33529684f, .GAIN = 6.5f, .FB = 16}},
    {"NonFiniteFrequenciesAndBoom",
     false,
     kWholeScreen,
     {"1e39", "14", "1e39", "-1e39", "30", "1.5", "n", "n", "10", "1e39", "0", "1e38", "25", ""},
     {"Enter Lowest Frequency (MHz):1e39",
      " Frequency is too large - try again.",
      "Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):1e39",
      " Frequency is too large - try again.",
      "Enter Highest Frequency (MHz):-1e39",
      " Highest Frequency must be greater than lowest!!",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 1e39",
      " Boom length is too large - try again.",
      "Enter boomlength in inches: (Enter 0 to use Feet) 0",
      "Enter boomlength in feet: 1e38",
      " Boom length is too large - try again.",
      "Enter boomlength in feet: 25",
      "TAU = 0.89",
      "Initial Spacing D(1) =  50.354 inches",
      "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.06",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.89240634f, .SIGMA = 0.058530774f,
      .N = 10, .BL = 300, .D1 = 50.35386f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 0.53846204f, .GAIN = 6.5f, .FB = 16}},
    {"FrequencyTooLargeToSize",
     false,
     kWholeScreen,
     {"3e38", "1e38", "1.1e38", "1", "n", "n", "10", "1e-30", ""},
     {"Enter Lowest Frequency (MHz):3e38",
      " Frequency is too large - try again.",
      "Enter Lowest Frequency (MHz):1e38",
      "Enter Highest Frequency (MHz):1.1e38",
      "  Narrowband designs will have less gain and higher VSWR than shown!",
      "Enter rear-element diameter (inches):1",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 1e-30",
      "TAU = 0.96",
      "Initial Spacing D(1) =   0.000 inches",
      "Longest Element L(1) =   0.000 inches",
      test::knownQuirk("SIGMA = 1.12%e+3", "%e+ mark"),
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  27 to  33 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 1e38f, .FH = 1.1e38f, .FA = 1.4299999e38f, .TAU = 0.96103776f, .SIGMA = 1119.7197f,
      .N = 10, .BL = 1e-30f, .D1 = 1.2957218e-31f, .L1 = 5.7859204e-35f,
      .DIAR = 1, .DIAF = 0.6993008f, .GAIN = 0, .FB = 30}},
    {"MetricBoomOverflow",
     true,
     kLastRows,
     {"14", "30", "40", "n", "n", "10", "1e37", "7", ""},
     {"Enter number of elements:10",
      "Enter boomlength in meters: 1e37",
      " Boom length is too large - try again.",
      "Enter boomlength in meters: 7",
      "TAU = 0.89",
      "Initial Spacing D(1) =   1.2 meters",
      "Longest Element L(1) =  10.926 meters",
      "SIGMA = 0.05",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 30, .FA = 39, .TAU = 0.89240634f, .SIGMA = 0.05376832f,
      .N = 10, .BL = 275.59f, .D1 = 46.256733f, .L1 = 430.1486f,
      .DIAR = 1.5748f, .DIAF = 0.56531334f, .GAIN = 6.5f, .FB = 16}},
    {"SigmaOverflowFromBoom",
     false,
     kWholeScreen,
     {"1e30", "1.1e30", "1.5", "n", "n", "10", "1e20", "100", ""},
     {"Enter Lowest Frequency (MHz):1e30",
      "Enter Highest Frequency (MHz):1.1e30",
      "  Narrowband designs will have less gain and higher VSWR than shown!",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 1e20",
      " Boom length is too large - try again.",
      "Enter boomlength in inches: (Enter 0 to use Feet) 100",
      "TAU = 0.96",
      "Initial Spacing D(1) =  12.957 inches",
      "Longest Element L(1) =   0.000 inches",
      test::knownQuirk("SIGMA = 1.12%e+27", "%e+ mark"),
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  27 to  33 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 1e30f, .FH = 1.1e30f, .FA = 1.43e30f, .TAU = 0.96103776f, .SIGMA = 1.1197197e27f,
      .N = 10, .BL = 100, .D1 = 12.957217f, .L1 = 5.78592e-27f,
      .DIAR = 1.5f, .DIAF = 1.0489513f, .GAIN = 0, .FB = 30}},
    {"KnownSpacingNotPositiveAndBoomZero",
     false,
     kLastRows,
     {"14", "30", "1.5", "n", "y", "10", "0", "0", "25", "0", "-5", "50", ""},
     {"Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 0",
      "Enter boomlength in feet: 0",
      " Boom length must be greater than zero - try again.",
      "Enter boomlength in feet: 25",
      "Enter initial spacing D(1) in inches: 0",
      "  Initial spacing must be greater than zero - try again.",
      "Enter initial spacing D(1) in inches: -5",
      "  Initial spacing must be greater than zero - try again.",
      "Enter initial spacing D(1) in inches: 50",
      "TAU = 0.89",
      "Initial Spacing D(1) =  50.001 inches",
      "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.06",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 29.423344f, .FA = 38.250366f, .TAU = 0.89433295f, .SIGMA = 0.05812059f,
      .N = 10, .BL = 300, .D1 = 50.00098f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 0.54901516f, .GAIN = 6.5f, .FB = 16}},
    {"KnownSpacingNeverMatched",
     false,
     kLastRows,
     {"14", "30", "1.5", "n", "y", "10", "100000", "25000", ""},
     {"Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 100000",
      "Enter initial spacing D(1) in inches: 25000",
      " Initial spacing not matched within 0.001 inch; closest match kept.",
      "TAU = 0.78",
      " TAU is outside of useable range  -  please select more elements.",
      test::knownQuirk("Initial Spacing D(1) = 250.000%e+2 inches", "%e+ mark"),
      "Longest Element L(1) = 430.149 inches",
      test::knownQuirk("SIGMA = 2.91%e+1", "%e+ mark"),
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  5 to  11 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {.F1 = 14, .FH = 106.39907f, .FA = 138.31888f, .TAU = 0.7753039f, .SIGMA = 29.059729f,
      .N = 10, .BL = 1e05f, .D1 = 25000.002f, .L1 = 430.1486f,
      .DIAR = 1.5f, .DIAF = 0.15182349f, .GAIN = 0, .FB = 8}},
};
// clang-format on

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

// Checks one DialogueCase: the screen rows, the blank rows below them, every stored field, the
// flags, and which spacing entries were written.
TEST_P(Dialogue, ScreenAndDesign) {
  const DialogueCase& c = GetParam();
  // Fresh console per case, so no keys or rows carry over from another case.
  test::TestConsole tc;
  // Puts text on the screen before the dialogue starts. A kWholeScreen case compares from row 1,
  // so it fails if this line is still visible. kLastRows cases do not look at the top rows.
  tc.con.print("left over from the main menu");
  // A default Design, preset below with values that let the test see what the dialogue resets and
  // what it keeps.
  Design d;
  // Must be set before the call, since it decides the units of the prompts and of the expected
  // rows.
  d.METRIC = c.metric;
  // Set true so that the later EXPECT_FALSE shows the dialogue clears it, rather than it merely
  // starting false.
  d.HAVE_DESIGN = true;
  // Every spacing entry, index 0 included, starts at the sentinel. The loop at the end then tells
  // written entries from untouched ones.
  d.D.fill(kUntouched);
  // A value the dialogue must leave alone; it is checked as 200 afterwards.
  d.ZCHAR = 200;
  // All answers are queued before the call, because enterDesign reads them as it asks and returns
  // only after the closing pause.
  for (const std::string& t : c.typed) tc.line(t);
  // Runs the whole dialogue, from the lowest-frequency prompt to PRESS ENTER, writing into d.
  enterDesign(tc.con, d);
  // Zero remaining keys means the dialogue asked exactly as many questions as the case typed
  // answers.
  EXPECT_EQ(tc.keys.remaining(), 0u);

  // Set by either branch to the last row compared, so the loop below can require every row beneath
  // it to be empty.
  int lastRow = 0;
  if (c.rows == kWholeScreen) {
    // Turns the transcript into the rows expected on screen, including the empty row after the
    // last line end.
    const std::vector<std::string> want = visibleRows(c.lines);
    // Counts that trailing empty row, so the comparison itself checks that the row below the
    // prompt is blank.
    lastRow = static_cast<int>(want.size());
    // Compares rows 1 through lastRow as a whole vector, so one wrong row reports the full
    // difference.
    EXPECT_EQ(tc.rows(1, lastRow), want);
  } else {
    // The prompt line is expected to be the lowest text. Blank rows below it are then checked by
    // the loop after the branch.
    lastRow = lastRowWithText(tc);
    // Worked example: the prompt on row 24 with 14 expected lines gives first = 11.
    const int first = lastRow - static_cast<int>(c.lines.size()) + 1;
    // Stops the case when it lists more lines than the screen holds above the bottom text. That
    // avoids asking the console for rows below 1, and prints the whole screen for diagnosis.
    ASSERT_GE(first, 1) << tc.screen();
    // Streams tc.screen() on failure, since rows of a partial match are hard to place without
    // their context.
    EXPECT_EQ(tc.rows(first, lastRow), c.lines) << tc.screen();
  }
  // Nothing may be printed after the closing prompt. Each failing row is named by its number.
  for (int r = lastRow + 1; r <= 30; ++r) EXPECT_EQ(tc.row(r), "") << "row " << r;

  // Each comparison below is exact, because the dialogue's arithmetic is expected to reproduce
  // these floats bit for bit.
  const Expected& e = c.e;
  // F1 is the accepted lowest frequency, after any refused answers.
  EXPECT_EQ(d.F1, e.F1);
  // FH can differ from the typed highest frequency. In the known-spacing cases it is the value the
  // matching settles on, such as 29.423344 for a typed 30.
  EXPECT_EQ(d.FH, e.FH);
  // FA is checked for every case: 39 for a 14 to 30 design, and a matched value such as 38.250366
  // when an initial spacing was given.
  EXPECT_EQ(d.FA, e.FA);
  // TAU is compared in full, while the screen shows it only to two places.
  EXPECT_EQ(d.TAU, e.TAU);
  // SIGMA is compared in full, while the screen shows it only to two places.
  EXPECT_EQ(d.SIGMA, e.SIGMA);
  // N is stored as a float, yet is compared with a whole number, since fractional counts are asked
  // again.
  EXPECT_EQ(d.N, e.N);
  // BL is always in inches. A boom typed in feet or meters must arrive converted, for example 25
  // feet as 300.
  EXPECT_EQ(d.BL, e.BL);
  // D(1) as stored, which in the known-spacing cases lies within 0.001 inch of the typed spacing
  // but is not equal to it.
  EXPECT_EQ(d.D[1], e.D1);
  // L(1) depends only on the lowest frequency and the rear diameter, so many cases share 430.1486.
  EXPECT_EQ(d.L[1], e.L1);
  // The rear diameter in inches after any unit conversion.
  EXPECT_EQ(d.DIAR, e.DIAR);
  // DIA must equal DIAR after the dialogue, so both are checked against the same expected value.
  EXPECT_EQ(d.DIA, e.DIAR);
  // DIAF is derived from TAU, N and the rear diameter; a change to any of the three moves it.
  EXPECT_EQ(d.DIAF, e.DIAF);
  // GAIN drops to 0 whenever SIGMA falls outside its limits, as the screen rows of those cases
  // also show.
  EXPECT_EQ(d.GAIN, e.GAIN);
  // FB is compared exactly; in these cases it is always a whole number of dB.
  EXPECT_EQ(d.FB, e.FB);
  // The dialogue must mark its parameters as entered.
  EXPECT_TRUE(d.HAVE_PARAMS);
  // Cleared, since the earlier design no longer matches the new parameters.
  EXPECT_FALSE(d.HAVE_DESIGN);
  // The trailing space is part of the expected title.
  EXPECT_EQ(d.TITLE, "UNTITLED DESIGN ");
  // The dialogue must not touch ZCHAR.
  EXPECT_EQ(d.ZCHAR, 200.0f);
  // Only the design by TAU and SIGMA fills the spacings, and only D(2)..D(N-1).
  const bool bySpacing = c.typed[3] == "y" || c.typed[3] == "Y";
  // The highest index the TAU-and-SIGMA design fills. N = 11 gives D(2)..D(10) written and D(11)
  // onward untouched. For the other designs nothing from D(2) up may change.
  const int last = static_cast<int>(e.N) - 1;
  // Starts at 2 because D(1) is checked above. Index 0 is not checked.
  for (int i = 2; i < Design::kMaxElements; ++i) {
    // Only a case answering yes to the TAU-and-SIGMA question expects written entries, and only up
    // to N - 1.
    if (bySpacing && i <= last)
      EXPECT_NE(d.D[i], kUntouched) << "D(" << i << ")";
    else
      EXPECT_EQ(d.D[i], kUntouched) << "D(" << i << ")";
  }
}

// Uses each case name as the test suffix, so a failure reads as
// Designs/Dialogue.ScreenAndDesign/<name>.
INSTANTIATE_TEST_SUITE_P(Designs, Dialogue, ::testing::ValuesIn(kDialogues),
                         [](const auto& test) { return std::string(test.param.name); });

// Pins every spacing of the TAU 0.9, SIGMA 0.15 design. Each entry is the one before times TAU:
// 129.04459 × 0.9 = 116.14013, stored as 116.14012.
TEST(Dialogue, SpacingTableOfTheDesignByTauAndSigma) {
  // Not preset with the sentinel, unlike the parameterised test.
  test::TestConsole tc;
  Design d;
  d.METRIC = false;
  // Same answers as the TauSigmaInches case, with the final empty line closing the pause.
  for (const char* t : {"14", "30", "1.5", "y", ".9", ".15", ""}) tc.line(t);
  enterDesign(tc.con, d);
  // Ten values for N = 11: D(1) through D(10).
  const float want[] = {129.04459f, 116.14012f, 104.52611f, 94.073494f, 84.666145f,
                        76.19953f,  68.579575f, 61.721615f, 55.549454f, 49.994507f};
  // Exact comparison of each entry, so rounding in the repeated multiplication must match as well.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(d.D[i], want[i - 1]) << "D(" << i << ")";
  // D(11), one past the last spacing of an 11-element design, is expected to be 0.0 in this Design
  // that was not preset.
  EXPECT_EQ(d.D[11], 0.0f);
}

// No accepted answer may leave the dialogue with no answer that passes later. A lowest frequency
// typed in kHz still has its highest frequencies: any one within the narrowband ratio is taken.
TEST(Dialogue, ALowestFrequencyInKilohertzLeavesAWayOn) {
  // Shows that a lowest frequency of 14000 is accepted and still leaves a highest frequency that
  // passes.
  test::TestConsole tc;
  Design d;
  // 14000 is taken as the lowest frequency. 30 is refused as not greater. 20000 draws the 10,000
  // MHz message. 14001 is accepted. The rest complete a TAU-and-SIGMA design.
  for (const char* typed : {"14000", "30", "20000", "14001", "1.5", "y", ".9", ".15", ""})
    tc.line(typed);
  // Must return, not loop forever asking for a highest frequency.
  enterDesign(tc.con, d);
  // All nine answers were used, so no answer was skipped or asked for twice.
  EXPECT_EQ(tc.keys.remaining(), 0u);
  // Stored as typed, with no unit change.
  EXPECT_EQ(d.F1, 14000.0f);
  // Equal to the fourth answer, since the two before it were refused.
  EXPECT_EQ(d.FH, 14001.0f);
  // The entry completed.
  EXPECT_TRUE(d.HAVE_PARAMS);
  // The messages are searched for anywhere on the screen rather than at fixed rows, so only their
  // presence is checked.
  const std::string screen = tc.screen();
  // Shows that 30 was refused as not above 14000.
  EXPECT_NE(screen.find(" Highest Frequency must be greater than lowest!!"), std::string::npos)
      << screen;
  // Shows that 20000 was refused by the upper frequency limit.
  EXPECT_NE(screen.find(" Enter Frequency < 10,000 MHz."), std::string::npos) << screen;
  // 14001 over 14000 is a narrow ratio, so the narrowband warning must appear.
  EXPECT_NE(screen.find("  Narrowband designs will have less gain and higher VSWR than shown!"),
            std::string::npos);
}

}  // namespace
}  // namespace arven

// Faults the key storm found in the entry, each as the shortest keys that show it.
namespace {

using arven::test::ProgramRun;

// A boom just below the largest float: its spacings, added up as the calculation and the report
// add them, would pass the largest float, so the entry refuses it and asks again.
TEST(Dialogue, BoomWhoseSpacingsOverflowIsRefused) {
  // A whole program run, so the refusal is checked along with the screens that follow the entry.
  ProgramRun p;
  p.run(
      "key n\nkey n\nkey d\nline 14\nline 30\nline 1.5\nline n\nline n\nline 7\n"
      "line 3.4028235e38\nline 600\nenter\n"
      "key c\nenter\nenter\nline 50\nkey n\nenter\n");
  // The design held by the program session after the whole script.
  const auto& d = p.session.design;
  // BL must be the accepted 600, not the refused boom. The tolerance is needed because BL after
  // the later screens is a float sum that need not be exactly 600.
  EXPECT_NEAR(d.BL, 600.0f, 0.01f) << p.screen();  // the sum of the spacings after the calculation
  // DCUM(1) through DCUM(6) for the seven elements must all be finite, which shows no running sum
  // overflowed.
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(std::isfinite(d.DCUM[i])) << "DCUM(" << i << ")";
}

// A negative or zero boom gave negative or zero spacings and SIGMA: a negative design saved as .LPD
// ran its fields together (" 14 30 0.8638487-0.1481321-600 8-127.4377 ...") and could not be
// recalled; a zero boom gave a NaN input resistance in the report. The entry asks again (here:
// -600 refused, 0 inches leads to feet, 0 feet refused, 50 feet).
TEST(Dialogue, BoomNotAboveZeroIsAskedAgain) {
  // A whole program run, so the refusals are seen in the context of the full session.
  ProgramRun p;
  // The boom answers are -600, 0 (which switches to feet), 0 feet and 50 feet. The element count
  // is 8.
  p.run(
      "key n\nkey n\nkey d\nline 14\nline 30\nline 1.5\nline n\nline n\nline 8\n"
      "line -600\nline 0\nline 0\nline 50\nenter\n");
  // 50 feet times 12 is exactly 600 inches, so an exact comparison holds.
  EXPECT_EQ(p.session.design.BL, 600.0f) << p.screen();
  // A positive boom gives a positive SIGMA.
  EXPECT_GT(p.session.design.SIGMA, 0.0f);
}

// A boom of 1e-44 inches made a design whose SIGMA rounds to 0 in single precision; the recall
// refuses a file with SIGMA 0, so such a design, once saved, could not be recalled (storm seeds
// 40000-47999, e.g. " 6 8 0.895826 0 2.942727e-044 6 7.006492e-045 1003.68 ..."). The entry
// refuses such a boom (then 600 is the boom).
TEST(Dialogue, DesignTheEntryMakesReadsBackFromItsFile) {
  // Checks that a design made by the entry survives a write and a parse of its file text.
  arven::test::TestConsole tc;
  arven::Design d;
  // 1e-44 is refused as the boom and 600 is taken. Two empty lines end the list.
  for (const char* typed : {"14", "30", "1.5", "n", "n", "8", "1e-44", "600", "", ""})
    tc.line(typed);
  // runFlow wraps the call to the entry.
  arven::test::runFlow([&] { arven::enterDesign(tc.con, d); });
  // Stops before parsing if the entry did not finish, since the file text would then describe no
  // entered design.
  ASSERT_TRUE(d.HAVE_PARAMS) << tc.screen();
  // Filled by parseDesignFile with the reason for a refusal.
  std::string why;
  // Parses the text produced from the design. On failure the message shows the reason and the text
  // that was refused.
  EXPECT_TRUE(arven::parseDesignFile(arven::designFileText(d, true), true, why))
      << why << ": " << arven::designFileText(d, true);
}

}  // namespace
