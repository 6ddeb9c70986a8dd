// arven-analyze waiting for nec2c: a wait that fails is told as such (not as the time limit), and
// the deadline holds where the kernel gives no descriptor for a child's end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "analyze/analyze_support.hpp"
#include "support/command_run.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

bool haveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

TEST(AnalyzeWaitsEngine, AFailedWaitIsToldAsSuchNotAsTheTimeLimit) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  TempDir dir("runner-poll");
  writeFile(dir / "SMALL.NEC", smallLpdaDeck());
  const CommandRun run = runProgram(analyzeProgram(), dir.path(), {"SMALL.NEC"},
                                    "strace -qq -o /dev/null -e inject=poll:error=ENOMEM");
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("cannot wait for nec2c: Cannot allocate memory"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("time limit"), std::string::npos) << run.err;
}

// Without pidfd_open (a kernel before 5.3) a child's end comes as SIGCHLD; the time limit holds
// all the same. The engine here never answers: the run must end at its limit, not wait on.
TEST(AnalyzeWaitsEngine, TheTimeLimitHoldsWithoutPidDescriptors) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  TempDir dir("runner-nopidfd");
  TempDir bin("runner-bin");
  writeFile(bin / "nec2c", "#!/bin/sh\nexec sleep 60\n");
  ::chmod((bin / "nec2c").c_str(), 0755);
  writeFile(dir / "SMALL.NEC", smallLpdaDeck());
  const CommandRun run =
      runProgram(analyzeProgram(), dir.path(), {"SMALL.NEC", "--timeout", "1"},
                 "timeout -s KILL 30 env PATH=" + bin.path() + ":/usr/bin:/bin " +
                     "strace -qq -o /dev/null -e inject=pidfd_open:error=ENOSYS");
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("time limit"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace arven::test
