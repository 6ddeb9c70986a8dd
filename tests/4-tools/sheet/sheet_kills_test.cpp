// arven-sheet killed while it puts a set of three outputs in place, at each step of the writer
// that can be told apart (strace kills it as it enters the Nth call of one kind: the journal
// renamed in, each old version linked aside, each output renamed in, each sync, each removal),
// then the next start of a tool in that directory: the set is all old or all new, nothing hidden
// is left, and what was done is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/output_cases.hpp"
#include "support/sanitized.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

// Without "WithANewOutput" b.csv stands before the run; with it the run makes b.csv new, and
// rolling back removes it.
std::vector<WriterKill> kills() {
  std::vector<WriterKill> v = writerKills(4, 3, 4, 8);
  for (const WriterKill& k : writerKills(4, 0, 0, 8, "WithANewOutput")) v.push_back(k);
  return v;
}

class SheetKills : public ::testing::TestWithParam<WriterKill> {};

TEST_P(SheetKills, TheNextStartLeavesTheSetAllOldOrAllNew) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  const WriterKill k = GetParam();
  const bool csvWasThere = k.variant.empty();
  TempDir dir("sheet-kill-" + killName(k));
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  const std::vector<std::string> oldRun = {"BEAM.LPD", "--svg", "a.svg", "--csv",
                                           "b.csv",    "--pdf", "c.pdf"};
  std::vector<std::string> newRun = oldRun;
  newRun.push_back("--metric");
  // The new set, as a whole run makes it, then the old one in place.
  ASSERT_EQ(runSheet(dir.path(), newRun).status, 0);
  const auto fresh = filesOf(dir.path());
  ASSERT_EQ(runSheet(dir.path(), oldRun).status, 0);
  if (!csvWasThere) fs::remove(dir / "b.csv");
  const auto old = filesOf(dir.path());

  const SheetRun killed = runSheet(dir.path(), newRun, killedAtCall(k.call, k.nth));
  ASSERT_TRUE(killed.status == -1 || killed.status == 128 + 9)
      << "the kill did not land: " << killed.status << "\n"
      << killed.err;

  const bool journalLeft = journalIn(dir.path());
  // The next start of a tool writing in that directory.
  const SheetRun next = runSheet(dir.path(), {"BEAM.LPD", "--csv", "other.csv"}, kHardLimit);
  ASSERT_EQ(next.status, 0) << next.err;
  fs::remove(dir / "other.csv");
  // The PDF carries its time of making: whole is its length and its end.
  const auto whole = [](const std::string& name, const std::string& expected,
                        const std::string& found) {
    if (name != "c.pdf") return expected == found;
    return expected.size() == found.size() && found.ends_with("%%EOF\n");
  };
  // The sheet puts the PDF in place first.
  expectAllOldOrAllNew(old, fresh, filesOf(dir.path()), {"c.pdf", "a.svg", "b.csv"}, journalLeft,
                       next.err, whole);
}

INSTANTIATE_TEST_SUITE_P(Steps, SheetKills, ::testing::ValuesIn(kills()),
                         [](const auto& param) { return killName(param.param); });

}  // namespace
}  // namespace arven::test
