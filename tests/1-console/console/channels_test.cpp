#include "console/channels.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "console/channels_file.hpp"
#include "console/directory_listing.hpp"
#include "console/window_wait.hpp"
#include "support/child_run.hpp"
#include "support/harness.hpp"

namespace fs = std::filesystem;
using arven::Channels;
using arven::test::InTempDir;
using arven::test::readFile;
using arven::test::TestConsole;
using arven::test::writeFile;

namespace {

// Names in the directory, hidden ones included, to see that no temporary file stays behind.
std::set<std::string> namesHere() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

class ChannelsTest : public ::testing::Test {
 protected:
  InTempDir tmp{"channels"};
  TestConsole tc;
  Channels ch{tc.con};
};

TEST_F(ChannelsTest, ScreenChannelsWriteThroughTheConsole) {
  ch.print(0, "zero");
  ch.printLine(0, "!");
  for (const char* name : {"SCRN:", "scrn:", "Scrn:"}) {
    ASSERT_TRUE(ch.openForOutput(2, name)) << name;
    ch.printLine(2, std::string("on ") + name);
    EXPECT_TRUE(ch.closeChannel(2));
  }
  EXPECT_EQ(tc.row(1), "zero!");
  EXPECT_EQ(tc.row(2), "on SCRN:");
  EXPECT_EQ(tc.row(3), "on scrn:");
  EXPECT_EQ(tc.row(4), "on Scrn:");
  EXPECT_TRUE(namesHere().empty()) << "no file named like the screen device";
}

TEST_F(ChannelsTest, FileHoldsExactlyTheBytesWritten) {
  ASSERT_TRUE(ch.openForOutput(1, "OUT.TXT"));
  EXPECT_TRUE(ch.isOpen(1));
  ch.print(1, " 14");
  ch.print(1, " 30");
  ch.printLine(1);
  ch.printLine(1, "CM tab\there");
  ch.print(1, "no end");
  EXPECT_FALSE(fs::exists("OUT.TXT")) << "the file appears only when it is complete";
  EXPECT_TRUE(ch.closeChannel(1));
  EXPECT_FALSE(ch.isOpen(1));
  EXPECT_EQ(readFile("OUT.TXT"), " 14 30\r\nCM tab\there\r\nno end");
  EXPECT_EQ(namesHere(), std::set<std::string>{"OUT.TXT"});
  // Closed: writes are dropped, closing again does nothing.
  ch.printLine(1, "dropped");
  EXPECT_TRUE(ch.closeChannel(1));
  EXPECT_TRUE(ch.closeChannel(7));
  EXPECT_EQ(readFile("OUT.TXT"), " 14 30\r\nCM tab\there\r\nno end");
}

TEST_F(ChannelsTest, WritingAgainReplacesTheFileAndKeepsItsMode) {
  writeFile("A.LPD", "an old and much longer content\r\n");
  ::chmod("A.LPD", 0640);
  ASSERT_TRUE(ch.openForOutput(1, "A.LPD"));
  ch.printLine(1, " 1");
  ASSERT_TRUE(ch.closeChannel(1));
  EXPECT_EQ(readFile("A.LPD"), " 1\r\n");
  struct stat st {};
  ASSERT_EQ(::stat("A.LPD", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(namesHere(), std::set<std::string>{"A.LPD"});
}

TEST_F(ChannelsTest, FailuresLeaveTheOldFileAndNoTemporary) {
  writeFile("KEEP.LPD", "old\r\n");
  // A path under a missing directory fails at once.
  EXPECT_FALSE(ch.openForOutput(1, "nodir/X.LPD"));
  EXPECT_EQ(ch.lastError(1), "No such file or directory");
  EXPECT_FALSE(ch.isOpen(1));
  // A directory under the name fails at once.
  fs::create_directory("DIR.LPD");
  EXPECT_FALSE(ch.openForOutput(1, "DIR.LPD"));
  EXPECT_EQ(ch.lastError(1), "Is a directory");
  // A directory that appears under the name while the file is written: the rename fails.
  ASSERT_TRUE(ch.openForOutput(1, "LATE.LPD"));
  ch.printLine(1, "text");
  fs::create_directory("LATE.LPD");
  EXPECT_FALSE(ch.closeChannel(1));
  EXPECT_EQ(ch.lastError(1), "Is a directory");
  EXPECT_EQ(readFile("KEEP.LPD"), "old\r\n");
  EXPECT_EQ(namesHere(), (std::set<std::string>{"KEEP.LPD", "DIR.LPD", "LATE.LPD"}));
  // Writes after a failed open are dropped and the next close reports nothing new.
  ch.printLine(1, "dropped");
  EXPECT_TRUE(ch.closeChannel(1));
}

// A full disk, made with a file-size limit in a child process (root passes every permission
// check, so this is how a write failure is produced here). SIGXFSZ keeps its default action,
// which would end the program: the write must report the failure instead.
TEST_F(ChannelsTest, DiskFullKeepsTheOldFile) {
  writeFile("BIG.NEC", "the old deck\r\n");
  const std::string report = arven::test::inChild([] {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit small{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &small);
    TestConsole c;
    Channels chc(c.con);
    bool opened = chc.openForOutput(1, "BIG.NEC");
    for (int i = 0; i < 20000; ++i) chc.printLine(1, "GW 1 21 0 0 0 0 0 0 0.001");
    const bool closed = chc.closeChannel(1);
    return std::string(opened ? "opened " : "not opened ") +
           (closed ? "closed" : "failed: " + chc.lastError(1));
  });
  EXPECT_EQ(report, "opened failed: File too large");
  EXPECT_EQ(readFile("BIG.NEC"), "the old deck\r\n");
  EXPECT_EQ(namesHere(), std::set<std::string>{"BIG.NEC"});
}

// A device or FIFO under the name (the parallel port) is written directly, not replaced.
TEST_F(ChannelsTest, FifoIsWrittenDirectly) {
  ASSERT_EQ(::mkfifo("port", 0600), 0);
  EXPECT_FALSE(ch.openForOutput(3, "port")) << "no reader: fails at once instead of hanging";
  EXPECT_EQ(ch.lastError(3), "No such device or address");
  const int reader = ::open("port", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(ch.openForOutput(3, "port"));
  ch.printLine(3, "REPORT");
  ASSERT_TRUE(ch.closeChannel(3));
  char buf[64];
  const ssize_t n = ::read(reader, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "REPORT\r\n");
  ::close(reader);
  struct stat st {};
  ASSERT_EQ(::lstat("port", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The reader is gone: the write fails with a reason instead of ending the program.
  ASSERT_EQ(::mkfifo("port2", 0600), 0);
  const int r2 = ::open("port2", O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(ch.openForOutput(3, "port2"));
  ::close(r2);
  ch.printLine(3, "lost");
  EXPECT_FALSE(ch.closeChannel(3));
  EXPECT_EQ(ch.lastError(3), "Broken pipe");
  // A device that this machine lacks is not created as a file.
  EXPECT_FALSE(ch.openForOutput(3, "/dev/arven-no-such-port"));
  EXPECT_EQ(ch.lastError(3), "No such file or directory");
  EXPECT_FALSE(fs::exists("/dev/arven-no-such-port"));
  EXPECT_FALSE(fs::exists("/dev/.arven-no-such-port.tmp"));
}

// A port that stops taking bytes (a printer out of paper; here a FIFO whose reader stopped
// reading) is waited for until a second has passed without a byte taken, the window kept painted
// meanwhile, and its writes then fail with the reason. A reader that only pauses loses nothing.
TEST_F(ChannelsTest, PortThatStopsTakingBytesIsGivenUpAfterABoundedWait) {
  struct Window {
    std::mutex mutex;
    std::condition_variable changed;
    int waits = 0;
    std::chrono::steady_clock::time_point lastDeadline;
  } window;
  const arven::WindowWait painting{
      [&](const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(window.mutex);
        ++window.waits;
        window.lastDeadline = deadline;
        window.changed.notify_all();  // for the reader below, which waits for a full port
        return window.changed.wait_until(lock, deadline, done);
      },
      [&] {
        std::lock_guard lock(window.mutex);
        window.changed.notify_all();
      }};
  tc.con.setWindowWait(&painting);
  Channels port(tc.con);
  port.setDeviceStallLimit(std::chrono::seconds(1));
  ASSERT_EQ(::mkfifo("lpt", 0600), 0);
  const std::string line(79, 'R');

  const int stuck = ::open("lpt", O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(port.openForOutput(3, "lpt"));
  const auto beforeFirstByte = std::chrono::steady_clock::now();
  for (int i = 0; i < 2000 && port.writeError(3).empty(); ++i) port.printLine(3, line);
  const auto gaveUp = std::chrono::steady_clock::now();
  EXPECT_EQ(port.writeError(3), "it took no bytes for 1 second");
  EXPECT_FALSE(port.closeChannel(3));
  EXPECT_EQ(port.lastError(3), "it took no bytes for 1 second");
  ASSERT_GE(window.waits, 1) << "the window was kept painted";
  // The wait ran to its deadline, a second after the last byte taken (so after the first).
  EXPECT_GE(window.lastDeadline - beforeFirstByte, std::chrono::seconds(1));
  EXPECT_GE(gaveUp, window.lastDeadline);

  // Without a window (the headless program) the wait is the same, in poll() alone.
  TestConsole headless;
  Channels plain(headless.con);
  plain.setDeviceStallLimit(std::chrono::seconds(1));
  ASSERT_TRUE(plain.openForOutput(3, "lpt"));
  for (int i = 0; i < 2000 && plain.writeError(3).empty(); ++i) plain.printLine(3, line);
  EXPECT_FALSE(plain.closeChannel(3));
  EXPECT_EQ(plain.lastError(3), "it took no bytes for 1 second");
  ::close(stuck);

  // The reader starts once the port is full and the writer waits for it.
  const int slow = ::open("lpt", O_RDONLY | O_NONBLOCK);
  const int waitsBefore = window.waits;
  std::string got;
  std::thread reader([&] {
    {
      std::unique_lock lock(window.mutex);
      window.changed.wait(lock, [&] { return window.waits > waitsBefore; });
    }
    ::fcntl(slow, F_SETFL, 0);
    char buf[4096];
    for (ssize_t n; (n = ::read(slow, buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
  });
  ASSERT_TRUE(port.openForOutput(3, "lpt"));
  for (int i = 0; i < 2000; ++i) port.printLine(3, line);
  EXPECT_TRUE(port.closeChannel(3)) << port.lastError(3);
  reader.join();
  ::close(slow);
  EXPECT_GT(window.waits, waitsBefore) << "the writer waited for the paused reader";
  EXPECT_EQ(got.size(), 2000 * (line.size() + 2));
}

TEST_F(ChannelsTest, InputReadsTextFields) {
  for (const char* bytes : {" 14 30 0.9\r\n 7\r\n", " 14 30 0.9\n 7\n",
                            " 14,30, 0.9\n 7\x1a 99\r\n", " 14 30 0.9\r\n 7"}) {
    writeFile("IN.LPD", bytes);
    ASSERT_TRUE(ch.openForInput(1, "IN.LPD"));
    auto& src = ch.input(1);
    EXPECT_EQ(arven::readNumberField(src), 14.0f) << bytes;
    EXPECT_EQ(arven::readNumberField(src), 30.0f);
    EXPECT_EQ(arven::readNumberField(src), 0.9f);
    EXPECT_EQ(arven::readNumberField(src), 7.0f);
    EXPECT_EQ(arven::readNumberField(src), 0.0f) << "past the end (or the Ctrl-Z)";
    EXPECT_EQ(arven::readTextField(src), "");
    EXPECT_TRUE(ch.closeChannel(1));
    EXPECT_EQ(arven::readNumberField(ch.input(1)), 0.0f) << "closed";
  }
  writeFile("T.TXT", "  a title ,next\r\n");
  ASSERT_TRUE(ch.openForInput(2, "T.TXT"));
  EXPECT_EQ(arven::readTextField(ch.input(2)), "a title ");
  EXPECT_EQ(arven::readTextField(ch.input(2)), "next");
}

TEST_F(ChannelsTest, InputFailuresGiveZeros) {
  EXPECT_FALSE(ch.openForInput(1, "NONE.LPD"));
  EXPECT_EQ(ch.lastError(1), "No such file or directory");
  EXPECT_FALSE(ch.isOpen(1));
  EXPECT_EQ(arven::readNumberField(ch.input(1)), 0.0f);
  fs::create_directory("D.LPD");
  EXPECT_FALSE(ch.openForInput(1, "D.LPD"));
  EXPECT_EQ(ch.lastError(1), "Is a directory");
}

// The window program takes what a FIFO holds and never waits for a writer; a tool reads what it
// was given to its end, a writer that comes late and writes in pieces included.
TEST(WholeRead, AFifoIsReadToItsEndOnlyWhenAskedTo) {
  const InTempDir tmp{"whole-read"};
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  std::string text, error;
  EXPECT_TRUE(arven::readWholeFile("pipe", text, error));
  EXPECT_EQ(text, "");
  std::thread writer([] {
    const int fd = ::open("pipe", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    for (const std::string piece : {"GW 1 ", "3 0 0 0 0 0 1 .01\n", "EN\n"}) {
      if (::write(fd, piece.data(), piece.size()) < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
  });
  const auto whole = arven::readWholeFile("pipe", arven::WholeRead::ToTheEnd);
  writer.join();
  ASSERT_TRUE(whole) << whole.error().message;
  EXPECT_EQ(whole.value(), "GW 1 3 0 0 0 0 0 1 .01\nEN\n");
}

TEST(WholeRead, AToolIsToldWhatCannotBeRead) {
  const InTempDir tmp{"whole-read-faults"};
  fs::create_directory("D.NEC");
  const struct {
    const char* name;
    const char* says;
  } cases[] = {{"NONE.NEC", "cannot read NONE.NEC: No such file or directory"},
               {"D.NEC", "cannot read D.NEC: it is a directory"},
               {"", "cannot read : No such file or directory"}};
  for (const auto& c : cases) {
    const auto read = arven::readWholeFile(c.name, arven::WholeRead::ToTheEnd);
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error().message, c.says);
  }
  writeFile("BIG.NEC", std::string((std::size_t{16} << 20) + 1, 'x'));
  EXPECT_EQ(arven::readWholeFile("BIG.NEC", arven::WholeRead::ToTheEnd).error().message,
            "cannot read BIG.NEC: File too large");
}

TEST(Wildcard, MatchesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.lpd", "BEAM.LPD", true},  {"*.lpd", "beam.lpd", true},   {"*.lpd", "Beam.Lpd", true},
      {"*.lpd", "beam.lpa", false}, {"*.lpd", "beam.lpd2", false}, {"*.lpd", ".lpd", true},
      {"*.LPA", "x.y.lpa", true},   {"b?am.*", "BEAM.NEC", true},  {"b?am.*", "bam.nec", false},
      {"*", "anything", true},      {"a*b*c", "aXbYbZc", true},    {"a*b*c", "aXbYcZ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(arven::matchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Listing, PlainFilesOnlyAnyCase) {
  InTempDir tmp("listing");
  for (const char* name :
       {"ONE.LPD", "two.lpd", "Three.Lpd", "four.lpa", ".hidden.lpd", "notes.txt"})
    writeFile(name, " 1\r\n");
  fs::create_directory("FOLDER.LPD");
  fs::create_symlink("ONE.LPD", "link.lpd");
  fs::create_symlink("FOLDER.LPD", "dirlink.lpd");
  std::vector<std::string> got;
  for (std::string n = arven::findFirstFile("*.lpd"); !n.empty(); n = arven::findNextFile())
    got.push_back(n);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"ONE.LPD", "Three.Lpd", "link.lpd", "two.lpd"}));
  EXPECT_EQ(arven::findNextFile(), "") << "stays at its end";
  EXPECT_EQ(arven::findFirstFile("*.lpa"), "four.lpa");
  EXPECT_EQ(arven::findNextFile(), "");
  EXPECT_EQ(arven::findFirstFile("*.ant"), "");
}

TEST(Listing, NameIgnoringCase) {
  InTempDir tmp("case");
  writeFile("beam.lpd", "x");
  writeFile("Exact.LPD", "x");
  fs::create_directory("sub");
  writeFile("sub/yagi.lpa", "x");
  fs::create_directory("folder.LPD");
  EXPECT_EQ(arven::nameIgnoringCase("BEAM.LPD"), "beam.lpd");
  EXPECT_EQ(arven::nameIgnoringCase("Exact.LPD"), "Exact.LPD");
  EXPECT_EQ(arven::nameIgnoringCase("sub/YAGI.LPA"), "sub/yagi.lpa");
  EXPECT_EQ(arven::nameIgnoringCase("NONE.LPD"), "NONE.LPD");
  EXPECT_EQ(arven::nameIgnoringCase("FOLDER.LPD"), "FOLDER.LPD") << "directories are not files";
  EXPECT_EQ(arven::nameIgnoringCase("missing/BEAM.LPD"), "missing/BEAM.LPD");
}

}  // namespace
