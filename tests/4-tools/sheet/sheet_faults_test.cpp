// arven-sheet when its outputs cannot all be written: two steps of its writer failing (strace's
// fault injection, the program itself unchanged), and a FIFO beside a full device. Whatever was
// not put back is kept and named; whatever went out is said.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/output_cases.hpp"
#include "support/sanitized.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

TEST(SheetFaults, AFailedPutBackKeepsTheOldFileAndNamesIt) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  TempDir dir("sheet-put-back");
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  const std::vector<std::string> args = {"BEAM.LPD", "--svg", "a.svg", "--csv", "b.csv"};
  ASSERT_EQ(runSheet(dir.path(), args).status, 0);
  const std::string fresh = readFile(dir / "a.svg");
  writeFile(dir / "a.svg", "old a\n");
  writeFile(dir / "b.csv", "old b\n");
  // The renames: the set's journal put in place, a.svg put in place, b.csv put in place
  // (fails), a.svg put back (fails).
  const SheetRun run =
      runSheet(dir.path(), args, "strace -f -qq -o /dev/null -e inject=rename:error=EIO:when=3..4");
  EXPECT_EQ(run.status, 5);
  const auto files = filesOf(dir.path());
  std::string kept;
  for (const auto& [name, bytes] : files)
    if (name.rfind(".arven-", 0) == 0) kept = name;
  ASSERT_FALSE(kept.empty()) << run.err;
  EXPECT_EQ(files.size(), 4u) << "BEAM.LPD, a.svg, b.csv and the kept old a.svg alone";
  EXPECT_EQ(files.at(kept), "old a\n");
  EXPECT_EQ(files.at("a.svg"), fresh);
  EXPECT_EQ(files.at("b.csv"), "old b\n");
  // The failure is the last word, after the sheet's hints.
  EXPECT_TRUE(
      run.err.ends_with("arven-sheet: cannot write b.csv: Input/output error; the old "
                        "b.csv is unchanged; the old a.svg is kept in ./" +
                        kept + "; the new one is in a.svg\n"))
      << run.err;
  // The kept file is the user's to look at: the next run leaves it.
  ASSERT_EQ(runSheet(dir.path(), args).status, 0);
  EXPECT_EQ(readFile(dir / kept), "old a\n");
}

// Three faults: the second output fails, putting the first back fails, and so does moving the
// old first output to its kept name. It is still given a name no sweep takes (linked there), the
// message names it, and it survives the next runs in that directory.
TEST(SheetFaults, AKeptOldFileSurvivesATripleFaultAndTheNextRuns) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  TempDir dir("sheet-triple-fault");
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  expectKeptFileSurvives(
      dir.path(),
      [&](const std::string& prefix) {
        return runSheet(dir.path(), {"BEAM.LPD", "--svg", "a.svg", "--csv", "b.csv"}, prefix);
      },
      {"a.svg", "b.csv"});
  // A run writing another output alone sweeps the directory too: the kept file stays.
  ASSERT_EQ(runSheet(dir.path(), {"BEAM.LPD", "--svg", "c.svg"}).status, 0);
  const auto hidden = hiddenFilesIn(dir.path());
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(readFile(dir / hidden[0]), "old a.svg\n");
}

// The directory's sync failing after the rename (strace: the file's sync, then the directory's)
// is told: the output is written, but not yet durable.
TEST(SheetFaults, AFailedDirectorySyncIsTold) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  TempDir dir("sheet-directory-sync");
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  const SheetRun run = runSheet(dir.path(), {"BEAM.LPD", "--csv", "b.csv"},
                                "strace -f -qq -o /dev/null -e inject=fsync:error=EIO:when=2");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("arven-sheet: syncing the directory of b.csv failed (Input/output error): "
                         "b.csv is written, but until the system writes that directory a power "
                         "loss can bring back its old version\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(readFile(dir / "b.csv").empty());
}

// Two writers of one file at once: the file this test holds locked stands for one another run
// has just put in place and not yet finished with. The sheet waits for its turn (its hidden link
// to the file appears, then the test lets go) and names the other writer instead of failing.
TEST(SheetFaults, AWriterThatMeetsAnotherWaitsAndNamesIt) {
  TempDir dir("sheet-race");
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  const std::vector<std::string> args = {"BEAM.LPD", "--svg", "a.svg", "--csv", "b.csv"};
  ASSERT_EQ(runSheet(dir.path(), args).status, 0);
  const std::string fresh = readFile(dir / "a.svg");
  writeFile(dir / "a.svg", "the other run's a\n");
  const int other = ::open((dir / "a.svg").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  struct stat held {};
  ASSERT_EQ(::fstat(other, &held), 0);
  SheetRun run;
  std::thread sheet([&] { run = runSheet(dir.path(), args, "timeout -s KILL 120"); });
  // The sheet is waiting once its hidden second name of the held file is there and the sheet
  // sleeps between its tries for the lock (it has looked up the holder by then).
  bool waiting = false;
  const std::string where = fs::canonical(dir.path()).string();
  for (int look = 0; !waiting && look < 12000; ++look) {
    bool linked = false;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      struct stat st {};
      if (e.path().filename().string().rfind(".arven-", 0) == 0 &&
          ::stat(e.path().c_str(), &st) == 0 && st.st_ino == held.st_ino)
        linked = true;
    }
    std::error_code ec;
    for (const auto& p : fs::directory_iterator("/proc", ec)) {
      if (!linked) break;
      if (fs::read_symlink(p.path() / "exe", ec) != fs::path(sheetProgram()) ||
          fs::read_symlink(p.path() / "cwd", ec) != fs::path(where))
        continue;
      waiting = readFile((p.path() / "wchan").string()).find("nanosleep") != std::string::npos;
    }
    if (!waiting) {
      const timespec pause{0, 10000000};
      ::nanosleep(&pause, nullptr);
    }
  }
  ::close(other);
  sheet.join();
  ASSERT_TRUE(waiting) << "the sheet never met the held file\n" << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("(process " + std::to_string(::getpid()) +
                         ") was writing a.svg at the same time; this run's a.svg replaced the "
                         "one it wrote"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(readFile(dir / "a.svg"), fresh);
}

// The same double fault for a first output written in place (it has a second link): putting its
// old content back fails part way, so its synced backup is kept and named, and the next run
// refuses that file until the user has looked.
TEST(SheetFaults, AFailedPutBackInPlaceKeepsTheBackupAndNamesIt) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
  TempDir dir("sheet-put-back-in-place");
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  writeFile(dir / "a.svg", "old a\n");
  fs::create_hard_link(dir / "a.svg", dir / "a-link.svg");
  writeFile(dir / "b.csv", "old b\n");
  const std::vector<std::string> args = {"BEAM.LPD", "--svg", "a.svg", "--csv", "b.csv"};
  // Renames: a.svg's backup named, b.csv put in place (fails). Truncations: a.svg written,
  // a.svg put back (fails).
  const SheetRun run = runSheet(dir.path(), args,
                                "strace -f -qq -o /dev/null -e inject=rename:error=EIO:when=2 "
                                "-e inject=ftruncate:error=EIO:when=2");
  EXPECT_EQ(run.status, 5);
  const auto files = filesOf(dir.path());
  std::string kept;
  for (const auto& [name, bytes] : files)
    if (name.rfind(".arven-old-", 0) == 0) kept = name;
  ASSERT_FALSE(kept.empty()) << run.err;
  EXPECT_EQ(files.at(kept), "old a\n");
  EXPECT_EQ(files.at("b.csv"), "old b\n");
  EXPECT_TRUE(
      run.err.ends_with("arven-sheet: cannot write b.csv: Input/output error; the old "
                        "b.csv is unchanged; putting the old a.svg back failed "
                        "(Input/output error): it is kept whole in ./" +
                        kept + "; a.svg is partly new\n"))
      << run.err;
  const SheetRun next = runSheet(dir.path(), args);
  EXPECT_EQ(next.status, 2);  // refused before anything is made
  EXPECT_NE(next.err.find("its old version is kept whole in ./" + kept), std::string::npos)
      << next.err;
  EXPECT_EQ(readFile(dir / kept), "old a\n");
}

// A FIFO and a full device as the outputs: files would be put back, but what a FIFO took is gone
// to its reader, and the message says so instead of "nothing written".
TEST(SheetFaults, WhatAFifoWasSentIsSaid) {
  TempDir dir("sheet-fifo");
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  ASSERT_EQ(runSheet(dir.path(), {"BEAM.LPD", "--svg", "sheet.svg"}).status, 0);
  const std::string svg = readFile(dir / "sheet.svg");
  ASSERT_EQ(::mkfifo((dir / "fifo.svg").c_str(), 0600), 0);
  // This test holds the FIFO open as its reader; the pipe holds the whole sheet.
  const int reader = ::open((dir / "fifo.svg").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const SheetRun run =
      runSheet(dir.path(), {"BEAM.LPD", "--svg", "fifo.svg", "--csv", "/dev/full"});
  std::string got;
  char chunk[4096];
  for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;)
    got.append(chunk, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_EQ(run.status, 5);
  EXPECT_TRUE(run.err.ends_with(
      "arven-sheet: cannot write /dev/full: No space left on device; nothing was sent to "
      "it; fifo.svg was sent whole (a device takes nothing back)\n"))
      << run.err;
  EXPECT_EQ(got, svg);
}

}  // namespace
}  // namespace arven::test
