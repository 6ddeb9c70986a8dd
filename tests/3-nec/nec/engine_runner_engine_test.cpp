// The engine runner's own failures, each told as what it is: a program that cannot be started
// with the system's reason for it.
#include <gtest/gtest.h>

#include "nec/engine_runner.hpp"
#include "nec/lpda_decks.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

TEST(EngineRunnerEngine, AProgramThatCannotStartIsToldWithItsOwnReason) {
  TempDir dir("runner-start");
  // A directory where the engine should be: posix_spawn refuses it with EACCES.
  const auto run = nec::runEngine(dir.path(), {smallLpdaDeck()}, std::chrono::seconds(10));
  EXPECT_EQ(run.status, nec::EngineRun::Status::Failed);
  EXPECT_EQ(run.message, "cannot start " + dir.path() + ": Permission denied");
}

}  // namespace
}  // namespace arven::test
