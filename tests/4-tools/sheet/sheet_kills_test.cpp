// arven-sheet killed while it puts a set of three outputs in place, at each step of the writer
// that can be told apart (strace kills it as it enters the Nth call of one kind: the journal
// renamed in, each old version linked aside, each output renamed in, each sync, each removal),
// then the next start of a tool in that directory: the set is all old or all new, nothing hidden
// is left, and what was done is told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/sanitized.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

struct Kill {
  const char* call;
  int nth;
  bool csvWasThere;  // false: the run makes b.csv new, and rolling back removes it
};

std::vector<Kill> kills() {
  std::vector<Kill> v;
  for (int n = 1; n <= 4; ++n) v.push_back({"rename", n, true});
  for (int n = 1; n <= 3; ++n) v.push_back({"link", n, true});
  for (int n = 1; n <= 4; ++n) v.push_back({"unlink", n, true});
  for (int n = 1; n <= 8; ++n) v.push_back({"fsync", n, true});
  for (int n = 1; n <= 4; ++n) v.push_back({"rename", n, false});
  for (int n = 1; n <= 8; ++n) v.push_back({"fsync", n, false});
  return v;
}

std::map<std::string, std::string> filesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = readFile(e.path().string());
  return files;
}

class SheetKills : public ::testing::TestWithParam<Kill> {};

TEST_P(SheetKills, TheNextStartLeavesTheSetAllOldOrAllNew) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  const Kill k = GetParam();
  TempDir dir(std::string("sheet-kill-") + k.call + std::to_string(k.nth));
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  const std::vector<std::string> oldRun = {"BEAM.LPD", "--svg", "a.svg", "--csv",
                                           "b.csv",    "--pdf", "c.pdf"};
  std::vector<std::string> newRun = oldRun;
  newRun.push_back("--metric");
  // The new set, as a whole run makes it, then the old one in place.
  ASSERT_EQ(runSheet(dir.path(), newRun).status, 0);
  const auto fresh = filesOf(dir.path());
  ASSERT_EQ(runSheet(dir.path(), oldRun).status, 0);
  if (!k.csvWasThere) fs::remove(dir / "b.csv");
  const auto old = filesOf(dir.path());

  const SheetRun killed =
      runSheet(dir.path(), newRun,
               "timeout -s KILL 120 strace -f -qq -o /dev/null -e inject=" + std::string(k.call) +
                   ":signal=SIGKILL:when=" + std::to_string(k.nth));
  ASSERT_TRUE(killed.status == -1 || killed.status == 128 + 9)
      << "the kill did not land: " << killed.status << "\n"
      << killed.err;

  // The next start of a tool writing in that directory.
  const SheetRun next =
      runSheet(dir.path(), {"BEAM.LPD", "--csv", "other.csv"}, "timeout -s KILL 120");
  ASSERT_EQ(next.status, 0) << next.err;
  fs::remove(dir / "other.csv");
  const auto after = filesOf(dir.path());
  for (const auto& [name, bytes] : after)
    EXPECT_NE(name.rfind(".arven-", 0), 0u) << "left behind: " << name;
  // The PDF carries its time of making: whole is its length and its end.
  const auto same = [](const std::map<std::string, std::string>& set,
                       const std::map<std::string, std::string>& now) {
    for (const char* name : {"a.svg", "b.csv", "c.pdf"}) {
      const bool there = set.count(name) != 0, here = now.count(name) != 0;
      if (there != here) return false;
      if (!there) continue;
      if (std::string(name) == "c.pdf") {
        if (set.at(name).size() != now.at(name).size() || !now.at(name).ends_with("%%EOF\n"))
          return false;
      } else if (set.at(name) != now.at(name)) {
        return false;
      }
    }
    return true;
  };
  const bool allOld = same(old, after), allNew = same(fresh, after);
  EXPECT_TRUE(allOld || allNew) << "a mixed set after the next start\n" << next.err;
  if (allOld && !allNew && next.err.find("put back") == std::string::npos) {
    // Killed before anything was placed: nothing to tell.
    EXPECT_EQ(next.err.find("a set of outputs"), std::string::npos) << next.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, SheetKills, ::testing::ValuesIn(kills()), [](const auto& param) {
  return std::string(param.param.call) + std::to_string(param.param.nth) +
         (param.param.csvWasThere ? "" : "WithANewOutput");
});

}  // namespace
}  // namespace arven::test
