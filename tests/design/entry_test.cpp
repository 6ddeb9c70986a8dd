#include "design/entry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "files/design_file.hpp"
#include "support/harness.hpp"

namespace arven {
namespace {

constexpr float kUntouched = -7.0f;  // table entries the dialogue must not reach

// What the design holds after the dialogue.
struct Expected {
  float F1, FH, FA, TAU, SIGMA, N, BL, D1, L1, DIAR, DIAF, GAIN, FB;
};

// The answers typed (the last one for the closing pause), every line the dialogue leaves on
// the screen from the top, and the design afterwards.
struct DialogueCase {
  const char* name;
  bool metric;
  std::vector<std::string> typed;
  std::vector<std::string> transcript;
  Expected e;
};

// The rows a transcript leaves on the 30-row screen: the last line is followed by a line end,
// so a transcript of 30 lines or more has scrolled and the bottom row is empty.
std::vector<std::string> visibleRows(std::vector<std::string> transcript) {
  transcript.emplace_back();
  if (transcript.size() > 30) transcript.erase(transcript.begin(), transcript.end() - 30);
  return transcript;
}

std::vector<std::string> screenRows(const test::TestConsole& tc, std::size_t count) {
  std::vector<std::string> rows;
  for (std::size_t r = 1; r <= count; ++r) rows.push_back(tc.row(static_cast<int>(r)));
  return rows;
}

const std::vector<DialogueCase> kDialogues = {
    {"TauSigmaInches",
     false,
     {"14", "30", "1.5", "y", ".9", ".15", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) y", "Enter 'TAU' ( .76 - .98 ) :.9",
      "Optimum SIGMA is: 0.17", "Enter 'SIGMA' ( .01 - .20 ) :.15", "Number of Elements =  11",
      "Boomlength = 840.495 inches", "           =  70.0 feet", "TAU =  0.9", "SIGMA =  0.15",
      "Approx. Gain =  8 dBi (  5.85 dBd )", "Initial Spacing D(1) = 129.045 inches",
      "Longest Element L(1) =  430.15 inches", "", "PRESS ENTER TO CONTINUE:"},
     {14.0f, 30.0f, 39.0f, 0.8999999761581421f, 0.15000000596046448f, 11.0f, 840.4951171875f,
      129.04458618164062f, 430.1485900878906f, 1.5f, 0.5230175256729126f, 8.0f, 20.0f}},
    {"TauSigmaMetric",
     true,
     {"14", "30", "38.1", "Y", "0.9", "0.15", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (mm):38.1",
      "Do you wish to base design on TAU and SIGMA? (Y/N) Y", "Enter 'TAU' ( .76 - .98 ) :0.9",
      "Optimum SIGMA is: 0.17", "Enter 'SIGMA' ( .01 - .20 ) :0.15", "Number of Elements =  11",
      "Boomlength =  21.3 meters", "TAU =  0.9", "SIGMA =  0.15",
      "Approx. Gain =  8 dBi (  5.85 dBd )", "Initial Spacing D(1) =   3.3 meters",
      "Longest Element L(1) =  10.926 meters", "", "PRESS ENTER TO CONTINUE:"},
     {14.0f, 30.0f, 39.0f, 0.8999999761581421f, 0.15000000596046448f, 11.0f, 840.4951171875f,
      129.04458618164062f, 430.1485900878906f, 1.4999969005584717f, 0.5230164527893066f, 8.0f,
      20.0f}},
    {"TauSigmaLongBoomMetric",
     true,
     {"14", "30", "50", "y", ".98", ".2", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (mm):50", "Do you wish to base design on TAU and SIGMA? (Y/N) y",
      "Enter 'TAU' ( .76 - .98 ) :.98", "Optimum SIGMA is: 0.19", "Enter 'SIGMA' ( .01 - .20 ) :.2",
      "Number of Elements =  52", "Boomlength = 140.5 meters",
      " Boom length is impractical for some designs.", "TAU =  0.98", "SIGMA =  0.2",
      "Approx. Gain =  10.5 dBi (  8.35 dBd )", "Initial Spacing D(1) =   4.4 meters",
      "Longest Element L(1) =  10.926 meters", "", "PRESS ENTER TO CONTINUE:"},
     {14.0f, 30.0f, 39.0f, 0.9800000190734863f, 0.20000000298023224f, 52.0f, 5532.68994140625f,
      172.05943298339844f, 430.1485900878906f, 1.9684998989105225f, 0.7025313377380371f, 10.5f,
      30.0f}},
    {"CountBoomInFeet",
     false,
     {"14", "30", "1.5", "n", "n", "10", "0", "25", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n", "",
      "The design will be based on the specified number of elements", "and the boom length.",
      "Enter number of elements:10", "Enter boomlength in inches: (Enter 0 to use Feet) 0",
      "Enter boomlength in feet: 25", "TAU = 0.89", "Initial Spacing D(1) =  50.354 inches",
      "Longest Element L(1) = 430.149 inches", "SIGMA = 0.06",
      "Approx. Gain =  6.5 dBi (  4.35 dBd )", "Front-to-Back =  13 to  19 dB", "",
      "PRESS ENTER TO CONTINUE:"},
     {14.0f, 30.0f, 39.0f, 0.8924063444137573f, 0.0585307739675045f, 10.0f, 300.0f,
      50.353858947753906f, 430.1485900878906f, 1.5f, 0.5384620428085327f, 6.5f, 16.0f}},
    {"CountMetric",
     true,
     {"14", "30", "40", "N", "N", "12", "6", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (mm):40", "Do you wish to base design on TAU and SIGMA? (Y/N) N",
      "Do you wish to evaluate a known design? (Y/N) N", "",
      "The design will be based on the specified number of elements", "and the boom length.",
      "Enter number of elements:12", "Enter boomlength in meters: 6", "TAU = 0.91",
      "Initial Spacing D(1) =   0.8 meters", "Longest Element L(1) =  10.926 meters",
      "SIGMA = 0.04", "Approx. Gain =  7 dBi (  4.85 dBd )", "Front-to-Back =  17 to  23 dB", "",
      "PRESS ENTER TO CONTINUE:"},
     {14.0f, 30.0f, 39.0f, 0.9110689759254456f, 0.038093097507953644f, 12.0f, 236.22000122070312f,
      32.771385192871094f, 430.1485900878906f, 1.5748000144958496f, 0.5653133392333984f, 7.0f,
      20.0f}},
    {"CountFractionalElements",
     false,
     {"14", "30", "1.5", "n", "n", "10.5", "300", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n", "",
      "The design will be based on the specified number of elements", "and the boom length.",
      "Enter number of elements:10.5", "Enter boomlength in inches: (Enter 0 to use Feet) 300",
      "TAU = 0.90", "Initial Spacing D(1) =  47.844 inches",
      "Longest Element L(1) = 430.149 inches", "SIGMA = 0.06",
      "Approx. Gain =  7 dBi (  4.85 dBd )", "Front-to-Back =  13 to  19 dB", "",
      "PRESS ENTER TO CONTINUE:"},
     {14.0f, 30.0f, 39.0f, 0.897769033908844f, 0.055613480508327484f, 10.5f, 300.0f,
      47.844120025634766f, 430.1485900878906f, 1.5f, 0.5384621024131775f, 7.0f, 16.0f}},
    {"CountNarrowband",
     false,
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
     {10.0f, 12.0f, 15.59999942779541f, 0.9149031639099121f, 0.023618655279278755f, 6.0f, 120.0f,
      28.446685791015625f, 602.2080078125f, 0.5f, 0.3205130100250244f, 0.0f, 0.0f}},
    {"CountThinShortTau",
     false,
     {"2", "30", "0.01", "no", "no", "4", "100", ""},
     {"Enter Lowest Frequency (MHz):2",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):0.01",
      "Do you wish to base design on TAU and SIGMA? (Y/N) no",
      "Do you wish to evaluate a known design? (Y/N) no",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:4",
      "Enter boomlength in inches: (Enter 0 to use Feet) 100",
      "TAU = 0.37",
      " TAU is outside of useable range  -  please select more elements.",
      "Initial Spacing D(1) =  66.245 inches",
      "Longest Element L(1) = 301.104%e+1 inches",
      "SIGMA = 0.01",
      " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back = -3 to  3 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {2.0f, 30.0f, 39.0f, 0.3715257942676544f, 0.011000283993780613f, 4.0f, 100.0f,
      66.24459075927734f, 3011.0400390625f, 0.009999999776482582f, 0.0005128222983330488f, 0.0f,
      0.0f}},
    {"EdgesLowFrequencyRatioDiameterCount",
     false,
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
      "Longest Element L(1) = 301.104%e+1 inches",
      "SIGMA = 0.00",
      " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back = -3 to  3 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {2.0f, 30.0f, 39.0f, 0.9546478986740112f, 0.0023814148735255003f, 65.0f, 300.0f,
      14.341071128845215f, 3011.0400390625f, 8.0f, 0.41025713086128235f, 0.0f, 0.0f}},
    {"NarrowbandAboveTenThousand",
     false,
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
      "SIGMA = 3.23%e+1",
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  13 to  19 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {10000.0f, 11000.0f, 14299.9990234375f, 0.8876083493232727f, 32.299781799316406f, 4.0f, 100.0f,
      37.376792907714844f, 0.5785920023918152f, 0.009999999776482582f, 0.0069930097088217735f, 0.0f,
      16.0f}},
    {"TenThousandLimitAtRatioOneQuarter",
     false,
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
     {8000.0f, 10000.0f, 13000.0f, 0.974770724773407f, 4.534886360168457f, 20.0f, 100.0f,
      6.559622287750244f, 0.7232400178909302f, 0.5f, 0.30769261717796326f, 0.0f, 30.0f}},
    {"MetricSmallestDiameterBoomInFeet",
     true,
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
     {14.0f, 30.0f, 39.0f, 0.7107027173042297f, 0.15737727284431458f, 4.0f, 300.0f,
      135.39122009277344f, 430.1485900878906f, 0.00984250009059906f, 0.0035332092083990574f, 6.5f,
      8.0f}},
    {"TauGivingSixtyOneElements",
     false,
     {"2", "30", "1.5", "y", "0.9517", ".1", "0.95", ".1", ""},
     {"Enter Lowest Frequency (MHz):2",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) y",
      "Enter 'TAU' ( .76 - .98 ) :0.9517",
      "Optimum SIGMA is: 0.18",
      "Enter 'SIGMA' ( .01 - .20 ) :.1",
      "Number of elements exceeds 60.  Please choose a lower TAU.",
      "Enter 'TAU' ( .76 - .98 ) :0.95",
      "Optimum SIGMA is: 0.18",
      "Enter 'SIGMA' ( .01 - .20 ) :.1",
      "Number of Elements =  59",
      "Boomlength = 114.293%e+2 inches",
      "           = 952.4 feet",
      " Boom length is impractical for some designs.",
      "TAU =  0.95",
      "SIGMA =  0.1",
      "Approx. Gain =  8.5 dBi (  6.35 dBd )",
      "Initial Spacing D(1) = 602.208 inches",
      "Longest Element L(1) = 3011.04 inches",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {2.0f, 30.0f, 39.0f, 0.949999988079071f, 0.10000000149011612f, 59.0f, 11429.33984375f,
      602.2080078125f, 3011.0400390625f, 1.5f, 0.07657025009393692f, 8.5f, 25.0f}},
    {"KnownSpacingExactlyQuarterBoom",
     false,
     {"14", "30", "1.5", "n", "y", "10", "300", "75.01", "75", ""},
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
     {14.0f, 106.40422821044922f, 138.32568359375f, 0.7752996683120728f, 0.08718033879995346f,
      10.0f, 300.0f, 75.0009994506836f, 430.1485900878906f, 1.5f, 0.15181604027748108f, 6.0f,
      8.0f}},
    {"KnownSpacingMatched",
     false,
     {"14", "30", "1.5", "n", "y", "10", "300", "50", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) y", "",
      "The design will be based on the specified number of elements", "and the boom length.",
      "Enter number of elements:10", "Enter boomlength in inches: (Enter 0 to use Feet) 300",
      "Enter initial spacing D(1) in inches: 50", "TAU = 0.89",
      "Initial Spacing D(1) =  50.001 inches", "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.06", "Approx. Gain =  6.5 dBi (  4.35 dBd )", "Front-to-Back =  13 to  19 dB", "",
      "PRESS ENTER TO CONTINUE:"},
     {14.0f, 29.423343658447266f, 38.2503662109375f, 0.8943329453468323f, 0.05812058970332146f,
      10.0f, 300.0f, 50.000980377197266f, 430.1485900878906f, 1.5f, 0.5490151643753052f, 6.5f,
      16.0f}},
    {"KnownSpacingDrivesTauAboveOne",
     false,
     {"14", "30", "1.5", "n", "Y", "10", "300", "30", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) Y", "",
      "The design will be based on the specified number of elements", "and the boom length.",
      "Enter number of elements:10", "Enter boomlength in inches: (Enter 0 to use Feet) 300",
      "Enter initial spacing D(1) in inches: 30", "TAU = 1.03",
      "Initial Spacing D(1) =  30.000 inches", "Longest Element L(1) = 430.149 inches",
      "SIGMA = 0.03", "Approx. Gain =  8.5 dBi (  6.35 dBd )", "Front-to-Back =  27 to  33 dB", "",
      "PRESS ENTER TO CONTINUE:"},
     {14.0f, 8.538507461547852f, 11.100054740905762f, 1.0261250734329224f, 0.0348711796104908f,
      10.0f, 300.0f, 29.99957847595215f, 430.1485900878906f, 1.5f, 1.8918815851211548f, 8.5f,
      30.0f}},
    {"KnownMetric",
     true,
     {"14", "30", "40", "n", "y", "12", "6", "1", ""},
     {"Enter Lowest Frequency (MHz):14", "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (mm):40", "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) y", "",
      "The design will be based on the specified number of elements", "and the boom length.",
      "Enter number of elements:12", "Enter boomlength in meters: 6",
      "Enter initial spacing D(1) in meters: 1", "TAU = 0.87",
      "Initial Spacing D(1) =   1.0 meters", "Longest Element L(1) =  10.926 meters",
      "SIGMA = 0.05", "Approx. Gain =  6.5 dBi (  4.35 dBd )", "Front-to-Back =  13 to  19 dB", "",
      "PRESS ENTER TO CONTINUE:"},
     {14.0f, 50.58040237426758f, 65.75437927246094f, 0.8688156604766846f, 0.045764416456222534f,
      12.0f, 236.22000122070312f, 39.37099838256836f, 430.1485900878906f, 1.5748000144958496f,
      0.3352968394756317f, 6.5f, 16.0f}},
    {"NonFiniteFrequenciesAndBoom",
     false,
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
     {14.0f, 30.0f, 39.0f, 0.8924063444137573f, 0.0585307739675045f, 10.0f, 300.0f,
      50.353858947753906f, 430.1485900878906f, 1.5f, 0.5384620428085327f, 6.5f, 16.0f}},
    {"FrequencyTooLargeToSize",
     false,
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
      "SIGMA = 1.12%e+3",
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  27 to  33 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {9.999999680285692e+37f, 1.0999999546902214e+38f, 1.429999930956083e+38f, 0.9610377550125122f,
      1119.7197265625f, 10.0f, 1.0000000031710769e-30f, 1.2957217971345596e-31f,
      5.785920374019685e-35f, 1.0f, 0.6993008255958557f, 0.0f, 30.0f}},
    {"MetricBoomOverflow",
     true,
     {"14", "30", "40", "n", "n", "10", "1e37", "7", ""},
     {"Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (mm):40",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) n",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:10",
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
     {14.0f, 30.0f, 39.0f, 0.8924063444137573f, 0.05376831814646721f, 10.0f, 275.5899963378906f,
      46.25673294067383f, 430.1485900878906f, 1.5748000144958496f, 0.5653133392333984f, 6.5f,
      16.0f}},
    {"SigmaOverflowFromBoom",
     false,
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
      "SIGMA = 1.12%e+27",
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  27 to  33 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {1.0000000150474662e+30f, 1.1000000165522128e+30f, 1.429999968627372e+30f, 0.9610377550125122f,
      1.1197197264574112e+27f, 10.0f, 100.0f, 12.9572172164917f, 5.785919953828944e-27f, 1.5f,
      1.048951268196106f, 0.0f, 30.0f}},
    {"KnownSpacingNotPositiveAndBoomZero",
     false,
     {"14", "30", "1.5", "n", "y", "10", "0", "0", "25", "0", "-5", "50", ""},
     {"Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) y",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:10",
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
     {14.0f, 29.423343658447266f, 38.2503662109375f, 0.8943329453468323f, 0.05812058970332146f,
      10.0f, 300.0f, 50.000980377197266f, 430.1485900878906f, 1.5f, 0.5490151643753052f, 6.5f,
      16.0f}},
    {"KnownSpacingNeverMatched",
     false,
     {"14", "30", "1.5", "n", "y", "10", "100000", "25000", ""},
     {"Enter Lowest Frequency (MHz):14",
      "Enter Highest Frequency (MHz):30",
      "Enter rear-element diameter (inches):1.5",
      "Do you wish to base design on TAU and SIGMA? (Y/N) n",
      "Do you wish to evaluate a known design? (Y/N) y",
      "",
      "The design will be based on the specified number of elements",
      "and the boom length.",
      "Enter number of elements:10",
      "Enter boomlength in inches: (Enter 0 to use Feet) 100000",
      "Enter initial spacing D(1) in inches: 25000",
      " Initial spacing not matched within 0.001 inch; closest match kept.",
      "TAU = 0.78",
      " TAU is outside of useable range  -  please select more elements.",
      "Initial Spacing D(1) = 250.000%e+2 inches",
      "Longest Element L(1) = 430.149 inches",
      "SIGMA = 2.91%e+1",
      " SIGMA IS ABOVE LIMIT",
      "Approx. Gain =  0 dBi ( -2.15 dBd )",
      "Front-to-Back =  5 to  11 dB",
      "",
      "PRESS ENTER TO CONTINUE:"},
     {14.0f, 106.3990707397461f, 138.31887817382812f, 0.7753039002418518f, 29.059728622436523f,
      10.0f, 100000.0f, 25000.001953125f, 430.1485900878906f, 1.5f, 0.151823490858078f, 0.0f,
      8.0f}},
};

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, ScreenAndDesign) {
  const DialogueCase& c = GetParam();
  test::TestConsole tc;
  tc.con.print("left over from the main menu");
  Design d;
  d.METRIC = c.metric;
  d.HAVE_DESIGN = true;
  d.D.fill(kUntouched);
  d.ZCHAR = 200;
  for (const std::string& t : c.typed) tc.line(t);
  enterDesign(tc.con, d);
  EXPECT_EQ(tc.keys.remaining(), 0u);

  const std::vector<std::string> want = visibleRows(c.transcript);
  EXPECT_EQ(screenRows(tc, want.size()), want);
  for (int r = static_cast<int>(want.size()) + 1; r <= 30; ++r)
    EXPECT_EQ(tc.row(r), "") << "row " << r;

  const Expected& e = c.e;
  EXPECT_EQ(d.F1, e.F1);
  EXPECT_EQ(d.FH, e.FH);
  EXPECT_EQ(d.FA, e.FA);
  EXPECT_EQ(d.TAU, e.TAU);
  EXPECT_EQ(d.SIGMA, e.SIGMA);
  EXPECT_EQ(d.N, e.N);
  EXPECT_EQ(d.BL, e.BL);
  EXPECT_EQ(d.D[1], e.D1);
  EXPECT_EQ(d.L[1], e.L1);
  EXPECT_EQ(d.DIAR, e.DIAR);
  EXPECT_EQ(d.DIA, e.DIAR);
  EXPECT_EQ(d.DIAF, e.DIAF);
  EXPECT_EQ(d.GAIN, e.GAIN);
  EXPECT_EQ(d.FB, e.FB);
  EXPECT_TRUE(d.HAVE_PARAMS);
  EXPECT_FALSE(d.HAVE_DESIGN);
  EXPECT_EQ(d.TITLE, "UNTITLED DESIGN ");
  EXPECT_EQ(d.ZCHAR, 200.0f);
  // Only the design by TAU and SIGMA fills the spacings, and only D(2)..D(N-1).
  const bool bySpacing = c.typed[3] == "y" || c.typed[3] == "Y";
  const int last = static_cast<int>(e.N) - 1;
  for (int i = 2; i < Design::kMaxElements; ++i) {
    if (bySpacing && i <= last)
      EXPECT_NE(d.D[i], kUntouched) << "D(" << i << ")";
    else
      EXPECT_EQ(d.D[i], kUntouched) << "D(" << i << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, Dialogue, ::testing::ValuesIn(kDialogues),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Dialogue, SpacingTableOfTheDesignByTauAndSigma) {
  test::TestConsole tc;
  Design d;
  d.METRIC = false;
  for (const char* t : {"14", "30", "1.5", "y", ".9", ".15", ""}) tc.line(t);
  enterDesign(tc.con, d);
  const float want[] = {129.04458618164062f, 116.14012145996094f, 104.52610778808594f,
                        94.07349395751953f,  84.66614532470703f,  76.19953155517578f,
                        68.57957458496094f,  61.721614837646484f, 55.54945373535156f,
                        49.9945068359375f};
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(d.D[i], want[i - 1]) << "D(" << i << ")";
  EXPECT_EQ(d.D[11], 0.0f);
}

// No accepted answer may leave the dialogue with no answer that passes later. A lowest frequency
// typed in kHz still has its highest frequencies: any one within the narrowband ratio is taken.
TEST(Dialogue, ALowestFrequencyInKilohertzLeavesAWayOn) {
  test::TestConsole tc;
  Design d;
  for (const char* typed : {"14000", "30", "20000", "14001", "1.5", "y", ".9", ".15", ""})
    tc.line(typed);
  enterDesign(tc.con, d);
  EXPECT_EQ(tc.keys.remaining(), 0u);
  EXPECT_EQ(d.F1, 14000.0f);
  EXPECT_EQ(d.FH, 14001.0f);
  EXPECT_TRUE(d.HAVE_PARAMS);
  const std::string screen = tc.screen();
  EXPECT_NE(screen.find(" Highest Frequency must be greater than lowest!!"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(" Enter Frequency < 10,000 MHz."), std::string::npos) << screen;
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
TEST(EntryStormFindings, BoomWhoseSpacingsOverflowIsRefused) {
  ProgramRun p;
  p.run(
      "key n\nkey n\nkey d\nline 14\nline 30\nline 1.5\nline n\nline n\nline 7\n"
      "line 3.4028235e38\nline 600\nenter\n"
      "key c\nenter\nenter\nline 50\nkey n\nenter\n");
  const auto& d = p.session.design;
  EXPECT_NEAR(d.BL, 600.0f, 0.01f) << p.screen();  // the sum of the spacings after the calculation
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(std::isfinite(d.DCUM[i])) << "DCUM(" << i << ")";
}

// A negative or zero boom gave negative or zero spacings and SIGMA: a negative design saved as .LPD
// ran its fields together (" 14 30 0.8638487-0.1481321-600 8-127.4377 ...") and could not be
// recalled; a zero boom gave a NaN input resistance in the report. The entry asks again (here:
// -600 refused, 0 inches leads to feet, 0 feet refused, 50 feet).
TEST(EntryStormFindings, BoomNotAboveZeroIsAskedAgain) {
  ProgramRun p;
  p.run(
      "key n\nkey n\nkey d\nline 14\nline 30\nline 1.5\nline n\nline n\nline 8\n"
      "line -600\nline 0\nline 0\nline 50\nenter\n");
  EXPECT_EQ(p.session.design.BL, 600.0f) << p.screen();
  EXPECT_GT(p.session.design.SIGMA, 0.0f);
}

// A boom of 1e-44 inches made a design whose SIGMA rounds to 0 in single precision; the recall
// refuses a file with SIGMA 0, so such a design, once saved, could not be recalled (storm seeds
// 40000-47999, e.g. " 6 8 0.895826 0 2.942727e-044 6 7.006492e-045 1003.68 ..."). The entry
// refuses such a boom (then 600 is the boom).
TEST(EntryStormFindings, DesignTheEntryMakesReadsBackFromItsFile) {
  arven::test::TestConsole tc;
  arven::Design d;
  for (const char* typed : {"14", "30", "1.5", "n", "n", "8", "1e-44", "600", "", ""})
    tc.line(typed);
  arven::test::runFlow([&] { arven::enterDesign(tc.con, d); });
  ASSERT_TRUE(d.HAVE_PARAMS) << tc.screen();
  std::string why;
  EXPECT_TRUE(arven::parseDesignFile(arven::designFileText(d, true), true, why))
      << why << ": " << arven::designFileText(d, true);
}

}  // namespace
