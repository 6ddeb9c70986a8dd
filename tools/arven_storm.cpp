// arven-storm: the key storm. Runs seeded random sessions of the whole program headless, each in
// an emptied temporary directory, and fails on the first crash, exception, hang or broken design.
//   arven-storm [--sessions N] [--seed FIRST] [--max-keys K] [--max-seconds T] [--hang-seconds H]
//               [--screen] [--keep-going] [--strict] [--fuzz-seeds DIR]
// Sessions use the seeds FIRST, FIRST+1, ...; one seed replays one session exactly
// (--seed S --sessions 1 --screen also prints its last screen). It stops at the first finding;
// with --keep-going it runs every session and counts the findings by kind, naming the first seed
// of each. --strict also checks the values the calculation and the report derive.
// --fuzz-seeds DIR writes the sessions that went deepest (five places reached or more) as inputs
// of the whole-program fuzz target.
// Exit status: 0 when every session passed, 1 on a finding or a usage error; a hang aborts.
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "console/font.hpp"
#include "storm_session.hpp"

namespace {

int usage() {
  std::cerr << "usage: arven-storm [--sessions N] [--seed FIRST] [--max-keys K] [--max-seconds T]"
               " [--hang-seconds H] [--screen] [--keep-going] [--strict] [--fuzz-seeds DIR]\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long sessions = 1000, first = 1, maxKeys = 2000;
  double maxSeconds = 10, hangSeconds = 20;
  bool showScreen = false, keepGoing = false, strict = false;
  std::string fuzzSeeds;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--screen" || a == "--keep-going" || a == "--strict") {
      (a == "--screen" ? showScreen : a == "--strict" ? strict : keepGoing) = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const char* v = argv[++i];
    if (a == "--sessions")
      sessions = std::strtoull(v, nullptr, 10);
    else if (a == "--seed")
      first = std::strtoull(v, nullptr, 10);
    else if (a == "--max-keys")
      maxKeys = std::strtoull(v, nullptr, 10);
    else if (a == "--max-seconds")
      maxSeconds = std::strtod(v, nullptr);
    else if (a == "--hang-seconds")
      hangSeconds = std::strtod(v, nullptr);
    else if (a == "--fuzz-seeds")
      fuzzSeeds = std::filesystem::absolute(v).string();
    else
      return usage();
  }
  if (maxKeys < 1 || maxSeconds <= 0 || hangSeconds <= 0) return usage();

  std::string error;
  const auto font = arven::Font::load(arven::kDefaultFontPath, error);
  if (!font) std::cerr << "arven-storm: " << error << " (running without glyphs)\n";

  const std::string dir = arven::storm::makeStormDirectory();
  if (dir.empty() || ::chdir(dir.c_str()) != 0) {
    std::cerr << "arven-storm: cannot make a temporary directory\n";
    return 1;
  }

  const auto start = std::chrono::steady_clock::now();
  unsigned long long offered = 0, taken = 0, ended = 0, timedOut = 0, failed = 0;
  std::map<std::string, std::pair<unsigned long long, unsigned long long>> kinds;  // count, seed
  unsigned long long reached[arven::storm::kMilestoneCount] = {};
  int status = 0;
  {
    arven::storm::Watchdog watchdog(hangSeconds);
    for (unsigned long long s = 0; s < sessions; ++s) {
      const unsigned long long seed = first + s;
      auto plan = arven::storm::makePlan(seed, maxKeys);
      plan.strict = strict;
      watchdog.begin(seed);
      arven::storm::Outcome out;
      try {
        out = arven::storm::runPlan(plan, font ? &*font : nullptr, maxSeconds, watchdog.taken);
      } catch (const std::exception& e) {
        std::cerr << "arven-storm: seed " << seed << ": the program threw: " << e.what() << "\n";
        status = 1;
        ++failed;
        auto& k = kinds[std::string("the program threw: ") + e.what()];
        if (k.first++ == 0) k.second = seed;
        watchdog.end();
        if (keepGoing) continue;
        break;
      }
      watchdog.end();
      offered += out.keysOffered;
      taken += out.keysTaken;
      ended += out.ended;
      timedOut += out.timedOut;
      for (std::size_t i = 0; i < arven::storm::kMilestoneCount; ++i)
        reached[i] += out.reached >> i & 1;
      if (showScreen) std::cout << "seed " << seed << ":\n" << out.screen;
      if (!fuzzSeeds.empty() && std::popcount(out.reached) >= 5)
        std::ofstream(fuzzSeeds + "/storm-" + std::to_string(seed), std::ios::binary)
            << arven::storm::fuzzInput(plan);
      if (const std::string why = arven::storm::checkOutcome(out); !why.empty()) {
        status = 1;
        ++failed;
        auto& k = kinds[why.substr(0, why.find(" ("))];
        if (k.first++ == 0 || !keepGoing) {
          k.second = seed;
          std::cerr << "arven-storm: seed " << seed << ": " << why << "\n";
        }
        if (!keepGoing) break;
      }
      if ((s + 1) % 1000 == 0)
        std::cerr << "arven-storm: " << s + 1 << " sessions, " << taken << " keys\n";
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "arven-storm: seeds %llu..%llu: %llu keys offered, %llu taken, %llu sessions ended by the "
      "user, %llu cut at their time limit; %.1f s%s\n",
      first, first + sessions - 1, offered, taken, ended, timedOut, seconds,
      status ? "; FAILED" : "");
  std::printf("arven-storm: sessions that\n");
  for (std::size_t i = 0; i < arven::storm::kMilestoneCount; ++i)
    std::printf("  %-40s %llu\n", arven::storm::kMilestones[i].what, reached[i]);
  if (failed) {
    std::printf("arven-storm: %llu sessions failed:\n", failed);
    for (const auto& [why, k] : kinds)
      std::printf("  %llu x %s (first seed %llu)\n", k.first, why.c_str(), k.second);
  }
  if (::chdir("/") != 0) return 1;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return status;
}
