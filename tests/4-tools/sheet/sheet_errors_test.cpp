// What a user gets wrong: a clear message, the exit status the manual page gives (2 for usage and
// inputs, 1 for an output that cannot be written), and nothing written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <filesystem>

#include "arven_version.hpp"
#include "files/design_file.hpp"
#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

// Names and bytes of the files in dir.
std::vector<std::pair<std::string, std::string>> contents(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files.emplace_back(e.path().filename().string(),
                       e.is_regular_file() ? readFile(e.path().string()) : "(directory)");
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SheetErrors, ClearMessageExitTwoNothingWritten) {
  TempDir dir("sheet-errors");
  const std::string beam = readFile(savedDesigns().at(0).path);
  writeFile(dir / "BEAM.LPD", beam);
  writeFile(dir / "DAMAGED.LPD", " 14 30 0.9 abc\r\n");
  writeFile(dir / "EMPTY.LPD", "");
  // A short-form file alone, and one with its long form beside it.
  Design d = savedDesigns().at(0).design;
  writeFile(dir / "SOLO.LPA", designFileText(d, false));
  writeFile(dir / "PAIR.LPA", designFileText(d, false));
  writeFile(dir / "pair.lpd", beam);
  std::filesystem::create_directory(dir / "FOLDER.LPD");
  writeFile(dir / "BEAM.NEC",
            "CM\nCE\nGW 1 11 0 -5 0 0 5 0 .01\nGW 2 9 1 -4 0 1 4 0 .01\nGE 0\nEX 0 2 5 0 1 0\n"
            "TL 1 6 2 5 -200 0 0 0 0 0\nFR 0 1 0 0 14 0\nEN\n");
  // Fed at the rear, and a line behind the rear element that ends in no short.
  writeFile(dir / "REAR.NEC",
            "CM\nCE\nGW 1 11 0 -5 0 0 5 0 .01\nGW 2 9 1 -4 0 1 4 0 .01\nGE 0\nEX 0 1 6 0 1 0\n"
            "FR 0 1 0 0 14 0\nEN\n");
  writeFile(dir / "OPEN.NEC",
            "CM\nCE\nGW 1 11 0 -5 0 0 5 0 .01\nGW 2 9 1 -4 0 1 4 0 .01\n"
            "GW 3 3 -1 -.2 0 -1 .2 0 .01\nGE 0\nEX 0 2 5 0 1 0\nTL 3 2 1 6 200 0 0 0 0 0\n"
            "FR 0 1 0 0 14 0\nEN\n");
  const auto before = contents(dir.path());

  const struct {
    std::vector<std::string> args;
    const char* says;
    int status = 2;
  } cases[] = {
      {{"NONE.LPD"}, "cannot read NONE.LPD: No such file or directory"},
      {{"FOLDER.LPD"}, "cannot read FOLDER.LPD: it is a directory"},
      {{"DAMAGED.LPD"}, "DAMAGED.LPD is not a long-form design file: "},
      {{"EMPTY.LPD"}, "EMPTY.LPD is not a long-form design file: "},
      {{"SOLO.LPA"}, "save it as a long-form file (.LPD)"},
      {{"PAIR.LPA"}, "Give the long-form file beside it: pair.lpd"},
      {{"BEAM.LPD", "--pdf"}, "option --pdf needs a value: --pdf FILE"},
      {{"BEAM.LPD", "--svg", "--csv", "cut.csv"}, "option --svg needs a value: --svg FILE"},
      {{"BEAM.LPD", "--boom-od"}, "option --boom-od needs a value"},
      {{"BEAM.LPD", "--boom-od", "-1"}, "--boom-od"},
      {{"BEAM.LPD", "--paper", "a5"}, "--paper"},
      {{"BEAM.LPD", "--metric", "--inch"}, "--metric excludes --inch"},
      {{"BEAM.LPD", "--square"}, "--square requires --boom-od"},
      {{"BEAM.LPD", "--short", "500"}, "--short: the short must lie within one eighth wavelength"},
      {{"BEAM.LPD", "--bogus"}, "--bogus"},
      {{}, "DESIGN is required"},
      {{"BEAM.LPD", "--csv", "BEAM.LPD"}, "--csv: "},
      {{"BEAM.LPD", "--pdf", "no/such/dir/sheet.pdf"}, "--pdf: "},
      {{"BEAM.LPD", "--csv", "./sheet.svg"},
       "--svg sheet.svg and --csv ./sheet.svg name the same file"},
      {{"BEAM.LPD", "--pdf", "x.svg"}, "--pdf writes a .pdf file: name it x.pdf"},
      {{"BEAM.LPD", "--svg", "x.pdf"}, "--svg writes a .svg file: name it x.svg"},
      {{"BEAM.LPD", "--short", "none2"}, "--short takes a positive distance or none, not none2"},
      {{"BEAM.LPD", "--short", "-3"}, "--short takes a positive distance or none"},
      {{"BEAM.LPD", "--boom-od", "160"}, "--boom-od: a boom tube of 160.000 in (160) is wider"},
      {{"BEAM.LPD", "--metric", "--boom-od", "4000"},
       "a boom tube of 4000.0 mm is wider than element 11's half of 1904.8 mm"},
      {{"BEAM.NEC", "--short", "20"}, "--short: a deck's termination is its own"},
      {{"REAR.NEC"},
       "REAR.NEC is a NEC deck the sheet cannot be drawn from: its source is on its "
       "longest element"},
      {{"OPEN.NEC"}, "ends in no short"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    // Every case asks for all three files too: none may appear.
    std::vector<std::string> args;
    for (const auto& [option, file] : {std::pair{"--svg", "sheet.svg"}, {"--csv", "cut.csv"}})
      if (std::find(c.args.begin(), c.args.end(), option) == c.args.end())
        args.insert(args.end(), {option, file});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const SheetRun run = runSheet(dir.path(), args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("arven-sheet: ", 0), 0u) << run.err;
    EXPECT_EQ(contents(dir.path()), before);
  }
}

// Two outputs that are one file however they are named - a hard link, a symbolic link, a path
// through ".." - are refused before any work: status 2 at once (a hang would be killed by the
// timeout), the old file and its links as they were.
TEST(SheetErrors, OutputsThatAreOneFileAreRefusedAtOnce) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"hard link", {"--pdf", "out.pdf", "--csv", "hard.csv"}, "--pdf out.pdf and --csv hard.csv"},
      {"symbolic link",
       {"--pdf", "out.pdf", "--svg", "soft.svg"},
       "--pdf out.pdf and --svg soft.svg"},
      {"through ..",
       {"--svg", "new.svg", "--csv", "sub/../new.svg"},
       "--svg new.svg and --csv sub/../new.svg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("sheet-one-file");
    writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
    writeFile(dir / "out.pdf", "old\n");
    std::filesystem::create_hard_link(dir / "out.pdf", dir / "hard.csv");
    std::filesystem::create_symlink("out.pdf", dir / "soft.svg");
    std::filesystem::create_directory(dir / "sub");
    const auto before = contents(dir.path());
    std::vector<std::string> args = {"BEAM.LPD"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const SheetRun run = runSheet(dir.path(), args, "timeout -s KILL 60");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(std::string(c.says) + " name the same file"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(contents(dir.path()), before);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "soft.svg"));
    EXPECT_EQ(std::filesystem::hard_link_count(dir / "out.pdf"), 2u);
  }
}

TEST(SheetErrors, UnreadableFile) {
  ARVEN_OTHER_USER_AREA(area);
  TempDir dir("sheet-unreadable", area);
  writeFile(dir / "LOCKED.LPD", readFile(savedDesigns().at(0).path));
  std::filesystem::permissions(dir / "LOCKED.LPD", std::filesystem::perms::none);
  // Root reads every file: the run is then an ordinary user's (nobody), in a directory it may
  // enter and write.
  std::string asUser;
  if (::geteuid() == 0) {
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  const SheetRun run = runSheet(dir.path(), {"LOCKED.LPD", "--csv", "cut.csv"}, asUser);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot read LOCKED.LPD: Permission denied"), std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "cut.csv"));
}

TEST(SheetErrors, AnInterruptEndsTheRunByItsSignalWithNothingWritten) {
  // A design "file" that is a FIFO nobody writes: the run waits in its read until the signal.
  TempDir dir("sheet-signal");
  ASSERT_EQ(::mkfifo((dir / "WAIT.LPD").c_str(), 0600), 0);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::chdir(dir.path().c_str()) != 0) ::_exit(99);
      ::execl(sheetProgram().c_str(), "arven-sheet", "WAIT.LPD", "--pdf", "sheet.pdf", "--csv",
              "cut.csv", static_cast<char*>(nullptr));
      ::_exit(98);
    }
    // Whenever it arrives (before or during the wait), the signal ends the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_EQ(contents(dir.path()).size(), 1u) << "only the FIFO";
  }
}

TEST(SheetErrors, VersionAndHelp) {
  TempDir dir("sheet-help");
  const SheetRun version = runSheet(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("arven-sheet ") + kVersion + "\n");
  const SheetRun help = runSheet(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* want : {"DESIGN", "--metric", "--inch", "--boom-od", "--square", "--short",
                           "--pdf", "--svg", "--csv", "--paper", "Exit status"})
    EXPECT_NE(help.out.find(want), std::string::npos) << want;
  EXPECT_EQ(help.err, "");
}

}  // namespace
}  // namespace arven::test
