/*
 * The instruction screens: four fixed pages of text, each shown on a cleared screen and followed
 * by a pause for Enter, then one blank screen with a closing prompt. Each page is a constexpr
 * array of string_view, and one template prints arrays of any length. showHelp is the only entry
 * point; the title screen and the main menu's H key both call it, and both ask the metric question
 * afterwards.
 */
#include <array>
#include <string_view>

#include "console/prompts.hpp"
#include "design/program_version.hpp"
#include "flow/program.hpp"

namespace arven {

namespace {

// All four pages share this prompt. The closing blank screen uses its own prompt instead.
constexpr std::string_view kHelpPause = " HIT ENTER TO CONTINUE WITH INSTRUCTIONS:";

// The array size is the page's line count. A size smaller than the list fails to compile, while a
// larger one pads the page with empty string_views, which print as blank lines.
constexpr std::array<std::string_view, 23> kPage1{
    "",
    " This is ARVEN v. " ARVEN_SHOWN_VERSION,
    "    ",
    " This program helps to create the LPDA antenna geometry from   ",
    " variables which you input.  After the geometry is created,    ",
    " you may save the design in several formats.   The  *.LPD",
    " format is only for use within this program. The *.ANT formats",
    " are used in the NW, MN and AO antenna programs.  The *.NEC format is",
    " used in NEC-2, GNEC, EZNEC, 4NEC2 and NEC-4 codes. The *.N4W format ",
    " is used in NEC4WIN95. These programs may be used to calculate and",
    " analyze the complete antenna performance.",
    "  ",
    " 1.  To begin, you must either recall a previously saved geometry file ",
    "     or create a new geometry from the input prompts.  You may recall ",
    "     *.LPA or *.LPD files which were created by ARVEN.  You may",
    "     edit any of the parameters.",
    " 2.  After recalling and/or editing the geometry file, the next step is to ",
    "     calculate the design.",
    " 3.  After calculation, you may save the design to the *.LPD format",
    "     or export the design to *.ANT, *.NEC or *.N4W formats.",
    "     You may also print the design to a connected printer.",
    "  ",
    "",
};

// These lines are only printed. Nothing in this file checks the TAU ranges or gain figures against
// the values the design code works with, so any change must be made to both by hand.
constexpr std::array<std::string_view, 24> kPage2{
    " ",
    " To create a new geometry, you must enter the lowest frequency   ",
    " of operation, the highest frequency of operation, the rear element",
    " diameter, and optionally, TAU and SIGMA. To  ensure adequate frequency  ",
    " coverage, ARVEN calculates the shortest element based on 1.3 times   ",
    " the required highest frequency.  ",
    "  ",
    "  ",
    " If you choose to base your design on 'TAU' and 'SIGMA', choose   ",
    " a value of 'TAU' in the range of 0.80 to 0.96.     ",
    "  ",
    "  ",
    " TAU = 0.80 - 0.85:     F/B= 10 - 14 dB     Gain= 5.3 - 7 dBi   ",
    " TAU = 0.85 - 0.90:     F/B= 14 - 20 dB     Gain= 5.8 - 8 dBi   ",
    " TAU = 0.90 - 0.93:     F/B= 20 - 25 dB     Gain= 6.6 - 9 dBi   ",
    " TAU = 0.93 - 0.96:     F/B= 25 - 35 dB     Gain= 7.2 - 10 dBi  ",
    "    ",
    " The gain figures presented here are from Figure 14-26 of the ",
    " Antenna Engineering Handbook, and are also shown in the current ",
    " edition of the ARRL Antenna Handbook. L/D is assumed to be 125.",
    " For maximum gain for a given 'TAU', choose the 'Optimum SIGMA'. ",
    " This will result in very wide element spacings and a long boom.",
    " Lower values of SIGMA will produce lower gain figures.  ",
    "  ",
};

// The formulas are printed text only. For a worked example of the element count: with F1 = 14, FH
// = 30 and TAU = 0.9, FA = 39, and LOG(14/39)/LOG(0.9) + 1 ≈ 9.72 + 1 = 10.72, which CINT rounds
// to 11 elements. The optimum SIGMA at TAU = 0.9 is 0.243 * 0.9 - 0.051 ≈ 0.168.
constexpr std::array<std::string_view, 23> kPage3{
    " ASSUMPTIONS:",
    "   ",
    " TAU = L(2) / L(1) = D(2) / D(1)  ",
    " SIGMA = D(1) / (2 * L(1)) ",
    " Optimum SIGMA = 0.243 * TAU - 0.051  ",
    "   ",
    " Number of Elements = CINT(LOG(F1/FA)/LOG(TAU)+1) ",
    "                   where F1 = Lowest Frequency ",
    "                    and  FA = 1.3 * Highest Frequency",
    "  ",
    " Maximum elements = 65,  Maximum Frequency =  3,000 MHz",
    " Minimum Feeder Z = 75 ohms",
    " ",
    " For narrowband designs (less than 1/4 octave), the gain ",
    " will be less and the VSWR will be higher than normal. ",
    " For antennas with a frequency range greater than 3:1, the ",
    " feeder impedance should be greater than 150 ohms.  ",
    " A utility is included to help determine the geometry of ",
    " the transposed feedline which feeds the dipole elements. ",
    " This is required when saving in the AO format. ",
    " ",
    " ",
    " ",
};

// Our own revision history.
constexpr std::array<std::string_view, 26> kPage4{
    " REVISION HISTORY:",
    "  ",
    " 3.34  Runs in its own resizable window on modern desktops; the",
    "       design report can go to the system's default printer.",
    " 3.33  Design and model files are written whole: a failed save",
    "       leaves the previous file untouched and says why.",
    " 3.32  Recall refuses files that cannot make a design and keeps",
    "       the current design unchanged.",
    " 3.31  NEC4WIN95 export (.N4W) with the feeder built from wires.",
    " 3.30  Layout viewer with magnification.",
    " 3.20  Feedline geometry utility for round and square tubing.",
    " 3.10  AO export with a transposed wire feeder and optional",
    "       rear termination.",
    " 3.00  NW export with optional forward sweep of the elements.",
    " 2.50  Known-design evaluation: matches the highest frequency to",
    "       the initial spacing of an existing antenna.",
    " 2.40  Metric dimensions on every screen and at every prompt.",
    " 2.30  Balun advice and the anomalous-resonance warning.",
    " 2.20  Gain and front-to-back estimate from TAU and SIGMA.",
    " 2.10  Design by element count and boom length.",
    " 2.00  NEC card-deck export with tapered segmentation and a",
    "       crossed transmission-line feeder.",
    " 1.00  First version: design by TAU and SIGMA, element table,",
    "       feeder impedance and the .LPA design file.",
    "  ",
    "  ",
};

// K is deduced from each page's array, so pages of 23, 24 and 26 lines share this one function.
template <std::size_t K>
void showPage(Console& con, const std::array<std::string_view, K>& lines) {
  // Every page starts on a cleared screen, and the Enter pause comes after its last line, so the
  // user reads one page at a time.
  con.cls();
  for (std::string_view line : lines) con.printLine(line);
  pauseForEnter(con, kHelpPause);
}

}  // namespace

// The pages always appear in the same order, 1 to 4, with no way to skip ahead; each page waits
// for Enter.
void showHelp(Console& con) {
  showPage(con, kPage1);
  con.printLine();
  showPage(con, kPage2);
  showPage(con, kPage3);
  showPage(con, kPage4);
  // The help ends on an almost empty screen with a different prompt, and control then returns to
  // the caller, which asks the metric question.
  con.cls();
  con.printLine("   ");
  pauseForEnter(con, " PRESS ONLY 'ENTER' TO CONTINUE FROM MAIN MENU:");
}

}  // namespace arven
