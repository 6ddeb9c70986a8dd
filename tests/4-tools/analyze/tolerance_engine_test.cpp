// The tolerance run of arven-analyze through the real engine, on a deck whose answer is known by
// construction: one fed dipole, resonant near the sweep, and two dipoles far off it that barely
// touch its impedance, so the fed one's length is what matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analyze/analyze_support.hpp"
#include "export/nec_engine.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

// Metres (no GS card). At 29 MHz the fed dipole reads about 72 - j0 ohms: SWR 1.04 against 75.
std::string threeDipoles(const char* frequencyCard) {
  return std::string(
             "CM three dipoles: the fed one, and two far off it\n"
             "CE\n"
             "GW 1 11 0 -2.5 0 0 2.5 0 0.001\n"
             "GW 2 11 30 -2.6 0 30 2.6 0 0.001\n"
             "GW 3 11 -30 -2.4 0 -30 2.4 0 0.001\n"
             "GE 0\n"
             "EX 0 1 6 0 1 0\n") +
         frequencyCard + "\nEN\n";
}

constexpr const char* kOneFrequency = "FR 0 1 0 0 29 0";
constexpr const char* kThreeFrequencies = "FR 0 3 0 0 28.5 0.5";

std::vector<std::string> toleranceArgs(const std::string& tolerance, const std::string& trials,
                                       const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"DIPOLES.NEC",     "--z0",     "75",
                                   "--front-azimuth", "0",        "--tolerance",
                                   tolerance,         "--trials", trials};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The CSV's rows of one run kind, each as its fields.
std::vector<std::vector<std::string>> rowsOf(const std::string& csv, const std::string& run) {
  std::vector<std::vector<std::string>> out;
  for (const auto& row : csvRows(csv))
    if (!row.empty() && row[0] == run) out.push_back(row);
  return out;
}

// The column's index by its header name.
std::size_t column(const std::string& csv, const std::string& name) {
  const auto header = csvRows(csv).front();
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return i;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

class ToleranceEngine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(haveNec2c()) << kNoEngine; }
  const TempDir dir{"tolerance"};
};

TEST_F(ToleranceEngine, ZeroToleranceKeepsEveryBuildAsDrawnWithNoSpread) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kThreeFrequencies));
  const CommandRun run = runAnalyze(dir.path(), toleranceArgs("0", "5", {"--csv", "t.csv"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Yield: 100.0 % of 5 trials (95 % interval 56.6\u2013100.0 %)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("drawn uniformly from -0 to +0 m"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Sensitivity"), std::string::npos) << "nothing to learn at 0";
  const std::string csv = readFile(dir / "t.csv");
  const auto drawn = rowsOf(csv, "as drawn");
  const auto trials = rowsOf(csv, "trial");
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(trials.size(), 5u);
  const std::size_t met = column(csv, "met_limits"), swr = column(csv, "worst_swr");
  for (const auto& t : trials) {
    EXPECT_EQ(t[met], "yes");
    // Every figure of every build is the design's own: no spread at all.
    for (std::size_t i = swr; i < swr + 4; ++i) EXPECT_EQ(t[i], drawn[0][i]) << i;
  }
  // The median, 5th and 95th percentile of the worst SWR are one figure.
  const std::size_t at = run.out.find("Worst SWR");
  ASSERT_NE(at, std::string::npos);
  std::istringstream row(run.out.substr(at + 9, run.out.find('\n', at) - at - 9));
  std::string median, low, high;
  row >> median >> low >> high;
  EXPECT_EQ(median, low);
  EXPECT_EQ(median, high);
}

TEST_F(ToleranceEngine, ToleranceThatDetunesEveryBuildGivesNoYield) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kOneFrequency));
  // Two centimetres on the fed dipole alone, either way, lift its SWR past 1.05.
  const CommandRun small =
      runAnalyze(dir.path(), toleranceArgs("2cm", "1", {"--max-swr", "1.05", "--csv", "s.csv"}));
  ASSERT_EQ(small.status, 0) << small.err;
  const std::string smallCsv = readFile(dir / "s.csv");
  const std::size_t met = column(smallCsv, "met_limits");
  EXPECT_EQ(rowsOf(smallCsv, "as drawn").at(0)[met], "yes");
  const auto oneAtATime = rowsOf(smallCsv, "one element");
  ASSERT_EQ(oneAtATime.size(), 6u);
  EXPECT_EQ(oneAtATime[0][met], "no");
  EXPECT_EQ(oneAtATime[1][met], "no");

  // Half a metre: every build's fed dipole is off by more than that (the draws of seed 1).
  const CommandRun run =
      runAnalyze(dir.path(),
                 toleranceArgs("0.5", "8", {"--max-swr", "1.05", "--seed", "1", "--csv", "t.csv"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Yield: 0.0 % of 8 trials (95 % interval 0.0\u201332.4 %)"),
            std::string::npos)
      << run.out;
  const std::string csv = readFile(dir / "t.csv");
  const std::size_t error1 = column(csv, "length_error_1");
  for (const auto& t : rowsOf(csv, "trial")) {
    EXPECT_EQ(t[met], "no");
    EXPECT_GE(std::fabs(std::strtod(t[error1].c_str(), nullptr)), 0.02);
  }
}

TEST_F(ToleranceEngine, SensitivityRanksTheCriticalElementFirst) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kThreeFrequencies));
  const CommandRun run = runAnalyze(dir.path(), toleranceArgs("5cm", "2", {"--plot", "t.svg"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::size_t table = run.out.find("Rank  Element");
  ASSERT_NE(table, std::string::npos) << run.out;
  std::istringstream rows(run.out.substr(table));
  std::string header, line;
  std::getline(rows, header);
  std::vector<int> elements;
  std::vector<double> swrPerCm;
  while (std::getline(rows, line) && !line.empty()) {
    std::istringstream f(line);
    int rank = 0, element = 0, tag = 0;
    double length = 0, swr = 0;
    f >> rank >> element >> tag >> length >> swr;
    elements.push_back(element);
    swrPerCm.push_back(std::fabs(swr));
  }
  ASSERT_EQ(elements.size(), 3u) << run.out;
  EXPECT_EQ(elements[0], 1) << run.out;
  // The fed dipole matters many times more than the far ones.
  EXPECT_GT(swrPerCm[0], 10 * swrPerCm[1]) << run.out;
  EXPECT_NE(run.out.find("the larger change per cm"), std::string::npos);
  const std::string svg = readFile(dir / "t.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(ToleranceEngine, SameSeedSameFilesAnotherSeedOtherBuilds) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kThreeFrequencies));
  const auto args = [](const char* seed, const char* csv) {
    return toleranceArgs("3cm", "4",
                         {"--seed", seed, "--position-tolerance", "10cm", "--csv", csv});
  };
  const CommandRun a = runAnalyze(dir.path(), args("7", "a.csv"));
  const CommandRun b = runAnalyze(dir.path(), args("7", "b.csv"));
  const CommandRun c = runAnalyze(dir.path(), args("8", "c.csv"));
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(readFile(dir / "a.csv"), readFile(dir / "b.csv"));
  EXPECT_NE(readFile(dir / "a.csv"), readFile(dir / "c.csv"));
  const std::string csv = readFile(dir / "a.csv");
  EXPECT_NE(rowsOf(csv, "trial").at(0)[column(csv, "position_error_1")], "0");
}

TEST_F(ToleranceEngine, FindToleranceReportsTheLargestKeepingTheYield) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kOneFrequency));
  const CommandRun run = runAnalyze(
      dir.path(), toleranceArgs("1cm", "4", {"--max-swr", "1.5", "--find-tolerance=75"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Largest tolerance keeping a yield of 75.0 %: \u00b1 "), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Tolerances tried:\n  \u00b1 1 cm: "), std::string::npos) << run.out;
}

// A limit every build keeps: the yield holds at every doubling, and the largest tolerance tried
// is a floor, said so.
TEST_F(ToleranceEngine, FindToleranceThatHoldsAtEveryDoublingSaysAtLeast) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kOneFrequency));
  const CommandRun run =
      runAnalyze(dir.path(), toleranceArgs("1cm", "2", {"--max-swr", "1000", "--find-tolerance"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Largest tolerance keeping a yield of 95.0 %: at least \u00b1 64 cm (the "
                         "largest tried), 100.0 % of 2 trials"),
            std::string::npos)
      << run.out;
}

// A terminate signal in the middle of the builds: the engine processes stop, the scratch files
// go, nothing is written and the program ends by the signal.
TEST_F(ToleranceEngine, TerminateStopsTheBuildsAndWritesNothing) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kThreeFrequencies));
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::create_directories(dir / "tmp");
  writeFile(dir / "bin/nec2c", "#!/bin/sh\nkill -TERM $PPID\nexec /usr/bin/nec2c \"$@\"\n");
  std::filesystem::permissions(dir / "bin/nec2c", std::filesystem::perms::owner_all);
  const CommandRun run = runProgram(
      analyzeProgram(), dir.path(), toleranceArgs("1cm", "3", {"--csv", "t.csv"}),
      "TMPDIR=" + shellQuoted(dir / "tmp") + " PATH=" + shellQuoted(dir / "bin") + ":\"$PATH\"");
  EXPECT_TRUE(run.status == -1 || run.status == 128 + 15) << run.status << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "t.csv"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
  EXPECT_EQ(run.out, "");
}

// A stand-in for nec2c that solves the design as drawn (its first element's card as written)
// and does what `other` says for every moved build, each of whose starts is logged to moved.log.
void writeEngine(const TempDir& dir, const std::string& other) {
  std::filesystem::create_directories(dir / "bin");
  writeFile(dir / "bin/nec2c",
            "#!/bin/sh\nif grep -q '^GW 1 11 0 -2.5 0 0 2.5 0 0.001$' \"$2\"; "
            "then exec /usr/bin/nec2c \"$@\"; fi\necho moved >> " +
                shellQuoted(dir / "moved.log") + "\n" + other + "\n");
  std::filesystem::permissions(dir / "bin/nec2c", std::filesystem::perms::owner_all);
}

std::string withEngine(const TempDir& dir) {
  return "PATH=" + shellQuoted(dir / "bin") + ":\"$PATH\"";
}

// Over a perfect ground the space wave cancels at the horizon: a cut there has no field, and
// the run fails before any build with the plain analysis's reason.
TEST_F(ToleranceEngine, AsDrawnWithoutSoundFiguresFailsTheRunWithTheReason) {
  writeFile(dir / "DIPOLES.NEC",
            "CM three dipoles 10 m over a perfect ground\nCE\n"
            "GW 1 11 0 -2.5 10 0 2.5 10 0.001\nGW 2 11 30 -2.6 10 30 2.6 10 0.001\n"
            "GW 3 11 -30 -2.4 10 -30 2.4 10 0.001\nGE 1\nGN 1\nEX 0 1 6 0 1 0\n" +
                std::string(kThreeFrequencies) + "\nEN\n");
  const CommandRun run =
      runAnalyze(dir.path(), toleranceArgs("1cm", "3", {"--elevation", "0", "--csv", "t.csv"}));
  EXPECT_EQ(run.status, 4) << run.out;
  EXPECT_NE(run.err.find("the design as drawn cannot be judged: at 28.500 MHz: no field at the "
                         "cut's elevation over this ground"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "t.csv"));
}

// Every moved build refused by the engine: each counts as missing the limits, with the reason
// in the report and in the CSV's status column; the design as drawn stays solved.
TEST_F(ToleranceEngine, AnUnsoundTrialBuildCountsAsMissingWithItsReason) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kThreeFrequencies));
  writeEngine(dir, "echo 'ERROR: the stand-in refuses, moved builds' >&2; exit 1");
  const CommandRun run = runProgram(analyzeProgram(), dir.path(),
                                    toleranceArgs("1cm", "3", {"--csv", "t.csv"}), withEngine(dir));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Yield: 0.0 % of 3 trials"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("3 builds could not be solved and count as missing the limits (the CSV's "
                         "status column says why); the first, trial 1: nec2c refused the deck"),
            std::string::npos)
      << run.out;
  const std::string csv = readFile(dir / "t.csv");
  const std::size_t status = column(csv, "status"), met = column(csv, "met_limits");
  EXPECT_EQ(rowsOf(csv, "as drawn").at(0)[status], "solved");
  const auto trials = rowsOf(csv, "trial");
  ASSERT_EQ(trials.size(), 3u);
  for (const auto& t : trials) {
    EXPECT_EQ(t[met], "no");
    EXPECT_EQ(t[status].rfind("not solved: nec2c refused the deck", 0), 0u) << t[status];
  }
}

// The first build whose engine run outlasts --timeout ends the run, named, and no further build
// is started: one start of the sleeping engine in the log.
TEST_F(ToleranceEngine, TheFirstTimeOutEndsTheRunAtOnceNamingTheBuild) {
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kThreeFrequencies));
  writeEngine(dir, "exec sleep 60");
  const CommandRun run =
      runProgram(analyzeProgram(), dir.path(),
                 toleranceArgs("1cm", "50", {"--timeout", "0.5", "--parts", "1", "--csv", "t.csv"}),
                 withEngine(dir));
  EXPECT_EQ(run.status, 4) << run.out;
  EXPECT_NE(run.err.find("element 1 (tag 1) cut long: nec2c took longer than --timeout 0.5 s; "
                         "the run stops there, no further build was started"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "t.csv"));
  EXPECT_EQ(readFile(dir / "moved.log"), "moved\n");
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.name; }

class ToleranceRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ToleranceRefusal, EndsWithStatusTwoAndSaysWhy) {
  const TempDir dir("tolerance-refused");
  writeFile(dir / "DIPOLES.NEC", threeDipoles(kOneFrequency));
  const CommandRun run = runAnalyze(dir.path(), GetParam().args);
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, ToleranceRefusal,
    ::testing::Values(
        Refusal{"UnknownUnit", {"DIPOLES.NEC", "--tolerance", "3furlongs"}, "has a unit other"},
        Refusal{"NotALength", {"DIPOLES.NEC", "--tolerance", "abc"}, "is not a length"},
        Refusal{"TrialsWithoutTolerance", {"DIPOLES.NEC", "--trials", "5"}, "add --tolerance"},
        Refusal{"YieldOverAHundred",
                {"DIPOLES.NEC", "--tolerance", "1", "--find-tolerance=120"},
                "is not a yield"},
        Refusal{"EmptyTolerance", {"DIPOLES.NEC", "--tolerance", ""}, "\"\" is not a length"},
        Refusal{
            "HexadecimalTolerance", {"DIPOLES.NEC", "--tolerance", "0x1p-4"}, "is not a length"},
        Refusal{"CutsTheShortestToNothing",
                {"DIPOLES.NEC", "--tolerance", "1e9"},
                "would cut element 3 (tag 3, 4.8 m long) to nothing"},
        Refusal{"ExactlyTheShortestLength",
                {"DIPOLES.NEC", "--tolerance", "4.8"},
                "would cut element 3"},
        Refusal{"MovesAnElementPastItsNeighbour",
                {"DIPOLES.NEC", "--tolerance", "1cm", "--position-tolerance", "15"},
                "could move an element past its neighbour"},
        Refusal{"NegativeSeed", {"DIPOLES.NEC", "--tolerance", "1", "--seed", "-1"}, "--seed"},
        Refusal{"SeedPastTheLargest",
                {"DIPOLES.NEC", "--tolerance", "1", "--seed", "18446744073709551616"},
                "not a whole number from 0 to 18446744073709551615"},
        Refusal{"HexadecimalSeed", {"DIPOLES.NEC", "--tolerance", "1", "--seed", "0x10"}, "--seed"},
        Refusal{"HexadecimalTrials",
                {"DIPOLES.NEC", "--tolerance", "1", "--trials", "0x10"},
                "--trials"},
        Refusal{"StepWithTolerance",
                {"DIPOLES.NEC", "--tolerance", "1cm", "--step", "0.1"},
                "takes no --step"}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace arven::test
