// What arven-optimize refuses before any work: each refusal says why, ends with its status and
// leaves the directory as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "optimize/optimize_support.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

// Each case runs in its own directory and must fail the same way: the expected status, the
// expected words on standard error, nothing on standard output, no files written and nec2c never
// started.
TEST(OptimizeInput, BadInputIsRefusedWithItsStatusAndNothingWritten) {
  // The last case passes this directory as the whole PATH, so nec2c cannot be found and the run
  // must end with status 3.
  TempDir empty("optimize-no-path");  // a PATH without nec2c
  // A PATH whose nec2c notes that it was started: bad input never reaches the engine.
  TempDir fake("optimize-fake-engine");
  const std::string called = fake.path() + "/called";
  // The script's `:` with a redirection creates the empty file `called`. That file stays there, so
  // its existence after any case shows the engine was started.
  writeFile(fake.path() + "/nec2c", "#!/bin/sh\n: > '" + called + "'\nexit 1\n");
  // Without the execute bit the shell would not run the script, and the runs would look like nec2c
  // is missing instead of bad input being refused first.
  ASSERT_EQ(::chmod((fake.path() + "/nec2c").c_str(), 0755), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;
    // Left empty, the case runs with the fake engine's directory as PATH.
    std::string path = "";
  };
  // These are the other options a run needs. `with` appends them after a case's own arguments, so
  // each case differs from a valid run only in the one value under test.
  const std::vector<std::string> ok = {"--diameter", "1", "--out", "BEAM"};
  auto with = [&](std::vector<std::string> a) {
    a.insert(a.end(), ok.begin(), ok.end());
    return a;
  };
  // Each limit is tried from both sides, both with nearby and with extreme values. Status 2 marks
  // refused arguments and status 3 a missing engine. Under --metric, the boom limit is reported in
  // metres.
  const std::vector<Case> cases = {
      {with({"18", "14"}), 2, "FH must be above F1"},
      {with({"14", "14"}), 2, "FH must be above F1"},
      {with({"1.5", "14"}), 2, "F1 must be at least 2 MHz"},
      {with({"2", "31"}), 2, "FH / F1 exceeds 15:1"},
      {with({"14", "30", "--max-boom", "-5"}), 2, "--max-boom must be from 1 to 20000 inches"},
      {with({"14", "30", "--max-swr", "-2"}), 2, "--max-swr must be above 1 and at most 50"},
      {with({"14", "30", "--min-fb", "-3"}), 2, "--min-fb must be from 0 to 60 dB"},
      {with({"14", "30", "--z0", "0"}), 2, "--z0 must be from 1 to 2000 ohms"},
      {with({"14", "30", "--max-elements", "3"}), 2, "--max-elements must be from 4 to 60"},
      {with({"14", "30", "--time-limit", "-1"}), 2,
       "--time-limit must be above 0 and at most 10000000 seconds"},
      {with({"14", "30", "--max-boom", "1e-30"}), 2, "--max-boom must be from 1 to 20000 inches"},
      {with({"14", "30", "--max-boom", "1e39"}), 2, "--max-boom must be from 1 to 20000 inches"},
      {with({"144", "440", "--metric", "--max-boom", "0.01"}), 2,
       "--max-boom must be from 0.02 to 500 metres"},
      {with({"14", "30", "--max-swr", "1e30"}), 2, "--max-swr must be above 1 and at most 50"},
      {with({"14", "30", "--min-fb", "1e30"}), 2, "--min-fb must be from 0 to 60 dB"},
      {with({"14", "30", "--z0", "1e30"}), 2, "--z0 must be from 1 to 2000 ohms"},
      {with({"14", "30", "--time-limit", "1e30"}), 2,
       "--time-limit must be above 0 and at most 10000000 seconds"},
      {with({"14", "30", "--evaluations", "2000000000"}), 2,
       "--evaluations must be from 1 to 1000000"},
      {with({"14", "30", "--evaluations", "0"}), 2, "--evaluations must be from 1 to 1000000"},
      {with({"14", "30", "--parts", "0"}), 2, "--parts must be from 1 to 256"},
      {with({"14", "30", "--parts", "257"}), 2, "--parts must be from 1 to 256"},
      {with({"14", "30", "--frobnicate"}), 2, "--frobnicate"},
      {{"14", "30", "--out", "BEAM"}, 2, "--diameter is required"},
      {with({"14", "30", "--diameter", "9"}), 2, "--diameter"},
      {with({"14", "30", "--plot", "BEAM.gif"}), 2, "--plot writes .svg, .png or .pdf files"},
      {{"14", "30", "--diameter", "1", "--out", "no/such/dir/BEAM"}, 2, "no/such/dir/BEAM"},
      // A directory that takes no new file, whoever asks (root passes every permission check).
      {{"14", "30", "--diameter", "1", "--out", "/proc/BEAM"}, 2, "cannot write /proc/BEAM.LPD"},
      {with({"14", "30"}), 3, "nec2c, the NEC-2 engine, is not installed", empty.path()},
  };
  // A fresh TempDir per case makes the filesIn check see only what that run wrote.
  for (const Case& c : cases) {
    std::string line;
    // The joined arguments label any failure with the command line that caused it.
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    TempDir dir("optimize-input");
    const OptimizeRun run = runOptimize(dir.path(), c.args, c.path.empty() ? fake.path() : c.path);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // `rfind` with position 0 tests that standard error begins with the program's prefix.
    EXPECT_EQ(run.err.rfind("arven-optimize: ", 0), 0u) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(filesIn(dir.path()).empty());
    // `called` is never removed, so once one case starts nec2c, this check also fails for every
    // later case.
    EXPECT_FALSE(std::filesystem::exists(called)) << "nec2c was started";
  }
}

// Outputs that are one file however they are named (NAME.LPD and NAME.NEC as hard or symbolic
// links of each other, a plot that is a link to NAME.csv) are refused before the search: status
// 2 at once (a hang would be killed by the timeout), nothing written, the links as they were.
TEST(OptimizeInput, OutputsThatAreOneFileAreRefusedBeforeTheSearch) {
  namespace fs = std::filesystem;
  // Each case links files in the directory before the run and names the extra arguments and the
  // message expected.
  const struct {
    const char* what;
    void (*arrange)(const fs::path& dir);
    std::vector<std::string> more;
    const char* says;
  } cases[] = {
      {"hard link",
       [](const fs::path& d) { fs::create_hard_link(d / "o.LPD", d / "o.NEC"); },
       {},
       "o.LPD and o.NEC name the same file"},
      {"symbolic link",
       [](const fs::path& d) { fs::create_symlink("o.LPD", d / "o.NEC"); },
       {},
       "o.LPD and o.NEC name the same file"},
      {"a plot linked to the table not made yet",
       [](const fs::path& d) { fs::create_symlink("o.csv", d / "plot.svg"); },
       {"--plot", "plot.svg"},
       "o.csv and --plot plot.svg name the same file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("optimize-one-file");
    // The hard link needs `o.LPD` to exist, and the symbolic links are relative. The plot's link
    // points at `o.csv`, which does not exist yet.
    writeFile(dir / "o.LPD", "old\n");
    c.arrange(dir.path());
    // The names before the run are compared after it, so any file created or link replaced shows.
    const auto before = filesIn(dir.path());
    std::vector<std::string> args = {"14", "30",    "--diameter", "1.5", "--evaluations",
                                     "5",  "--out", "o"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    // The run is killed after 60 seconds if it hangs. A hang then shows up as a status other than
    // 2.
    const OptimizeRun run = runProgram(optimizeProgram(), dir.path(), args, "timeout -s KILL 60");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(dir.path()), before);
    // The old bytes survive, so the refusal touched neither the file nor its link.
    EXPECT_EQ(readFile(dir / "o.LPD"), "old\n");
  }
}

TEST(OptimizeInput, HelpAndVersionGoToStandardOutput) {
  TempDir dir("optimize-help");
  const OptimizeRun help = runOptimize(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  // Each option must appear somewhere in the help text on standard output.
  for (const char* option : {"--diameter", "--z0", "--max-boom", "--max-elements", "--max-swr",
                             "--min-fb", "--time-limit", "--seed", "--parts", "--plot", "--out"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const OptimizeRun version = runOptimize(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  // The version line must start with the program's name.
  EXPECT_EQ(version.out.rfind("arven-optimize ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace arven::test
