// The optimizer's time per evaluation against nec2c's own time for the same part decks.
//   optimize_overhead EVALUATIONS PARTS F1 FH DIAMETER Z0 MAX_BOOM MAX_ELEMENTS
// Runs the search (ARVEN's own design, then DIRECT-L and BOBYQA) for EVALUATIONS candidates
// through the batch evaluator with PARTS engine processes per sweep, then solves every deck it
// solved again with plain nec2c processes (PARTS at a time, in the same order, in a scratch
// directory), and prints both wall times. Twice each, alternating, so a change of load shows.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/file_writer.hpp"
#include "nec/batch_evaluator.hpp"
#include "nec/deck_cards.hpp"
#include "nec/engine_runner.hpp"
#include "optimize/search.hpp"
#include "optimize/sweeps.hpp"

namespace {

using namespace arven::optimize;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The part decks of every candidate the search sent to the engine, in order.
std::vector<std::vector<std::string>> partDecks(const SearchOutcome& o, const SearchSettings& s,
                                                const arven::nec::Sweep& sweep, int parts) {
  std::vector<std::vector<std::string>> out;
  for (const Tried& t : o.tried) {
    if (!t.design.calculable) continue;
    const auto cards = arven::nec::readDeck(candidateDeck(t.design, s));
    std::vector<std::string> decks;
    int first = 0;
    for (int i = 0; i < parts; ++i) {
      const int count = sweep.count / parts + (i < sweep.count % parts ? 1 : 0);
      if (count > 0) decks.push_back(arven::nec::partDeck(cards, sweep, first, count));
      first += count;
    }
    out.push_back(decks);
  }
  return out;
}

// Plain nec2c on each candidate's parts at once, candidate after candidate.
double plainRuns(const std::string& engine, const std::vector<std::vector<std::string>>& all,
                 const std::filesystem::path& dir) {
  for (std::size_t c = 0; c < all.size(); ++c)
    for (std::size_t i = 0; i < all[c].size(); ++i)
      if (!arven::writeWholeFile(dir / ("c" + std::to_string(c) + "p" + std::to_string(i) + ".nec"),
                                 all[c][i]))
        std::exit(1);
  const auto started = Clock::now();
  for (std::size_t c = 0; c < all.size(); ++c) {
    std::vector<pid_t> children;
    for (std::size_t i = 0; i < all[c].size(); ++i) {
      const std::string name = dir / ("c" + std::to_string(c) + "p" + std::to_string(i));
      const pid_t pid = fork();
      if (pid == 0) {
        // The child's own stdout, not a copy of the parent's unflushed buffer.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(engine.c_str(), engine.c_str(), "-i", (name + ".nec").c_str(), "-o",
              (name + ".out").c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
  }
  return seconds(started);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) {
    std::fprintf(stderr,
                 "usage: optimize_overhead EVALUATIONS PARTS F1 FH DIAMETER Z0 MAX_BOOM "
                 "MAX_ELEMENTS\n");
    return 2;
  }
  Problem p;
  const int evaluations = std::atoi(argv[1]), parts = std::atoi(argv[2]);
  p.f1 = std::strtof(argv[3], nullptr), p.fh = std::strtof(argv[4], nullptr);
  p.rearDiameter = std::strtof(argv[5], nullptr);
  p.z0 = std::strtod(argv[6], nullptr);
  p.maxBoom = std::strtof(argv[7], nullptr);
  p.maxElements = std::atoi(argv[8]);
  const auto engine = arven::nec::findEngine();
  const auto space = SearchSpace::of(p);
  if (!engine || !space) return 2;
  const ExportSweep fine = verificationSweep(p.f1, p.fh);
  SearchSettings s;
  s.evaluations = evaluations;
  s.deckDescription = "Optimized by arven-optimize";
  s.stepMHz = fine.step, s.count = fine.count;
  const auto sweep = searchSweep(p.f1, p.fh);
  const auto dir =
      std::filesystem::temp_directory_path() / ("optimize-overhead." + std::to_string(getpid()));
  std::filesystem::create_directory(dir);
  std::printf("load average before: ");
  std::fflush(stdout);
  if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::puts("(no load average)");
  for (int round = 1; round <= 2; ++round) {
    arven::nec::BatchEvaluator evaluator(*engine, parts, p.z0);
    const auto started = Clock::now();
    const SearchOutcome o = search(p, *space, textbookDesign(p), evaluator, s, {});
    const double optimizer = seconds(started);
    const auto decks = partDecks(o, s, sweep, parts);
    const double plain = plainRuns(*engine, decks, dir);
    std::printf(
        "round %d: %ld candidates solved (%d judged) on %d frequencies, %d parts: optimizer %.2f s "
        "(%.3f s per evaluation, of which in the engine runner %.2f s), plain nec2c %.2f s (%.3f s "
        "per deck set); ratio %.3f\n",
        round, evaluator.solvedCount(), static_cast<int>(o.tried.size()), sweep.count, parts,
        optimizer, optimizer / double(evaluator.solvedCount()), evaluator.engineTime().count(),
        plain, plain / double(decks.size()), optimizer / plain);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(dir);
  std::printf("load average after: ");
  std::fflush(stdout);
  if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::puts("(no load average)");
  return 0;
}
