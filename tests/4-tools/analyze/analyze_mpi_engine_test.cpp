// A plain analysis as an MPI job (Open MPI's mpirun, ranks on this machine): its parts are
// solved by the other ranks and the table and files are those of one process, byte for byte. A
// worker rank killed outright leaves nothing behind: its engine processes end with it, and its
// private directory goes with the next run under that TMPDIR.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "analyze/analyze_support.hpp"
#include "export/nec_engine.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

const std::string kDeck =
    "CM three dipoles\nCE\n"
    "GW 1 11 0 -2.5 0 0 2.5 0 0.001\n"
    "GW 2 11 30 -2.6 0 30 2.6 0 0.001\n"
    "GW 3 11 -30 -2.4 0 -30 2.4 0 0.001\n"
    "GE 0\nEX 0 1 6 0 1 0\nFR 0 4 0 0 28.5 0.5\nEN\n";

const std::vector<std::string> kRun = {"DIPOLES.NEC", "--z0",    "75",   "--front-azimuth",
                                       "0",           "--parts", "4",    "--csv",
                                       "a.csv",       "--plot",  "a.svg"};

std::vector<std::string> privateDirectories(const std::string& tmp) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(tmp))
    if (e.path().filename().string().rfind("arven-analyze.", 0) == 0)
      found.push_back(e.path().string());
  return found;
}

// Whether the process ends within the bound (its pidfd becomes readable), or is gone already.
bool endsWithin(pid_t pid, int milliseconds) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return errno == ESRCH;
  pollfd p{fd, POLLIN, 0};
  const int ready = poll(&p, 1, milliseconds);
  close(fd);
  return ready == 1;
}

class AnalyzeMpiEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(haveNec2c()) << kNoEngine;
    ASSERT_EQ(std::system("command -v mpirun >/dev/null"), 0) << "Open MPI (openmpi-bin) missing";
  }
  const TempDir dir{"analyze-mpi"};
  const TempDir tmp{"arven-mpi", "/tmp"};
};

TEST_F(AnalyzeMpiEngine, RanksSolveThePartsAndTheFilesAreThoseOfOneProcess) {
  fs::create_directories(dir / "one");
  writeFile(dir / "one/DIPOLES.NEC", kDeck);
  const CommandRun one = runAnalyze(dir / "one", kRun);
  ASSERT_EQ(one.status, 0) << one.err;
  // Each engine records the rank that started it: the parts are solved by the workers.
  fs::create_directories(dir / "bin");
  writeFile(dir / "bin/nec2c", "#!/bin/sh\necho \"$OMPI_COMM_WORLD_RANK\" >> " +
                                   shellQuoted(dir / "ranks.txt") +
                                   "\nexec /usr/bin/nec2c \"$@\"\n");
  chmod((dir / "bin/nec2c").c_str(), 0755);
  for (int ranks : {2, 3}) {
    const std::string at = dir / ("ranks" + std::to_string(ranks));
    fs::create_directories(at);
    writeFile(at + "/DIPOLES.NEC", kDeck);
    fs::remove(dir / "ranks.txt");
    const CommandRun job = mpiRun(at, ranks, kRun, mpiEnvironment(tmp.path(), dir / "bin"));
    ASSERT_EQ(job.status, 0) << job.err;
    EXPECT_EQ(job.out, one.out) << ranks << " ranks";
    EXPECT_EQ(readFile(at + "/a.csv"), readFile(dir / "one/a.csv")) << ranks << " ranks";
    EXPECT_EQ(readFile(at + "/a.svg"), readFile(dir / "one/a.svg")) << ranks << " ranks";
    const std::string started = readFile(dir / "ranks.txt");
    EXPECT_EQ(started.find("0\n"), std::string::npos) << "rank 0 solved a part:\n" << started;
    if (ranks == 3) {
      EXPECT_NE(started.find("1\n"), std::string::npos) << started;
      EXPECT_NE(started.find("2\n"), std::string::npos) << started;
    }
  }
  EXPECT_TRUE(privateDirectories(tmp.path()).empty());
}

TEST_F(AnalyzeMpiEngine, AKilledRankLeavesNoEngineAndNoPrivateDirectory) {
  writeFile(dir / "DIPOLES.NEC", kDeck);
  // The engine rank 2 starts notes its process, kills rank 2 outright and would then run on.
  fs::create_directories(dir / "bin");
  writeFile(dir / "bin/nec2c",
            "#!/bin/sh\n"
            "if [ \"$OMPI_COMM_WORLD_RANK\" = 2 ]; then\n"
            "  echo $$ >> " +
                shellQuoted(dir / "engines.txt") +
                "\n"
                "  kill -9 $PPID\n"
                "  exec sleep 600\n"
                "fi\n"
                "exec /usr/bin/nec2c \"$@\"\n");
  chmod((dir / "bin/nec2c").c_str(), 0755);
  const CommandRun job = mpiRun(dir.path(), 3, kRun, mpiEnvironment(tmp.path(), dir / "bin"));
  EXPECT_NE(job.status, 0);
  EXPECT_FALSE(fs::exists(dir / "a.csv"));
  std::ifstream engines(dir / "engines.txt");
  int count = 0;
  for (pid_t pid; engines >> pid; ++count) {
    EXPECT_TRUE(endsWithin(pid, 2000)) << "the engine " << pid << " outlived its rank";
    kill(pid, SIGKILL);  // nothing left running should it have
  }
  EXPECT_GT(count, 0) << "no engine of rank 2 started: the fault did not land\n" << job.err;
  // The killed rank could not remove its private directory; the next run does.
  EXPECT_FALSE(privateDirectories(tmp.path()).empty()) << "rank 2 was not killed at its work";
  const CommandRun next = runProgram(analyzeProgram(), dir.path(),
                                     {"DIPOLES.NEC", "--z0", "75", "--front-azimuth", "0"},
                                     "timeout -s KILL 120 env TMPDIR=" + shellQuoted(tmp.path()));
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(privateDirectories(tmp.path()).empty());
}

}  // namespace
}  // namespace arven::test
