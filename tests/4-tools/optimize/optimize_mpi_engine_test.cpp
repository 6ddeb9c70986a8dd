// arven-optimize as an MPI job (Open MPI's mpirun, ranks on this machine): rank 0 searches, the
// other ranks solve the candidates, and the files are those of one process, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "export/nec_engine.hpp"
#include "optimize/optimize_support.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

TEST(OptimizeMpiEngine, ThreeRanksWriteTheFilesOfOneProcess) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  ASSERT_EQ(std::system("command -v mpirun >/dev/null"), 0) << "Open MPI (openmpi-bin) missing";
  const TempDir one("optimize-mpi-one"), job("optimize-mpi-job");
  const std::vector<std::string> problem = cheapProblem("BEAM", {"--parts", "2"});
  ASSERT_EQ(runOptimize(one.path(), problem).status, 0);

  // Root may launch the job (tests run as root); its session files and sockets stay in a
  // private directory with a short path, removed with the test.
  const TempDir tmp("arven-mpi", "/tmp");
  std::vector<std::string> args = {"-np", "3", "--oversubscribe", optimizeProgram()};
  args.insert(args.end(), problem.begin(), problem.end());
  const CommandRun run =
      runProgram("mpirun", job.path(), args,
                 "OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 TMPDIR=" +
                     shellQuoted(tmp.path()));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("Meets the limits"), std::string::npos) << run.out;
  for (const char* name : {"BEAM.LPD", "BEAM.NEC", "BEAM.csv"})
    EXPECT_EQ(readFile(job / name), readFile(one / name)) << name;
}

}  // namespace
}  // namespace arven::test
