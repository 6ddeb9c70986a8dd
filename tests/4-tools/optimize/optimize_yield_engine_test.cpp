// arven-optimize --tolerance through nec2c: the answer's tolerance report beside it, taken by the
// sheet its printed command makes; the same files from an MPI job; a yield never reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "export/nec_engine.hpp"
#include "optimize/optimize_support.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

// The words of the printed sheet command after "arven-sheet".
std::vector<std::string> sheetWords(const std::string& out) {
  const std::string marker = "Builder's sheet: arven-sheet ";
  const std::size_t at = out.find(marker);
  if (at == std::string::npos) return {};
  std::istringstream words(out.substr(at + marker.size(), out.find('\n', at) - at - marker.size()));
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  return args;
}

TEST(OptimizeYieldEngine, TheReportGoesOnTheSheetAndAJobWritesTheFilesOfOneProcess) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  ASSERT_EQ(std::system("command -v mpirun >/dev/null"), 0) << "Open MPI (openmpi-bin) missing";
  const TempDir one("optimize-yield-one"), job("optimize-yield-job");
  const std::vector<std::string> problem =
      cheapProblem("BEAM", {"--parts", "2", "--tolerance", "3mm", "--trials", "4"});
  const OptimizeRun run = runOptimize(one.path(), problem);
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("Yield at \u00b1 3 mm, judged on the band: "), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Wrote BEAM.LPD, BEAM.NEC, BEAM.csv, BEAM-tolerance.csv\n"),
            std::string::npos)
      << run.out;
  // The deck says what it was judged against; the sheet command runs as printed, with the report.
  const std::string deck = readFile(one / "BEAM.NEC");
  EXPECT_NE(deck.find("CM  Judged against 50 ohms over 14 to 18 MHz by arven-optimize\r\n"
                      "CM  Limits judged: SWR at most 2\r\n"),
            std::string::npos)
      << deck;
  const std::vector<std::string> words = sheetWords(run.out);
  EXPECT_EQ(words, (std::vector<std::string>{"BEAM.NEC", "--tolerance-report", "BEAM-tolerance.csv",
                                             "--pdf", "BEAM-sheet.pdf"}));
  const CommandRun sheet = runProgram(ARVEN_SHEET_PROGRAM, one.path(), words);
  ASSERT_EQ(sheet.status, 0) << sheet.err;
  EXPECT_NE(sheet.out.find("Tolerance run: cut to \u00b1 3 mm: "), std::string::npos) << sheet.out;

  const TempDir tmp("arven-mpi", "/tmp");
  std::vector<std::string> args = {"-np", "3", "--oversubscribe", optimizeProgram()};
  args.insert(args.end(), problem.begin(), problem.end());
  const CommandRun ranks =
      runProgram("mpirun", job.path(), args,
                 "OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 TMPDIR=" +
                     shellQuoted(tmp.path()));
  ASSERT_EQ(ranks.status, 0) << ranks.err << ranks.out;
  for (const char* name : {"BEAM.LPD", "BEAM.NEC", "BEAM.csv", "BEAM-tolerance.csv"})
    EXPECT_EQ(readFile(job / name), readFile(one / name)) << name;
}

// Every element cut within a metre: no design keeps every build within SWR 2. The closest is
// written as a design that misses its limits is, and the run ends with status 1.
TEST(OptimizeYieldEngine, AYieldNeverReachedWritesTheClosestAndEndsWithStatusOne) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  InTempDir dir("optimize-yield-missed");
  const OptimizeRun run =
      runOptimize(dir.path(), cheapProblem("BEAM", {"--parts", "2", "--tolerance", "1m", "--yield",
                                                    "99", "--trials", "4", "--evaluations", "6"}));
  EXPECT_EQ(run.status, 1) << run.err << run.out;
  EXPECT_NE(run.err.find("arven-optimize: no design found keeps 99 % of its builds within the "
                         "limits at \u00b1 1 m; the closest is written: "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("target 99 % not reached"), std::string::npos) << run.out;
  for (const char* name : {"BEAM.LPD", "BEAM.NEC", "BEAM.csv", "BEAM-tolerance.csv"})
    EXPECT_TRUE(fs::exists(dir.path() + "/" + name)) << name;
}

}  // namespace
}  // namespace arven::test
