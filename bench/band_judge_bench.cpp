// The band judge against a dense sweep, deck by deck: the worst SWR, band-minimum gain and
// smallest F/B each way, their differences, and the judge's solutions against a 401-point sweep.
//   band_judge_bench [--z0 OHMS] [--share S] [--parts N] DECK...
// The band is each deck's FR card from its first to its last frequency; the reference impedance
// is --z0, else what the deck says it was judged against or its "Input Z" comment, else 50
// ohms. The dense sweep has one point per S of the band (default 0.0005, 2001 points). Prints
// one Markdown row per deck and the engine's CPU time (children's user + system) of each side.
// Interrupt, hang-up and terminate stop it as they stop the tools: the engine processes are
// ended, the rows so far stay printed, and the program ends by the signal.
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/held_signals.hpp"
#include "nec/band_judge.hpp"
#include "nec/batch_evaluator.hpp"
#include "nec/deck_cards.hpp"
#include "nec/judged_cards.hpp"

namespace {

double childCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string slurp(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace arven::nec;
  // Held from the start, as the tools hold them: the engine runner takes one that arrives while
  // nec2c runs and ends its processes; it is made pending again and ends the program below.
  const arven::HeldSignals held;
  double z0Option = 0, share = 0.0005;
  int parts = 2;
  bool rows = false, denseToo = true;
  BandJudgeSettings settings;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--z0" && i + 1 < argc)
      z0Option = std::atof(argv[++i]);
    else if (a == "--share" && i + 1 < argc)
      share = std::atof(argv[++i]);
    else if (a == "--chord" && i + 1 < argc)
      settings.largestChord = std::atof(argv[++i]);
    else if (a == "--gain-step" && i + 1 < argc)
      settings.largestGainStep = std::atof(argv[++i]);
    else if (a == "--fb-step" && i + 1 < argc)
      settings.largestFrontToBackStep = std::atof(argv[++i]);
    else if (a == "--coarse" && i + 1 < argc)
      settings.coarsePoints = std::atoi(argv[++i]);
    else if (a == "--rows")
      rows = true;
    else if (a == "--no-dense")
      denseToo = false;
    else if (a == "--parts" && i + 1 < argc)
      parts = std::atoi(argv[++i]);
    else
      files.push_back(argv[i]);
  }
  std::printf(
      "| deck | band MHz | z0 | judge worst SWR @ MHz | dense worst SWR @ MHz | dSWR | dGain dB | "
      "dF/B dB | judge solves | / 401 | judge CPU s | dense CPU s |\n|---|---|---|---|---|---|---|"
      "---|---|---|---|---|\n");
  for (const char* file : files) {
    if (arven::pendingTermination()) break;
    const std::string text = slurp(file);
    const auto cards = readDeck(text);
    const auto sweep = readSweep(cards);
    if (!sweep || sweep->count < 2) {
      std::printf("| %s | no band |\n", file);
      continue;
    }
    const Band band{sweep->frequency(0), sweep->frequency(sweep->count - 1)};
    const double z0 = z0Option > 0 ? z0Option : deckReference(cards).value_or(50);
    const char* engine = std::getenv("NEC2C") ? std::getenv("NEC2C") : "/usr/bin/nec2c";
    BatchEvaluator judgeSide(engine, parts, z0), denseSide(engine, parts, z0);
    const double c0 = childCpu();
    const JudgeOutcome judged = judgeBands(judgeSide, {text}, band, {}, settings);
    const double c1 = childCpu();
    if (judged.status == BatchOutcome::Status::Interrupted) {
      arven::holdAgain(judged.signal);
      break;
    }
    if (rows)
      for (const BeamFigures& r : judged.bands.at(0).rows)
        std::fprintf(stderr, "%.5f %.4f %.3f %.3f\n", r.mhz, r.swr, r.frontGain, r.frontToBack);
    if (!denseToo) {
      std::printf("| %s | %d solves, worst SWR %.4f @ %.4f, min gain %.3f, min F/B %.3f |\n", file,
                  judged.bands.at(0).solves, judged.bands[0].summary.worstSwr,
                  judged.bands[0].summary.worstSwrMhz, judged.bands[0].summary.minGain,
                  judged.bands[0].summary.minFrontToBack);
      continue;
    }
    const auto dense = resweep(band.lowMhz, band.highMhz, (band.highMhz - band.lowMhz) * share);
    const BatchOutcome denseOut = denseSide.evaluate({text}, dense.value());
    const double c2 = childCpu();
    if (denseOut.status == BatchOutcome::Status::Interrupted) {
      arven::holdAgain(denseOut.signal);
      break;
    }
    if (judged.status != BatchOutcome::Status::Done || !judged.bands[0].solved ||
        denseOut.status != BatchOutcome::Status::Done || !denseOut.evaluations[0].solved) {
      std::printf("| %s | %s |\n", file,
                  judged.bands.empty() ? judged.message.c_str() : judged.bands[0].failure.c_str());
      continue;
    }
    const BandSummary& j = judged.bands[0].summary;
    const BandSummary& d = denseOut.evaluations[0].summary;
    std::fprintf(stderr, "%s: smallest F/B %.3f dB at %.4f MHz judged, %.3f dB at %.4f MHz dense\n",
                 file, j.minFrontToBack, j.minFrontToBackMhz, d.minFrontToBack,
                 d.minFrontToBackMhz);
    std::printf(
        "| %s | %g-%g | %g | %.4f @ %.4f | %.4f @ %.4f | %+.4f | %+.3f | %+.3f | %d | %.2f | "
        "%.1f | %.1f |\n",
        file, band.lowMhz, band.highMhz, z0, j.worstSwr, j.worstSwrMhz, d.worstSwr, d.worstSwrMhz,
        j.worstSwr - d.worstSwr, j.minGain - d.minGain, j.minFrontToBack - d.minFrontToBack,
        judged.bands[0].solves, judged.bands[0].solves / 401.0, c1 - c0, c2 - c1);
    std::fflush(stdout);
  }
  std::fflush(stdout);
  held.endIfSignalled();
  return 0;
}
