// arven-sheet writing its outputs on a USB stick: an exFAT image through exfat-fuse, a file
// system without hard links (link() fails there), mounted in a private mount and process
// namespace so that nothing stays mounted or running however the test ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 24;

bool canMountExfat(std::string& why) {
  if (::geteuid() != 0)
    why = "mounting needs root";
  else if (::access("/dev/fuse", R_OK | W_OK) != 0)
    why = "/dev/fuse is not available";
  else if (std::system("command -v mkfs.exfat mount.exfat-fuse unshare >/dev/null 2>&1") != 0)
    why = "exfat-fuse, exfatprogs or unshare is not installed";
  return why.empty();
}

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
  const std::string script =
      "set -u\n"
      "cd " +
      shellQuoted(dir.path()) +
      " || exit 70\n"
      "truncate -s 16M img && mkfs.exfat img >/dev/null 2>&1 || exit 77\n"
      "mkdir m && mount -o loop -t exfat-fuse img m 2>/dev/null || exit 77\n"
      "trap 'cd / && umount " +
      shellQuoted(dir / "m") +
      "' EXIT\n"
      "cp BEAM.LPD m/ && cd m || exit 70\n"
      "sheet() { timeout -s KILL 60 " +
      shellQuoted(sheetProgram()) +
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
  writeFile(dir / "run.sh", script);
  // A process namespace of its own: the FUSE daemon ends with the script, whatever ends it.
  const int raw = std::system(
      ("unshare -m -p -f --mount-proc --kill-child bash " + shellQuoted(dir / "run.sh")).c_str());
  if (WIFEXITED(raw) && WEXITSTATUS(raw) == 77) GTEST_SKIP() << "no exFAT image could be mounted";
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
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

}  // namespace
}  // namespace arven::test
