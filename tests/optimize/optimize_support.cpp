/*
 * Helpers for the optimizer tests: they run the optimizer program through the shell inside a test
 * directory and collect its exit status, output and errors. They also build a small problem's
 * argument list with per-test overrides, read per-frequency SWR, gain and front-to-back figures
 * from a NEC run of a deck, and list a directory's files in a fixed order.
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

namespace {

// Wraps the text in single quotes for the shell; each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::string optimizeProgram() { return ARVEN_OPTIMIZE_PROGRAM; }

OptimizeRun runOptimize(const std::string& dir, const std::vector<std::string>& args,
                        const std::string& pathDir) {
  std::string cmd = "cd " + quoted(dir) + " && ";
  // The PATH assignment applies only to the program's command, and only when a directory is given.
  if (!pathDir.empty()) cmd += "PATH=" + quoted(pathDir) + " ";
  cmd += quoted(ARVEN_OPTIMIZE_PROGRAM);
  for (const std::string& a : args) cmd += " " + quoted(a);
  // The run's own outputs go beside the directory, so a test sees exactly what the program wrote.
  cmd += " >" + quoted(dir + ".out") + " 2>" + quoted(dir + ".err");
  const int raw = std::system(cmd.c_str());
  OptimizeRun r;
  // A run that did not exit normally, such as one ended by a signal, reports -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readFile(dir + ".out");
  r.err = readFile(dir + ".err");
  std::filesystem::remove(dir + ".out");
  std::filesystem::remove(dir + ".err");
  return r;
}

std::vector<std::string> cheapProblem(const std::string& out,
                                      const std::vector<std::string>& more) {
  std::vector<std::string> args = {
      "14",         "18",  "--diameter",    "1",  "--max-elements", "5",
      "--max-boom", "150", "--evaluations", "12", "--seed",         "3",
      "--out",      out};
  // An option given again replaces the problem's own value.
  for (std::size_t i = 0; i + 1 < more.size(); i += 2) {
    // Options are looked up by name: "--evaluations" "3" replaces 12 with 3, and an unknown option
    // is appended with its value; a trailing unpaired item is ignored.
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
    // A frequency that does not rise marks the start of the next pass.
    if (!out.empty() && b.mhz <= out.back().mhz) break;
    if (!b.haveImpedance) continue;
    PlainFigures f;
    f.mhz = b.mhz;
    // With z0 = 50 and an impedance of 100 ohms, rho is 1/3 and the SWR is 2.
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
  // Sorting makes the list independent of the directory's iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace arven::test
