/*
 * These helpers run the built optimizer the way a user does, with an optional PATH of a single
 * directory. They also build a small search problem whose options can be overridden, and reduce a
 * plain nec2c run of a deck to SWR, gain and front-to-back per frequency. Finally they list a
 * directory's files in sorted order.
 */
#include "optimize/optimize_support.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "export/nec_engine.hpp"
#include "support/harness.hpp"

namespace arven::test {

std::string optimizeProgram() { return ARVEN_OPTIMIZE_PROGRAM; }

OptimizeRun runOptimize(const std::string& dir, const std::vector<std::string>& args,
                        const std::string& pathDir) {
  // An empty pathDir adds no prefix, so the run inherits the test's PATH.
  return runProgram(ARVEN_OPTIMIZE_PROGRAM, dir, args,
                    pathDir.empty() ? "" : "PATH=" + shellQuoted(pathDir));
}

std::vector<std::string> cheapProblem(const std::string& out,
                                      const std::vector<std::string>& more) {
  std::vector<std::string> args = {
      "14",         "18",  "--diameter",    "1",  "--max-elements", "5",
      "--max-boom", "150", "--evaluations", "12", "--seed",         "3",
      "--out",      out};
  // An option given again replaces the problem's own value.
  for (std::size_t i = 0; i + 1 < more.size(); i += 2) {
    const auto given = std::find(args.begin(), args.end(), more[i]);
    if (given != args.end())
      *(given + 1) = more[i + 1];
    else
      args.insert(args.end(), {more[i], more[i + 1]});
  }
  return args;
}

std::vector<PlainFigures> plainRun(const std::string& deckPath, double z0) {
  const NecResult r = runNec(deckPath);
  EXPECT_FALSE(r.failed()) << r.errors;
  std::vector<PlainFigures> out;
  // The first pass (azimuth patterns) only: its frequencies ascend from the start.
  for (const NecBlock& b : r.blocks) {
    // A frequency that does not rise means the next pass has begun, so reading stops there.
    if (!out.empty() && b.mhz <= out.back().mhz) break;
    if (!b.haveImpedance) continue;
    PlainFigures f;
    f.mhz = b.mhz;
    // Here rho is the reflection coefficient's magnitude: 100 ohms against 50 gives rho = 1/3 and
    // SWR (4/3)/(2/3) = 2.
    const double rho = std::abs((b.impedance - z0) / (b.impedance + z0));
    f.swr = (1 + rho) / (1 - rho);
    f.gain = gainToward(b.pattern, 0);
    f.frontToBack = f.gain - gainToward(b.pattern, 180);
    out.push_back(f);
  }
  return out;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // The sort makes the listing independent of the directory iterator's order, so that lists can be
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace arven::test
