// arven-sheet writing its outputs on a USB stick: an exFAT image through exfat-fuse, a file
// system without hard links (link() fails there), mounted in a private mount and process
// namespace so that nothing stays mounted or running however the test ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/output_cases.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 24;

// Two runs replace three outputs, then runs killed at moments spread over the time the second
// took, then a clean run: the second run and the last succeed, every killed run leaves each output
// old or new whole, and the last run leaves no hidden file behind.
TEST(SheetNoLinks, OutputsAreReplacedOnExfatAndKillsLeaveEachWhole) {
  std::string why;
  if (!canMountExfat(why)) GTEST_SKIP() << why;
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
  const std::string body =
      "sheet() { timeout -s KILL 60 " + shellQuoted(sheetProgram()) +
      " BEAM.LPD --$1 --svg out.svg --csv out.csv --pdf out.pdf >/dev/null 2>>../err; }\n"
      "sheet inch; echo $? >../status\n"
      "start=$(date +%s%N); sheet metric; echo $? >>../status\n"
      "whole=$((($(date +%s%N) - start) / 1000))\n"
      "for i in $(seq 1 " +
      std::to_string(kKills) +
      "); do\n"
      "  if [ $((i % 2)) = 1 ]; then unit=inch; else unit=metric; fi\n"
      "  " +
      shellQuoted(sheetProgram()) +
      " BEAM.LPD --$unit --svg out.svg --csv out.csv --pdf out.pdf >/dev/null 2>&1 &\n"
      "  at=$((whole * i / " +
      std::to_string(kKills) +
      "))\n"
      "  sleep $((at / 1000000)).$(printf %06d $((at % 1000000)))\n"
      "  kill -KILL $! 2>/dev/null; wait $! 2>/dev/null\n"
      "  mkdir ../kill$i && cp -a . ../kill$i/\n"
      "done\n"
      "sheet inch; echo $? >>../status\n"
      "mkdir ../last && cp -a . ../last/\n";
  const int status = runOnExfat(dir.path(), {"BEAM.LPD"}, body);
  if (status == 77) GTEST_SKIP() << "no exFAT image could be mounted";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(readFile(dir / "status"), "0\n0\n0\n") << readFile(dir / "err");

  const auto old = filesOf(dir / "inch"), fresh = filesOf(dir / "metric");
  // The PDF carries its time of making: whole is its length and its end.
  const auto whole = [&](const std::string& name, const std::string& bytes) {
    if (name != "out.pdf") return bytes == old.at(name) || bytes == fresh.at(name);
    const bool sized = bytes.size() == old.at(name).size() || bytes.size() == fresh.at(name).size();
    return sized && bytes.ends_with("%%EOF\n");
  };
  int leftovers = 0;
  for (int i = 1; i <= kKills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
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
  std::printf("%d hidden files left by %d kills, all gone after the next run\n", leftovers, kKills);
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
