// The tolerance run as an MPI job (Open MPI's mpirun, ranks on this machine): the other ranks
// solve the builds, and the files are those of one process, byte for byte; a rank that dies
// fails the run and nothing is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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
    "GE 0\nEX 0 1 6 0 1 0\nFR 0 3 0 0 28.5 0.5\nEN\n";

const std::vector<std::string> kRun = {
    "DIPOLES.NEC", "--z0",   "75", "--front-azimuth", "0",    "--tolerance", "3cm", "--trials",
    "6",           "--seed", "5",  "--csv",           "t.csv"};

class ToleranceMpiEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(haveNec2c()) << kNoEngine;
    ASSERT_EQ(std::system("command -v mpirun >/dev/null"), 0) << "Open MPI (openmpi-bin) missing";
  }
  const TempDir dir{"tolerance-mpi"};
  const TempDir tmp{"arven-mpi", "/tmp"};
};

TEST_F(ToleranceMpiEngine, RanksWriteTheFilesOfOneProcess) {
  fs::create_directories(dir / "one");
  writeFile(dir / "one/DIPOLES.NEC", kDeck);
  const CommandRun one = runAnalyze(dir / "one", kRun);
  ASSERT_EQ(one.status, 0) << one.err;
  for (int ranks : {2, 3, 5}) {
    const std::string at = dir / ("ranks" + std::to_string(ranks));
    fs::create_directories(at);
    writeFile(at + "/DIPOLES.NEC", kDeck);
    const CommandRun job = mpiRun(at, ranks, kRun, mpiEnvironment(tmp.path()));
    ASSERT_EQ(job.status, 0) << job.err;
    EXPECT_EQ(job.out, one.out) << ranks << " ranks";
    EXPECT_EQ(readFile(at + "/t.csv"), readFile(dir / "one/t.csv")) << ranks << " ranks";
  }
}

TEST_F(ToleranceMpiEngine, KilledRankFailsTheRunAndWritesNothing) {
  writeFile(dir / "DIPOLES.NEC", kDeck);
  // The engine as rank 2 starts it kills rank 2.
  fs::create_directories(dir / "bin");
  writeFile(dir / "bin/nec2c",
            "#!/bin/sh\n"
            "if [ \"$OMPI_COMM_WORLD_RANK\" = 2 ]; then kill -9 $PPID; exit 1; fi\n"
            "exec /usr/bin/nec2c \"$@\"\n");
  chmod((dir / "bin/nec2c").c_str(), 0755);
  const CommandRun job = mpiRun(dir.path(), 3, kRun, mpiEnvironment(tmp.path(), dir / "bin"));
  EXPECT_NE(job.status, 0);
  EXPECT_NE(job.err.find("rank 2"), std::string::npos) << job.err;
  EXPECT_NE(job.err.find("arven-analyze: stopped by"), std::string::npos) << job.err;
  EXPECT_FALSE(fs::exists(dir / "t.csv"));
  EXPECT_EQ(job.out, "");
}

}  // namespace
}  // namespace arven::test
