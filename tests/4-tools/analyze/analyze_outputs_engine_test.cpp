// Every output or none: the output names checked before the engine starts, standard output
// counted as an output, and an interrupt that removes every scratch file and then ends the
// program by the very signal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "analyze/analyze_support.hpp"
#include "export/export_fixtures.hpp"
#include "export/nec_engine.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A directory with a small deck, an old CSV, a scratch TMPDIR and a stand-in for nec2c that
// runs the real one after the given shell lines.
struct Bench {
  TempDir dir{"analyze-outputs"};
  Bench() {
    const Design d = lpdaDesign(14, 29, 6, 0.15f, 1.0f, 100);
    writeFile(dir / "GOOD.NEC", necDeck(d, plainAnswers(d, 3)));
    writeFile(dir / "old.csv", "the old table\n");
    fs::create_directory(dir / "tmp");
    fs::create_directory(dir / "engine");
    engine("");
  }
  void engine(const std::string& lines) const {
    const std::string real = findProgram("nec2c");
    writeFile(dir / "engine/nec2c", "#!/bin/sh\ntouch " + quoted(dir / "engine-ran") + "\n" +
                                        lines + "\n" + quoted(real) + " \"$@\"\nstatus=$?\n" +
                                        "exit $status\n");
    fs::permissions(dir / "engine/nec2c", fs::perms::owner_all);
  }
  // The raw wait status of the program run with the arguments, standard output to out, after
  // the words of wrapper when given (a command that runs it, such as timeout).
  int run(const std::string& args, const std::string& out = "/dev/null",
          const std::string& wrapper = "") const {
    const std::string cmd = "cd " + quoted(dir.path()) + " && TMPDIR=" + quoted(dir / "tmp") +
                            " PATH=" + quoted(dir / "engine") + ":\"$PATH\" exec " + wrapper +
                            (wrapper.empty() ? "" : " ") + quoted(analyzeProgram()) + " " + args +
                            " >" + out + " 2>" + quoted(dir / "err");
    return std::system(cmd.c_str());
  }
  static std::string findProgram(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (std::size_t start = 0; start <= path.size();) {
      std::size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      const fs::path candidate = fs::path(path.substr(start, end - start)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    return name;
  }
};

TEST(AnalyzeEngineOutputs, RefusedOutputsAreToldBeforeTheEngineStarts) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const struct {
    const char* name;
    std::string args;
    const char* says;
  } cases[] = {
      {"the input deck as the CSV", "GOOD.NEC --csv GOOD.NEC", "it is the input file"},
      {"the input through a link", "GOOD.NEC --csv link.csv", "it is the input file"},
      {"a plot that is a directory", "GOOD.NEC --csv old.csv --plot dir.svg", "Is a directory"},
      {"a CSV in no directory", "GOOD.NEC --csv none/new.csv", "No such file or directory"},
      {"one file for both", "GOOD.NEC --csv same.svg --plot same.svg", "name the same file"},
      {"a plot that is a hard link of the CSV", "GOOD.NEC --csv old.csv --plot hard.svg",
       "--csv old.csv and --plot hard.svg name the same file"},
      {"a plot that is a link to the CSV", "GOOD.NEC --csv old.csv --plot soft.svg",
       "--csv old.csv and --plot soft.svg name the same file"},
      {"one new file through ..", "GOOD.NEC --csv new.svg --plot dir.svg/../new.svg",
       "name the same file"},
  };
  for (const auto& c : cases) {
    const Bench b;
    fs::create_symlink("GOOD.NEC", b.dir / "link.csv");
    fs::create_directory(b.dir / "dir.svg");
    fs::create_hard_link(b.dir / "old.csv", b.dir / "hard.svg");
    fs::create_symlink("old.csv", b.dir / "soft.svg");
    const std::string deck = readFile(b.dir / "GOOD.NEC");
    // A hang (a writer waiting on its own lock) is killed and fails the case.
    const int raw = b.run(c.args, "/dev/null", "timeout -s KILL 60");
    ASSERT_TRUE(WIFEXITED(raw)) << c.name;
    EXPECT_EQ(WEXITSTATUS(raw), 2) << c.name;
    const std::string err = readFile(b.dir / "err");
    EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
    EXPECT_FALSE(fs::exists(b.dir / "engine-ran")) << c.name;  // told before the long work
    EXPECT_EQ(readFile(b.dir / "GOOD.NEC"), deck) << c.name;
    EXPECT_EQ(readFile(b.dir / "old.csv"), "the old table\n") << c.name;
    EXPECT_FALSE(fs::exists(b.dir / "new.svg")) << c.name;
  }
}

TEST(AnalyzeEngineOutputs, NoFileReplacedWhenStandardOutputFails) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const Bench b;
  const int raw = b.run("GOOD.NEC --csv old.csv --plot new.svg", "/dev/full");
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 5);
  EXPECT_NE(readFile(b.dir / "err").find("No space left on device"), std::string::npos)
      << readFile(b.dir / "err");
  EXPECT_EQ(readFile(b.dir / "old.csv"), "the old table\n");
  EXPECT_FALSE(fs::exists(b.dir / "new.svg"));
}

// Interrupts at several moments, each an event of the run: while the engine runs, as it ends,
// while the page of plots is drawn (its scratch directory made: strace delivers the signal at
// that call) and while the outputs are put in place (the first rename). Wherever one lands, no
// scratch file is left, no output is half made, and the program ends by that signal.
TEST(AnalyzeEngineOutputs, InterruptRemovesScratchFilesAndEndsByTheSameSignal) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const struct {
    const char* when;
    const char* engineLines;  // shell lines of the stand-in for nec2c, before the real one
    const char* atCall;       // or strace's call of the program that the signal comes with
  } moments[] = {
      {"during the run", "kill -$SIG $PPID; exec sleep 5", ""},
      {"as the engine ends", "trap 'kill -$SIG $PPID' EXIT", ""},
      {"while plotting (the engine's and then the plot's scratch directory)", "", "mkdir:when=2"},
      {"while the outputs are put in place", "", "rename:when=1"},
  };
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (const auto& m : moments) {
      SCOPED_TRACE(std::string(m.when) + ", signal " + std::to_string(sig));
      const Bench b;
      b.engine("SIG=" + std::to_string(sig) + "\n" + m.engineLines);
      const std::string tracer =
          *m.atCall ? "strace -qq -o /dev/null -e inject=" + std::string(m.atCall) +
                          ":signal=" + std::to_string(sig)
                    : std::string();
      const int raw = b.run("GOOD.NEC --parts 1 --csv old.csv --plot new.svg", "/dev/null", tracer);
      ASSERT_TRUE(WIFSIGNALED(raw)) << "the signal did not land: status " << raw << "\n"
                                    << readFile(b.dir / "err");
      EXPECT_EQ(WTERMSIG(raw), sig);
      EXPECT_TRUE(fs::is_empty(b.dir / "tmp"));
      const std::string csv = readFile(b.dir / "old.csv");
      EXPECT_TRUE(csv == "the old table\n" || csv.rfind("frequency_MHz,", 0) == 0) << csv;
      for (const auto& entry : fs::directory_iterator(b.dir.path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
  }
}

}  // namespace
}  // namespace arven::test
