// The key storm in the test run: a few hundred seeded random sessions of the whole program, each
// in an emptied temporary directory; none may crash, throw, hang or leave a broken design.
// (tools/arven_storm.cpp runs as many as wanted.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

#include "storm_session.hpp"
#include "support/harness.hpp"

namespace {

using namespace arven;

constexpr double kNoTimeLimit = std::numeric_limits<double>::infinity();

int sessionsWanted() {
  if (const char* s = std::getenv("ARVEN_STORM_SESSIONS")) return std::atoi(s);
  return 300;
}

TEST(KeyStorm, RandomSessionsNeitherCrashNorHangNorBreakTheDesign) {
  test::InTempDir here("storm", storm::stormTempBase());
  const int sessions = sessionsWanted();
  std::size_t taken = 0, ended = 0, timedOut = 0;
  storm::Watchdog watchdog(60);
  for (int s = 1; s <= sessions; ++s) {
    const auto plan = storm::makePlan(static_cast<std::uint64_t>(s), 400);
    watchdog.begin(plan.seed);
    storm::Outcome out;
    try {
      // No time limit: what a session does depends on its seed alone, not on the machine's load.
      out = storm::runPlan(plan, test::testFont(), kNoTimeLimit, watchdog.taken);
    } catch (const std::exception& e) {
      FAIL() << "seed " << s << ": the program threw: " << e.what()
             << " (replay: arven-storm --seed " << s << " --sessions 1 --max-keys 400 --screen)";
    }
    watchdog.end();
    const std::string why = storm::checkOutcome(out);
    ASSERT_EQ(why, "") << "seed " << s << " (replay: arven-storm --seed " << s
                       << " --sessions 1 --max-keys 400 --screen)\n"
                       << out.screen;
    taken += out.keysTaken;
    ended += out.ended;
    timedOut += out.timedOut;
  }
  std::printf("key storm: %d sessions, %zu keys taken, %zu ended by the user, %zu cut by time\n",
              sessions, taken, ended, timedOut);
  EXPECT_EQ(timedOut, 0u);
  // The bias toward valid answers must keep the sessions going: most keys are taken.
  EXPECT_GT(taken, static_cast<std::size_t>(sessions) * 50);
}

// The storm's own safeguards: a session that stops taking keys ends the run with the seed named,
// and a session that runs out of time ends as if its keys had run out.
TEST(KeyStormDeathTest, WatchdogEndsAStuckSession) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        storm::Watchdog watchdog(0.5);
        watchdog.begin(4242);
        for (;;) ::pause();  // a session that takes no key again; only the watchdog ends it
      },
      "HANG: session with seed 4242");
}

TEST(KeyStorm, TimeLimitEndsTheSession) {
  std::atomic<std::uint64_t> taken{0};
  storm::TimedKeys keys({"n", "n"}, std::chrono::steady_clock::now() - std::chrono::seconds(1),
                        taken);
  EXPECT_THROW(keys.waitKey(), KeysExhausted);
  EXPECT_TRUE(keys.timedOut);
  EXPECT_EQ(keys.remaining(), 2u);
}

}  // namespace
