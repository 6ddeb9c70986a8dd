// What arven-analyze refuses before any work (status 2): each refusal says why and leaves the
// directory as it was. No engine runs, so the checking tree runs these too.
#include <gtest/gtest.h>

#include "analyze/analyze_support.hpp"

namespace arven::test {
namespace {

const ErrorCase kRefusals[] = {
    {"NoSuchFile", {"MISSING.NEC"}, 2, "cannot read MISSING.NEC"},
    {"DirectoryAsFile", {"DIR.NEC"}, 2, "cannot read DIR.NEC"},
    {"ShortDesignFile",
     {"OLD.LPA"},
     2,
     "holds no feeder impedance: save the design in the long form (.LPD)"},
    {"WrongForm", {"GOOD.ANT"}, 2, "neither a NEC deck (.NEC) nor a long-form design file (.LPD)"},
    {"BrokenDesignFile", {"BROKEN.LPD"}, 2, "is not a usable long-form design file"},
    {"DeckWithoutSource", {"NOSOURCE.NEC"}, 2, "no source (EX card)"},
    // Counts that crashed (a wrapped count) or aborted (memory): refused before the engine.
    {"AbsurdCount", {"ABSURD.NEC"}, 2, "its FR card asks for more than 10 000 frequencies"},
    {"HugeCount", {"HUGE.NEC"}, 2, "its FR card asks for more than 10 000 frequencies"},
    {"StepBeyondTheMaximum",
     {"GOOD.NEC", "--step", "0.0001"},
     2,
     "--step 0.0001 gives 150 001 frequencies, more than 10 000"},
    {"DesignFileStepBeyondTheMaximum",
     {"GOOD.LPD", "--step", "0.0001"},
     2,
     "arven-analyze: --step 0.0001 gives 150 001 frequencies, more than 10 000\n"},
    {"PlotFormat", {"GOOD.NEC", "--plot", "new.gif"}, 2, "--plot writes .svg, .png or .pdf files"},
    {"UnknownOption", {"GOOD.NEC", "--colour"}, 2, "--colour"},
    {"NoFile", {"--z0", "50"}, 2, "FILE is required"},
    {"NegativeImpedance",
     {"GOOD.NEC", "--z0=-50"},
     2,
     "--z0: must be above 0 and at most 100000 ohms, not -50"},
    // Every number option has a finite upper bound, said in words.
    {"EndlessTimeLimit",
     {"GOOD.NEC", "--timeout", "1e300"},
     2,
     "--timeout: must be above 0 and at most 1e+06 seconds, not 1e300"},
    {"ZeroStep",
     {"GOOD.NEC", "--step", "0"},
     2,
     "--step: must be above 0 and at most 100000 MHz, not 0"},
    {"NoParts", {"GOOD.NEC", "--parts", "0"}, 2, "--parts: must be from 1 to 256, not 0"},
    {"FrontPastAFullTurn",
     {"GOOD.NEC", "--front-azimuth", "400"},
     2,
     "--front-azimuth: must be from -360 to 360 degrees, not 400"},
    {"EndlessFrontToBackLimit",
     {"GOOD.NEC", "--tolerance", "1", "--min-fb", "1e30"},
     2,
     "--min-fb: must be from 0 to 60 dB, not 1e30"},
    // The tolerance run's options.
    {"UnknownUnit", {"GOOD.NEC", "--tolerance", "3furlongs"}, 2, "has a unit other"},
    {"NotALength", {"GOOD.NEC", "--tolerance", "abc"}, 2, "is not a length"},
    {"TrialsWithoutTolerance", {"GOOD.NEC", "--trials", "5"}, 2, "add --tolerance"},
    {"YieldOverAHundred",
     {"GOOD.NEC", "--tolerance", "1", "--find-tolerance=120"},
     2,
     "is not a yield"},
};

class AnalyzeInput : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AnalyzeInput, RefusedWithStatusTwoAndNothingWritten) {
  expectErrorAndNothingWritten(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Refusals, AnalyzeInput, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace arven::test
