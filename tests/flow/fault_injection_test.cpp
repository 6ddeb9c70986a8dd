// Faults of the world outside the program, met the way a user meets them: the whole program from
// start-up, a design entered and calculated, then one of the program's writers (the design file
// in both forms, the four exports, the report on the parallel port) or a recall against a fault:
// a full disk, a working directory that vanished, something that is not a readable file under
// the name, no printer, no port. Each must be told to the user, the program must go on to its
// normal end, and no existing file may be damaged. (Tests run as root: permissions stop nothing,
// so a full disk is a file-size limit and obstacles are directories, FIFOs and links.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "flow/program.hpp"
#include "storm_session.hpp"
#include "support/child_run.hpp"
#include "support/harness.hpp"

namespace arven {
namespace {

namespace fs = std::filesystem;

// Scripted keys that remember every screen the program waited on, and can do something to the
// file system just before a given key is read.
class WatchedKeys final : public ScriptKeySource {
 public:
  explicit WatchedKeys(const Surface& s) : surface_(s) {}
  std::string waitKey() override {
    std::string now = surface_.screenText();
    if (screens.empty() || screens.back() != now) screens.push_back(std::move(now));
    if (auto it = hooks.find(consumed()); it != hooks.end()) {
      auto hook = std::move(it->second);
      hooks.erase(it);
      hook();
    }
    return ScriptKeySource::waitKey();
  }
  std::vector<std::string> screens;
  std::map<std::size_t, std::function<void()>> hooks;

 private:
  const Surface& surface_;
};

// The whole program with those keys.
struct Program {
  Surface surface;
  WatchedKeys keys{surface};
  Console con{surface, keys, nullptr};
  Session session{con};
  bool ended = false;

  Program& type(std::string_view script) {
    for (auto& k : test::scriptKeys(script)) keys.push(k);
    return *this;
  }
  std::size_t typed() const { return keys.consumed() + keys.remaining(); }
  Program& run() {
    ended = test::runFlow([&] { runProgram(session); });
    return *this;
  }
  // Every screen the program waited on, rows joined so that a wrapped message reads whole.
  std::string seen() const {
    std::string all;
    for (const auto& s : keys.screens) {
      for (std::size_t start = 0; start < s.size();) {
        const std::size_t end = s.find('\n', start);
        std::string row = s.substr(start, end - start);
        all += row.size() == 80 ? row : row + "\n";
        start = end + 1;
      }
    }
    return all;
  }
};

// The program started, a design entered (14-30 MHz, TAU 0.9, SIGMA 0.15) and calculated.
constexpr const char* kDesignAndCalculation =
    "key n\nkey n\n"
    "key d\nline 14\nline 30\nline 1.5\nline y\nline .9\nline .15\nenter\n"
    "key c\nenter\nenter\nline 50\nkey n\nenter\nenter\n";
// Stray Enters for whatever a writer left unasked, then the program's proper end.
constexpr const char* kEnd = "enter\nenter\nenter\nkey q\nkey e\n";

// Every writer, with the keys that run it to its end (no answer is a main-menu key, so answers
// a writer does not ask are ignored at the menu), the file it writes and how it tells a failure.
struct Writer {
  const char* what;
  const char* keys;
  const char* file;
  const char* failure;  // the start of the message, the reason follows
};
const Writer kWriters[] = {
    {"design file, long form", "key s\nkey d\nline X1\nenter\n", "X1.LPD",
     "File X1.LPD was not written: "},
    {"design file, short form", "key s\nkey l\nline X1\nenter\n", "X1.LPA",
     "File X1.LPA was not written: "},
    {"NEC deck",
     "key s\nkey n\nline X1\nline zz\nline zz\nkey n\nkey n\nkey n\nline 14\nline 1\nline "
     "17\nenter\n",
     "X1.NEC", "File X1.NEC was not written: "},
    {"NW wire file", "key s\nkey w\nline X1\nline zz\nline 14\nline n\nline n\nenter\n", "X1.ANT",
     "File X1.ANT was not written: "},
    {"AO wire file",
     "key s\nkey a\nline X1\nline zz\nline 21\nline 2.2\nline 0.75\nline no\nline 50\nenter\n",
     "X1.ANT", "File X1.ANT was not written: "},
    {"NEC4WIN95 file",
     "key s\nkey 4\nline X1\nline zz\nline zz\nline 21\nline 2.2\nline 0.75\nline 9\nline no\n"
     "line 50\nenter\n",
     "X1.N4W", "File X1.N4W was not written: "},
    {"report on the parallel port", "key p\nkey p\nenter\nenter\n", "LPT1.OUT",
     "Not printed: LPT1 (LPT1.OUT): "},
};

class FaultInjection : public ::testing::Test {
 protected:
  test::InTempDir here_{"faults"};
};

// What a run in a child process saw: whether the program ended, and its screens.
struct ChildRun {
  bool ended = false;
  std::string seen;
};

// Runs the program in a child whose files may grow to `limit` bytes: the disk is full for it.
// SIGXFSZ is ignored there, so a write past the limit fails with EFBIG as on a full disk.
ChildRun runWithFullDisk(Program& p, rlim_t limit) {
  const std::string got = test::inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &small);
    p.run();
    return std::string(p.ended ? "1" : "0") + p.seen();
  });
  ChildRun r;
  if (!got.empty()) r.ended = got[0] == '1', r.seen = got.substr(1);
  return r;
}

TEST_F(FaultInjection, FullDiskIsToldForEveryWriterAndKeepsTheOldFile) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    const std::string old = "old contents of " + std::string(w.file) + "\r\n";
    test::writeFile(w.file, old);
    Program p;
    p.session.lpt1Path = "LPT1.OUT";
    p.type(kDesignAndCalculation).type(w.keys).type(kEnd);
    const ChildRun r = runWithFullDisk(p, 10);
    EXPECT_TRUE(r.ended) << r.seen;
    EXPECT_NE(r.seen.find(std::string(w.failure) + "File too large"), std::string::npos) << r.seen;
    EXPECT_EQ(test::readFile(w.file), old);
    for (const auto& e : fs::directory_iterator("."))
      EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
    fs::remove(w.file);
  }
}

TEST_F(FaultInjection, VanishedWorkingDirectoryIsToldForEveryWriter) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    const test::TempDir here("vanishing");
    fs::current_path(here.path());
    Program p;
    p.session.lpt1Path = "LPT1.OUT";
    p.type(kDesignAndCalculation);
    p.keys.hooks[p.typed()] = [&] { fs::remove_all(here.path()); };
    p.type(w.keys).type(kEnd).run();
    fs::current_path(here_.path());
    EXPECT_TRUE(p.ended) << p.seen();
    EXPECT_NE(p.seen().find(std::string(w.failure) + "No such file or directory"),
              std::string::npos)
        << p.seen();
    EXPECT_TRUE(p.session.design.HAVE_DESIGN);
  }
}

TEST_F(FaultInjection, RecallInAVanishedDirectoryKeepsTheDesign) {
  const test::TempDir here("vanishing");
  fs::current_path(here.path());
  test::writeFile("X1.LPD", " 7 21 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n");
  Program p;
  p.type(kDesignAndCalculation);
  p.keys.hooks[p.typed()] = [&] { fs::remove_all(here.path()); };
  p.type("key r\nkey d\nline X1\nenter\n").type(kEnd).run();
  fs::current_path(here_.path());
  EXPECT_TRUE(p.ended) << p.seen();
  EXPECT_NE(p.seen().find("File X1.LPD was not recalled: No such file or directory"),
            std::string::npos)
      << p.seen();
  EXPECT_EQ(p.session.design.F1, 14.0f);
  EXPECT_TRUE(p.session.design.HAVE_DESIGN);
}

// What stands under the name at a recall and cannot be read as a design: the program must
// neither hang on it nor take anything from it.
TEST_F(FaultInjection, UnreadableFilesAtRecallAreRefusedWithoutHanging) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* reason;
  } cases[] = {
      {"a FIFO nobody writes to", [] { ASSERT_EQ(::mkfifo("X1.LPD", 0666), 0); },
       "it holds 0 numbers where 12 are needed"},
      {"a link to itself", [] { fs::create_symlink("X1.LPD", "X1.LPD"); },
       "Too many levels of symbolic links"},
      {"a link to nowhere", [] { fs::create_symlink("no-such-file", "X1.LPD"); },
       "No such file or directory"},
      {"a file of 17 MB",
       [] {
         test::writeFile("X1.LPD", " 7 21 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n");
         fs::resize_file("X1.LPD", 17u << 20);
       },
       "File too large"},
      {"a negative field, which would run into the one before it when saved again",
       [] { test::writeFile("X1.LPD", " 7 21 0.9 0.15 600 12 96 320 -4 0.5 1.5 100\r\n"); },
       "DIA is negative"},
      {"binary junk",
       [] {
         test::writeFile("X1.LPD", std::string("\x7f"
                                               "ELF\x02\x01\x01\0\0\0",
                                               10));
       },
       "field 1 is not a number"},
  };
  storm::Watchdog watchdog(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove("X1.LPD", ec);
    c.plant();
    Program p;
    p.type(kDesignAndCalculation).type("key r\nkey d\nline X1\nenter\n").type(kEnd);
    watchdog.begin(0);
    p.run();
    watchdog.end();
    EXPECT_TRUE(p.ended) << p.seen();
    EXPECT_NE(p.seen().find(std::string("File X1.LPD was not recalled: ") + c.reason),
              std::string::npos)
        << p.seen();
    EXPECT_EQ(p.session.design.F1, 14.0f);
    EXPECT_EQ(p.session.design.DIA, 1.5f);
    EXPECT_TRUE(p.session.design.HAVE_DESIGN);
  }
}

// The recall lists whatever names the directory holds: control characters, bytes above 127, the
// longest names the file system allows, hundreds of files. The listing scrolls past; the recall
// still finds its file.
TEST_F(FaultInjection, OddNamesInTheListingDoNotUpsetTheRecall) {
  const std::string design = " 7 21 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n";
  for (const std::string& name :
       {std::string("bell\a\x1b[2J\r\n\t\b.lpd"), std::string("\xb0\xdb\xff.LPD"),
        std::string(251, 'N') + ".LPD", std::string(" .LPD")})
    test::writeFile(name, design);
  for (int i = 0; i < 400; ++i) test::writeFile("many" + std::to_string(i) + ".LPD", design);
  test::writeFile("X1.LPD", design);
  Program p;
  p.type("key n\nkey n\nkey r\nkey d\nline X1\nenter\nkey n\n").type(kEnd).run();
  EXPECT_TRUE(p.ended) << p.seen();
  EXPECT_NE(p.seen().find("Finished recalling parameters."), std::string::npos) << p.seen();
  EXPECT_EQ(p.session.design.F1, 7.0f);
  EXPECT_EQ(p.session.design.TITLE, "X1");
}

// A directory standing where the parallel port's file goes, and ports and printers that are not
// there at all.
TEST_F(FaultInjection, MissingDevicesAreTold) {
  struct Case {
    const char* what;
    const char* port;
    const char* keys;
    const char* told;
  } cases[] = {
      {"a directory under the port's name", "LPT1.OUT", "key p\nkey p\nenter\nenter\n",
       "Not printed: LPT1 (LPT1.OUT): Is a directory"},
      {"no parallel port", "/dev/arven-no-such-port", "key p\nkey p\nenter\nenter\n",
       "Not printed: LPT1 (/dev/arven-no-such-port): No such file or directory"},
      {"no default printer", "LPT1.OUT", "key p\nkey d\nenter\nenter\n", "Not printed"},
  };
  fs::create_directory("LPT1.OUT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    p.session.lpt1Path = c.port;
    p.session.printer = nullptr;
    p.type(kDesignAndCalculation).type(c.keys).type(kEnd).run();
    EXPECT_TRUE(p.ended) << p.seen();
    EXPECT_NE(p.seen().find(c.told), std::string::npos) << p.seen();
  }
  EXPECT_TRUE(fs::is_directory("LPT1.OUT"));
  EXPECT_TRUE(fs::is_empty("LPT1.OUT"));
  EXPECT_FALSE(fs::exists("/dev/arven-no-such-port"));
}

}  // namespace
}  // namespace arven
