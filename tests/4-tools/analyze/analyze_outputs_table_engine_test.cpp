// arven-analyze's outputs over the cases every tool's writer meets: the CSV sent to the streams
// a shell gives it beside a plot file, a run of two outputs killed at each step of its writer,
// a triple fault whose kept file survives the next runs, and
// names that differ in case only on exFAT. A small deck on two frequencies keeps nec2c's part
// short.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analyze/analyze_support.hpp"
#include "export/export_fixtures.hpp"
#include "export/nec_engine.hpp"
#include "nec/design_decks.hpp"
#include "support/harness.hpp"
#include "support/output_cases.hpp"
#include "support/sanitized.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

// Four elements, two frequencies.
void writeDeck(const std::string& dir) {
  const Design d = lpdaDesign(14, 18, 4, 0.15f, 1.0f, 100);
  writeFile(dir + "/GOOD.NEC", necDeck(d, plainAnswers(d, 2)));
}

CommandRun analyze(const std::string& dir, const std::vector<std::string>& args,
                   const std::string& prefix = kHardLimit) {
  std::vector<std::string> all = {"GOOD.NEC", "--parts", "1"};
  all.insert(all.end(), args.begin(), args.end());
  return runProgram(analyzeProgram(), dir, all, prefix);
}

class AnalyzeStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(AnalyzeStreams, TheCsvGoesWhereTheUserPointsItBesideThePlot) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const StreamCase& c = GetParam();
  TempDir dir("analyze-stream-" + c.label);
  writeDeck(dir.path());
  StreamTool tool;
  tool.definition = "ANALYZE=" + shellQuoted(analyzeProgram()) +
                    "; tool() { \"$ANALYZE\" GOOD.NEC --parts 1 --plot p.svg --csv \"$1\"; }";
  tool.plainName = "plain.csv";
  runStreamCase(dir.path(), tool, c);
  if (c.status == 0) {
    EXPECT_TRUE(readFile(dir / "p.svg").starts_with("<?xml")) << "the plot beside the stream";
  } else if (c.status == 5) {
    EXPECT_FALSE(fs::exists(dir / "p.svg")) << "the plot stayed without its CSV";
  }
}

std::vector<StreamCase> streamCases() {
  std::vector<StreamCase> cases = standardStreamCases("--csv", "f.csv");
  // The plot names no stream: it needs its format's extension.
  cases.push_back({"APlotToStandardOutputIsRefused",
                   "\"$ANALYZE\" GOOD.NEC --plot - > table.txt; echo $? > status.txt", 2, "", false,
                   "--plot writes .svg, .png or .pdf files, not -", ""});
  // A device is sent to last: when it fails, the plot put in place before it is taken back.
  cases.push_back({"AFullDevice", "tool /dev/full > table.txt; echo $? > status.txt", 5, "", false,
                   "cannot write /dev/full: No space left on device; nothing was sent to it", ""});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyzeStreams, ::testing::ValuesIn(streamCases()),
                         [](const auto& param) { return param.param.label; });

// Both outputs stand before the run; WithANewOutput: the CSV is made new (rolling back removes
// it). The old versions are any bytes: the writer does not read them.
std::vector<WriterKill> kills() {
  std::vector<WriterKill> v = writerKills(3, 2, 3, 7);
  for (const WriterKill& k : writerKills(3, 1, 2, 0, "WithANewOutput")) v.push_back(k);
  return v;
}

class AnalyzeKills : public ::testing::TestWithParam<WriterKill> {};

TEST_P(AnalyzeKills, TheNextStartLeavesTheSetAllOldOrAllNew) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  const WriterKill k = GetParam();
  const std::vector<std::string> run = {"--csv", "a.csv", "--plot", "b.svg"};
  TempDir top("analyze-kill-" + killName(k));
  const std::string dir = top / "work", fresh = top / "fresh";
  fs::create_directory(dir);
  writeDeck(dir);
  if (k.variant.empty()) writeFile(dir + "/a.csv", "old a.csv\n");
  writeFile(dir + "/b.svg", "old b.svg\n");
  const auto old = filesOf(dir);
  // The new set made over a copy as the killed run will make it, then the killed run.
  bool journalLeft = false;
  ASSERT_NO_FATAL_FAILURE(killAtWriterCall(
      dir, fresh, top / "calls", k,
      [&](const std::string& in, const std::string& prefix) { return analyze(in, run, prefix); },
      journalLeft));
  // The next start of a tool writing in that directory.
  const CommandRun next = analyze(dir, {"--csv", "other.csv"});
  ASSERT_EQ(next.status, 0) << next.err;
  fs::remove(fs::path(dir) / "other.csv");
  expectAllOldOrAllNew(old, filesOf(fresh), filesOf(dir), {"a.csv", "b.svg"}, journalLeft,
                       next.err);
}

INSTANTIATE_TEST_SUITE_P(Steps, AnalyzeKills, ::testing::ValuesIn(kills()),
                         [](const auto& param) { return killName(param.param); });

TEST(AnalyzeOutputFaults, AKeptOldFileSurvivesATripleFaultAndTheNextRuns) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  TempDir dir("analyze-triple-fault");
  writeDeck(dir.path());
  expectKeptFileSurvives(
      dir.path(),
      [&](const std::string& prefix) {
        return analyze(dir.path(), {"--csv", "a.csv", "--plot", "b.svg"}, prefix);
      },
      {"a.csv", "b.svg"});
}

// Names that differ in case only are one file on exFAT: refused before the engine starts,
// whether the file stands already or not, the old file left as it was; names of their own are
// written there whole, and replaced.
TEST(AnalyzeOutputFaults, CaseOnlyNamesAreOneFileOnExfat) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  std::string why;
  if (!canMountExfat(why)) GTEST_SKIP() << why;
  TempDir dir("analyze-exfat-case");
  writeDeck(dir.path());
  const std::string run =
      std::string(kHardLimit) + " " + shellQuoted(analyzeProgram()) + " GOOD.NEC --parts 1 ";
  const std::string body =
      run + "--csv p.svg --plot P.SVG >/dev/null 2>>../err; echo $? >../status\n" +
      "ls -a >../listing\n"
      "echo old >p.svg\n" +
      run + "--csv p.svg --plot P.SVG >/dev/null 2>>../err; echo $? >>../status\n" +
      "cp p.svg ../p.svg.old\n" + run +
      "--z0 50 --csv p.csv --plot p.svg >/dev/null 2>>../err; echo $? >>../status\n" +
      "cp p.csv ../p.csv.50\n" + run +
      "--z0 75 --csv p.csv --plot p.svg >/dev/null 2>>../err; echo $? >>../status\n" +
      "cp p.csv ../p.csv.75; cp p.svg ../p.svg.75; ls -a >>../listing\n";
  const int status = runOnExfat(dir.path(), {"GOOD.NEC"}, body);
  if (status == 77) GTEST_SKIP() << "no exFAT image could be mounted";
  ASSERT_EQ(status, 0);
  const std::string err = readFile(dir / "err");
  EXPECT_EQ(readFile(dir / "status"), "2\n2\n0\n0\n") << err;
  const std::string told =
      "arven-analyze: --csv p.svg and --plot P.SVG name the same file (its directory does not "
      "tell the two names apart)\n";
  EXPECT_TRUE(err.starts_with(told + told)) << err;
  EXPECT_EQ(readFile(dir / "listing"), ".\n..\nGOOD.NEC\n.\n..\nGOOD.NEC\np.csv\np.svg\n");
  EXPECT_EQ(readFile(dir / "p.svg.old"), "old\n");
  // The second pair replaced the first whole, as a plain file system gets it.
  const std::string plain = dir / "plain";
  fs::create_directory(plain);
  writeDeck(plain);
  ASSERT_EQ(analyze(plain, {"--z0", "75", "--csv", "p.csv", "--plot", "p.svg"}).status, 0);
  EXPECT_NE(readFile(dir / "p.csv.50"), readFile(dir / "p.csv.75"));
  EXPECT_EQ(readFile(dir / "p.csv.75"), readFile(plain + "/p.csv"));
  EXPECT_EQ(readFile(dir / "p.svg.75"), readFile(plain + "/p.svg"));
}

}  // namespace
}  // namespace arven::test
