// arven-sheet writing its outputs on a USB stick: an exFAT image through exfat-fuse, a file
// system without hard links (link() fails there), mounted in a private mount and process
// namespace so that nothing stays mounted or running however the test ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/output_cases.hpp"
#include "support/sanitized.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

// Two runs replace three outputs (the second traced: its renames, removals and syncs counted),
// then runs killed as they enter each of those calls in turn, then a clean run: the second run
// and the last succeed, every kill lands and leaves each output old or new whole, and the last run
// leaves no hidden file behind.
TEST(SheetNoLinks, OutputsAreReplacedOnExfatAndKillsLeaveEachWhole) {
  std::string why;
  if (!canMountExfat(why)) GTEST_SKIP() << why;
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  TempDir dir("sheet-exfat");
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  // The outputs as a plain file system gets them, in inches (old) and millimetres (new).
  for (const char* unit : {"inch", "metric"}) {
    const std::string sub = dir / unit;
    fs::create_directory(sub);
    const SheetRun run = runSheet(sub, {"../BEAM.LPD", std::string("--") + unit, "--svg", "out.svg",
                                        "--csv", "out.csv", "--pdf", "out.pdf"});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const std::string sheet = shellQuoted(sheetProgram()) +
                            " BEAM.LPD --svg out.svg --csv out.csv --pdf out.pdf >/dev/null";
  // Where the writer's calls are on exFAT (no links there: old versions are copied aside), on an
  // image of its own.
  const std::string probe = dir / "probe";
  fs::create_directory(probe);
  writeFile(probe + "/BEAM.LPD", readFile(dir / "BEAM.LPD"));
  int status = runOnExfat(probe, {"BEAM.LPD"},
                          std::string(kHardLimit) + " " + sheet + " --inch 2>>../err && " +
                              tracedInto("../trace") + " " + sheet + " --metric 2>>../err\n");
  if (status == 77) GTEST_SKIP() << "no exFAT image could be mounted";
  ASSERT_EQ(status, 0) << readFile(probe + "/err");
  const std::string trace = readFile(probe + "/trace");
  std::vector<std::pair<std::string, int>> kills;
  for (const char* call : {"rename", "unlink", "fsync"}) {
    const WriterCalls c = writerCalls(trace, call);
    for (int n = c.before + 1; n <= c.before + c.made; ++n) kills.emplace_back(call, n);
  }
  ASSERT_GE(kills.size(), 10u) << trace;
  // Each killed run replaces the other unit's set: inches and millimetres in turn.
  std::string body =
      std::string(kHardLimit) + " " + sheet + " --inch 2>>../err; echo $? >../status\n";
  for (std::size_t i = 0; i < kills.size(); ++i) {
    const std::string unit = i % 2 == 0 ? " --metric" : " --inch";
    body += killedAtCall(kills[i].first, kills[i].second, false) + " " + sheet + unit +
            " 2>/dev/null; echo $? >>../killed\nmkdir ../kill" + std::to_string(i) +
            " && cp -a . ../kill" + std::to_string(i) + "/\n";
  }
  body += std::string(kHardLimit) + " " + sheet +
          " --inch 2>>../err; echo $? >>../status\nmkdir ../last && cp -a . ../last/\n";
  status = runOnExfat(dir.path(), {"BEAM.LPD"}, body);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(readFile(dir / "status"), "0\n0\n") << readFile(dir / "err");
  // Every kill landed: strace passes on the death by SIGKILL.
  std::string landed;
  for (std::size_t i = 0; i < kills.size(); ++i) landed += "137\n";
  EXPECT_EQ(readFile(dir / "killed"), landed);

  const auto old = filesOf(dir / "inch"), fresh = filesOf(dir / "metric");
  // The PDF carries its time of making: whole is its length and its end.
  const auto whole = [&](const std::string& name, const std::string& bytes) {
    if (name != "out.pdf") return bytes == old.at(name) || bytes == fresh.at(name);
    const bool sized = bytes.size() == old.at(name).size() || bytes.size() == fresh.at(name).size();
    return sized && bytes.ends_with("%%EOF\n");
  };
  int leftovers = 0;
  for (std::size_t i = 0; i < kills.size(); ++i) {
    SCOPED_TRACE("killed entering " + kills[i].first + " number " +
                 std::to_string(kills[i].second));
    for (const auto& [name, bytes] : filesOf(dir / ("kill" + std::to_string(i)))) {
      if (name.rfind(".arven-", 0) == 0) {
        ++leftovers;
        continue;
      }
      if (name == "BEAM.LPD") continue;
      EXPECT_TRUE(whole(name, bytes)) << name << ": " << bytes.size() << " bytes";
    }
  }
  const auto last = filesOf(dir / "last");
  EXPECT_EQ(last.size(), 4u) << "hidden files left";
  for (const char* name : {"out.svg", "out.csv"}) EXPECT_EQ(last.at(name), old.at(name)) << name;
  std::printf("%d hidden files left by %zu kills, all gone after the next run\n", leftovers,
              kills.size());
}

// Names that differ in case only are one file on exFAT (which still reports two inode numbers):
// refused before anything is written, whether the file stands already or not, and the old file
// is left as it was.
TEST(SheetNoLinks, CaseOnlyNamesAreOneFileOnExfat) {
  std::string why;
  if (!canMountExfat(why)) GTEST_SKIP() << why;
  TempDir dir("sheet-exfat-case");
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  const std::string sheet = "timeout -s KILL 60 " + shellQuoted(sheetProgram()) + " BEAM.LPD";
  const std::string body =
      sheet + " --pdf c.pdf --csv C.PDF >/dev/null 2>>../err; echo $? >../status\n" +
      "ls -a >../listing\n"
      "echo old >c.pdf\n" +
      sheet + " --pdf c.pdf --csv C.PDF >/dev/null 2>>../err; echo $? >>../status\n" +
      "cp c.pdf ../c.pdf.old\n" + sheet +
      " --pdf c.pdf --csv c.csv >/dev/null 2>>../err; echo $? >>../status\n"
      "cp c.pdf ../c.pdf.after; ls -a >>../listing\n";
  const int status = runOnExfat(dir.path(), {"BEAM.LPD"}, body);
  if (status == 77) GTEST_SKIP() << "no exFAT image could be mounted";
  ASSERT_EQ(status, 0);
  const std::string err = readFile(dir / "err");
  EXPECT_EQ(readFile(dir / "status"), "2\n2\n0\n") << err;
  const std::string told =
      "arven-sheet: --pdf c.pdf and --csv C.PDF name the same file (its directory does not tell "
      "the two names apart)\n";
  EXPECT_TRUE(err.starts_with(told + told)) << err;  // the third run's hints follow
  // The first refusal left nothing behind (its probe went); the third run wrote both.
  EXPECT_EQ(readFile(dir / "listing"), ".\n..\nBEAM.LPD\n.\n..\nBEAM.LPD\nc.csv\nc.pdf\n");
  EXPECT_EQ(readFile(dir / "c.pdf.old"), "old\n");
  EXPECT_TRUE(readFile(dir / "c.pdf.after").starts_with("%PDF"));
}

}  // namespace
}  // namespace arven::test
