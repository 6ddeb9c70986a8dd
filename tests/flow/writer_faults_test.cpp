// The headless program saving a design over an existing file while one system call of the
// writer fails or the program is killed right at it (strace's fault injection, the program
// itself unchanged). Whatever happens, the file is the old design or the new one, whole, and
// what the screen says is true; a save killed while writing in place leaves a backup that the
// next save names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/harness.hpp"
#include "support/sanitized.hpp"

namespace fs = std::filesystem;
using arven::test::kSanitized;
using arven::test::readFile;
using arven::test::writeFile;

namespace {

// A design entered and calculated, then saved in the long form as "keep"; the program stops at
// the pause after the save, its message on the screen.
constexpr const char* kSaveKeep =
    "key n\nkey n\nkey d\nline 14\nline 30\nline 1\nline y\nline 0.9\nline 0.15\nenter\n"
    "key c\nenter\nenter\nline 50\nkey n\nenter\n"
    "key s\nkey d\nline keep\n";
// Longer than the new design, so that a file cut while being overwritten would show its tail.
constexpr const char* kOld =
    " 7 21 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n"
    "the old design goes on here, longer than the new one, so that nothing of it may remain\r\n";

bool haveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// Runs the program in dir, under strace with `inject` when it is not empty. The screen it
// ended on, or "" when it was killed.
std::string runSave(const std::string& dir, const std::string& inject) {
  writeFile(dir + "/keys.txt", kSaveKeep);
  const std::string tool = arven::test::buildTempArea() + "/../arven-script";
  const std::string tracer =
      inject.empty() ? std::string() : "strace -f -qq -o /dev/null -e inject=" + inject + " ";
  fs::remove(dir + "/screen.txt");
  const std::string cmd = "cd '" + dir + "' && " + tracer + "'" + tool +
                          "' keys.txt --screen screen.txt >/dev/null 2>&1";
  // A killed run is one of the outcomes under test: its status says nothing more than the screen.
  [[maybe_unused]] const int status = std::system(cmd.c_str());
  return fs::exists(dir + "/screen.txt") ? readFile(dir + "/screen.txt") : std::string();
}

// The screen's rows joined, so that a message wrapped at the 80th column reads whole.
std::string unwrapped(const std::string& screen) {
  std::string all;
  for (std::size_t start = 0; start < screen.size();) {
    const std::size_t end = screen.find('\n', start);
    const std::string row = screen.substr(start, end - start);
    all += row.size() == 80 ? row : row + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return all;
}

struct Fixture {
  const char* what;
  bool linked;  // a second hard link: written in place
};

class WriterFaults : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override {
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
    if (kSanitized) GTEST_SKIP() << "under a sanitizer the system call counts are not the writer's";
    // The new design as an undisturbed save writes it.
    const arven::test::TempDir clean("faults-clean");
    runSave(clean.path(), "");
    fresh_ = readFile(clean / "keep.LPD");
    ASSERT_FALSE(fresh_.empty());
  }
  void prepare(const arven::test::TempDir& dir) {
    fs::remove(dir / "keep-too.LPD");
    writeFile(dir / "keep.LPD", kOld);
    if (GetParam().linked) fs::create_hard_link(dir / "keep.LPD", dir / "keep-too.LPD");
  }
  std::string fresh_;
};

// Every step of the writer, for both ways of writing (calls the program makes before it, at its
// start, are counted in when=).
const char* const kSteps[] = {
    "write:when=1",     "write:when=2",      "fsync:when=1",  "fsync:when=2",  "fsync:when=3",
    "linkat:when=1",    "rename:when=1",     "fchmod:when=1", "flock:when=2",  "fallocate:when=1",
    "ftruncate:when=1", "flistxattr:when=1", "lseek:when=1",  "unlink:when=1", "getrandom:when=2"};

TEST_P(WriterFaults, AFailingStepKeepsTheOldFileAndIsTold) {
  const arven::test::TempDir dir("faults-error");
  int refused = 0;
  for (const char* step : kSteps) {
    SCOPED_TRACE(step);
    prepare(dir);
    const std::string screen = unwrapped(runSave(dir.path(), std::string(step) + ":error=EIO"));
    const std::string now = readFile(dir / "keep.LPD");
    ASSERT_TRUE(now == kOld || now == fresh_) << "neither old nor new: " << now;
    if (screen.find("File keep.LPD was not written: ") != std::string::npos) {
      EXPECT_EQ(now, kOld) << "told as not written";
      ++refused;
    } else if (screen.find("saved to:   keep.LPD") != std::string::npos) {
      EXPECT_EQ(now, fresh_) << "told as saved";
    } else {
      ADD_FAILURE() << "neither told as saved nor as not written:\n" << screen;
    }
    if (GetParam().linked) {
      EXPECT_EQ(readFile(dir / "keep-too.LPD"), now);
    }
    // Only a backup that could not be removed after the save stays (the next save names it).
    for (const auto& e : fs::directory_iterator(dir.path())) {
      if (e.path().filename().string().rfind(".arven-old-", 0) != 0) continue;
      EXPECT_EQ(std::string(step), "unlink:when=1");
      EXPECT_EQ(readFile(e.path()), kOld);
      fs::remove(e.path());
    }
  }
  EXPECT_GE(refused, 3) << "the injected faults reached the writer";
}

TEST_P(WriterFaults, AKillAtAnyStepLeavesOldOrNewWhole) {
  const arven::test::TempDir dir("faults-kill");
  for (const char* step : kSteps) {
    SCOPED_TRACE(step);
    prepare(dir);
    runSave(dir.path(), std::string(step) + ":signal=SIGKILL");
    const std::string now = readFile(dir / "keep.LPD");
    std::string backup;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind(".arven-old-", 0) == 0) backup = e.path();
    if (backup.empty()) {
      EXPECT_TRUE(now == kOld || now == fresh_) << "neither old nor new: " << now;
      continue;
    }
    EXPECT_EQ(readFile(backup), kOld);
    // The next save tells where the old file is, unless the file is that very file still.
    const std::string next = unwrapped(runSave(dir.path(), ""));
    if (now == kOld) {
      EXPECT_NE(next.find("saved to:   keep.LPD"), std::string::npos) << next;
    } else {
      EXPECT_NE(
          next.find("File keep.LPD was not written: an earlier save of it did not end cleanly; "
                    "its old version is kept whole in ./" +
                    fs::path(backup).filename().string()),
          std::string::npos)
          << next;
      fs::remove(backup);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, WriterFaults,
                         ::testing::Values(Fixture{"plain", false}, Fixture{"linked", true}),
                         [](const auto& test) { return std::string(test.param.what); });

}  // namespace
