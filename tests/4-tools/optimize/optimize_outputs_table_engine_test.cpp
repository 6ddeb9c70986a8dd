// arven-optimize's outputs (NAME.LPD, NAME.NEC, NAME.csv and the plot) over the cases every
// tool's writer meets: the report and the plot sent where a shell points them, a FIFO among the
// NAME files, the set killed at each step of its writer (the next start is arven-sheet's),
// a triple fault whose kept file survives the next runs, and an exFAT image where names that
// differ in case only are one file. The smallest search: a 20 m band on three frequencies, four
// elements, two evaluations, one engine process.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "export/nec_engine.hpp"
#include "optimize/optimize_support.hpp"
#include "support/harness.hpp"
#include "support/output_cases.hpp"
#include "support/sanitized.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

// The problem, with the boom given (the old and the new set differ in it) and more options.
std::vector<std::string> tinyProblem(const std::string& boom,
                                     const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {
      "14",         "14.35", "--diameter",    "1", "--max-elements", "4",
      "--max-boom", boom,    "--evaluations", "2", "--seed",         "3",
      "--parts",    "1"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

CommandRun optimize(const std::string& dir, const std::vector<std::string>& args,
                    const std::string& prefix = kHardLimit) {
  return runProgram(optimizeProgram(), dir, args, prefix);
}

std::string words(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += " " + shellQuoted(a);
  return line;
}

// The report says how long the search took and names the outputs; two runs share the rest.
std::string withoutTimeAndNames(const std::string& text) {
  const std::string timeless =
      std::regex_replace(text, std::regex(" in [0-9]+:[0-9][0-9]"), " in -");
  return std::regex_replace(
      timeless, std::regex("\n(Wrote |Builder's sheet: |NEC-2 analysis of )[^\n]*"), "\n$1-");
}

// A stream case through the plot (the tool's name is the plot's) or through NAME (the
// tool's name is NAME.csv, the other outputs made beside it).
struct OptimizeStream {
  bool throughName;
  StreamCase c;
};
void PrintTo(const OptimizeStream& s, std::ostream* os) { PrintTo(s.c, os); }

std::vector<OptimizeStream> streamCases() {
  const std::string refused = "--plot writes .svg, .png or .pdf files, not ";
  std::vector<OptimizeStream> cases = {
      {false,
       {"TheReportToAFileThePlotToItsFile", "tool r.svg > table.txt; echo $? > status.txt", 0,
        "r.svg", false, "", ""}},
      {false,
       {"TheReportIntoAPipeThePlotToItsFile",
        "tool r.svg | cat > table.txt; echo ${PIPESTATUS[0]} > status.txt", 0, "r.svg", false, "",
        ""}},
      {false,
       {"ThePlotToAFifoWithOneReader", "tool f.svg > table.txt; echo $? > status.txt; wait $reader",
        0, "got.txt", false, "", "f.svg"}},
      {false,
       {"ThePlotToAFifoWithoutReader", "mkfifo f.svg; tool f.svg > table.txt; echo $? > status.txt",
        5, "", false,
        "cannot write f.svg: it is a FIFO that no program is reading; nothing was sent to it", ""}},
      // The plot's format is its name's extension, which a stream's name has not.
      {false,
       {"ThePlotToDashIsRefused", "tool - > table.txt; echo $? > status.txt", 2, "", false,
        refused + "-", ""}},
      {false,
       {"ThePlotToStandardOutputIsRefused", "tool /dev/stdout > table.txt; echo $? > status.txt", 2,
        "", false, refused + "/dev/stdout", ""}},
      {false,
       {"ThePlotThroughProcessSubstitutionIsRefused",
        "tool >(cat > got.txt) > table.txt; echo $? > status.txt; wait $!", 2, "", false,
        refused + "/dev/fd/", ""}},
      {true,
       {"NameDotCsvAFifoWithOneReader",
        "tool F.csv > table.txt; echo $? > status.txt; wait $reader", 0, "got.txt", false, "",
        "F.csv"}},
      {true,
       {"NameDotCsvAFifoWithoutReader",
        "mkfifo F.csv; tool F.csv > table.txt; echo $? > status.txt", 5, "", false,
        "cannot write F.csv: it is a FIFO that no program is reading; nothing was sent to it", ""}},
  };
  return cases;
}

class OptimizeStreams : public ::testing::TestWithParam<OptimizeStream> {};

TEST_P(OptimizeStreams, OutputGoesWhereTheUserPointsIt) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const OptimizeStream& s = GetParam();
  TempDir dir("optimize-stream-" + s.c.label);
  StreamTool tool;
  const std::string run =
      "\"$OPTIMIZE\"" + words(tinyProblem("150")) + (s.throughName ? "" : " --out R");
  tool.definition = "OPTIMIZE=" + shellQuoted(optimizeProgram()) + "; tool() { " + run +
                    (s.throughName ? " --out \"${1%.csv}\"; }" : " --plot \"$1\"; }");
  tool.plainName = s.throughName ? "plain.csv" : "plain.svg";
  tool.stable = withoutTimeAndNames;
  runStreamCase(dir.path(), tool, s.c);
  if (s.c.status == 0) {
    const std::string name = s.throughName ? "F" : "R";
    const std::string plot = s.throughName ? "" : ", " + (s.c.fifo.empty() ? s.c.got : s.c.fifo);
    EXPECT_NE(
        readFile(dir / "table.txt")
            .find("\nWrote " + name + ".LPD, " + name + ".NEC, " + name + ".csv" + plot + "\n"),
        std::string::npos);
  }
  // The files beside the FIFO are written whole with it, or none when it took nothing.
  if (s.throughName && s.c.status == 0) {
    EXPECT_EQ(readFile(dir / "F.LPD"), readFile(dir / "plain.LPD"));
    EXPECT_EQ(readFile(dir / "F.NEC"), readFile(dir / "plain.NEC"));
  } else if (s.throughName) {
    EXPECT_FALSE(fs::exists(dir / "F.LPD"));
    EXPECT_FALSE(fs::exists(dir / "F.NEC"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OptimizeStreams, ::testing::ValuesIn(streamCases()),
                         [](const auto& param) { return param.param.c.label; });

// The outputs in the order the writer puts them in place.
const std::vector<std::string> kOutputs = {"R.LPD", "R.NEC", "R.csv", "r.svg"};

// Every step of the writer for four outputs that stand; the first syncs (of the new files,
// before anything is placed) left out but the last of them.
std::vector<WriterKill> kills() {
  std::vector<WriterKill> v = writerKills(5, 4, 5, 0);
  for (int n = 4; n <= 12; ++n) v.push_back({"fsync", n, ""});
  return v;
}

class OptimizeKills : public ::testing::TestWithParam<WriterKill> {};

TEST_P(OptimizeKills, TheNextStartOfAnotherToolLeavesTheSetAllOldOrAllNew) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  const WriterKill k = GetParam();
  const std::vector<std::string> run = tinyProblem("150", {"--out", "R", "--plot", "r.svg"});
  TempDir top("optimize-kill-" + killName(k));
  const std::string dir = top / "work", fresh = top / "fresh";
  fs::create_directory(dir);
  // The old versions are any bytes: the writer does not read them.
  for (const std::string& name : kOutputs) writeFile(dir + "/" + name, "old " + name + "\n");
  const auto old = filesOf(dir);
  // The new set made over a copy as the killed run will make it, then the killed run.
  bool journalLeft = false;
  ASSERT_NO_FATAL_FAILURE(killAtWriterCall(
      dir, fresh, top / "calls", k,
      [&](const std::string& in, const std::string& prefix) { return optimize(in, run, prefix); },
      journalLeft));
  // The next start of a tool writing in that directory: the builder's sheet of the new design.
  writeFile(dir + "/IN.LPD", readFile(fresh + "/R.LPD"));
  const CommandRun next =
      runProgram(ARVEN_SHEET_PROGRAM, dir, {"IN.LPD", "--csv", "other.csv"}, kHardLimit);
  ASSERT_EQ(next.status, 0) << next.err;
  fs::remove(fs::path(dir) / "other.csv");
  fs::remove(fs::path(dir) / "IN.LPD");
  expectAllOldOrAllNew(old, filesOf(fresh), filesOf(dir), kOutputs, journalLeft, next.err);
}

INSTANTIATE_TEST_SUITE_P(Steps, OptimizeKills, ::testing::ValuesIn(kills()),
                         [](const auto& param) { return killName(param.param); });

TEST(OptimizeOutputFaults, AKeptOldFileSurvivesATripleFaultAndTheNextRuns) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  TempDir dir("optimize-triple-fault");
  expectKeptFileSurvives(
      dir.path(),
      [&](const std::string& prefix) {
        return optimize(dir.path(), tinyProblem("150", {"--out", "R", "--plot", "r.svg"}), prefix);
      },
      kOutputs);
}

// On exFAT (no hard links: old versions are kept as synced copies) a set is replaced whole, and
// NAME given in another case names the files that stand: each replaced, none doubled, nothing
// hidden left.
TEST(OptimizeOutputFaults, TheSetIsReplacedOnExfatAndCaseOnlyNamesAreItsFiles) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  std::string why;
  if (!canMountExfat(why)) GTEST_SKIP() << why;
  TempDir dir("optimize-exfat");
  const std::string run = std::string(kHardLimit) + " " + shellQuoted(optimizeProgram());
  const std::string body =
      run + words(tinyProblem("150", {"--out", "R", "--plot", "r.svg"})) +
      " >/dev/null 2>>../err; echo $? >../status\n"
      "mkdir ../first && cp R.LPD R.NEC R.csv r.svg ../first/\n" +
      run + words(tinyProblem("120", {"--out", "R", "--plot", "r.svg"})) +
      " >/dev/null 2>>../err; echo $? >>../status\n"
      "mkdir ../second && cp R.LPD R.NEC R.csv r.svg ../second/; ls -a >../listing\n" +
      run + words(tinyProblem("150", {"--out", "r", "--plot", "R.SVG"})) +
      " >/dev/null 2>>../err; echo $? >>../status\n"
      "mkdir ../third && cp -a . ../third/\n";
  const int status = runOnExfat(dir.path(), {}, body);
  if (status == 77) GTEST_SKIP() << "no exFAT image could be mounted";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(readFile(dir / "status"), "0\n0\n0\n") << readFile(dir / "err");
  EXPECT_EQ(readFile(dir / "listing"), ".\n..\nR.LPD\nR.NEC\nR.csv\nr.svg\n");
  // The second set as a plain file system gets it.
  const std::string plain = dir / "plain";
  fs::create_directory(plain);
  ASSERT_EQ(optimize(plain, tinyProblem("120", {"--out", "R", "--plot", "r.svg"})).status, 0);
  for (const std::string& name : kOutputs)
    EXPECT_EQ(readFile(dir / ("second/" + name)), readFile(plain + "/" + name)) << name;
  // The third: one file under each name, whichever case the directory keeps, the first set's
  // bytes again.
  const auto third = filesOf(dir / "third");
  EXPECT_EQ(third.size(), kOutputs.size()) << "a name doubled or a hidden file left";
  for (const std::string& name : kOutputs) {
    std::string found;
    for (const auto& [entry, bytes] : third)
      if (entry.size() == name.size() &&
          std::equal(entry.begin(), entry.end(), name.begin(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        found = bytes;
    // The plot's title names the design as NAME was spelt ("r: ", encoded).
    if (name == "r.svg")
      found = std::regex_replace(found, std::regex("&#x72;&#x3a;"), "&#x52;&#x3a;");
    EXPECT_EQ(found, readFile(dir / ("first/" + name))) << name;
  }
}

}  // namespace
}  // namespace arven::test
