#include "optimize/optimize_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "common/analysis_table.hpp"
#include "common/paper_size.hpp"
#include "common/plot.hpp"
#include "console/file_writer.hpp"
#include "files/design_file.hpp"
#include "nec/batch_evaluator.hpp"
#include "nec/engine_runner.hpp"
#include "optimize/optimize_options.hpp"
#include "optimize/optimize_plot.hpp"
#include "optimize/optimize_text.hpp"
#include "optimize/progress_line.hpp"
#include "optimize/search.hpp"
#include "optimize/stop_signals.hpp"
#include "optimize/sweeps.hpp"

namespace arven::optimize {

namespace {

using Clock = std::chrono::steady_clock;

// Designs the search found meeting the limits on its sweep are verified on the fine one, best
// first, until one holds there too and keeps its band-minimum gain within kMissedDip dB: a larger
// drop is a narrow resonance that fell between two search frequencies (a gain dip can be far
// narrower than the SWR spike beside it), and the next designs get their turn. Each design
// verified is unlike those before it (kUnlike apart in the box), so one resonance shared by a
// cluster of neighbours does not use up every turn.
constexpr int kMostVerified = 4;
constexpr double kMissedDip = 0.5;
constexpr double kUnlike = 0.05;

bool unlike(const SearchSpace& space, const Tried& a, const Tried& b) {
  const Point x = space.point(a.design.candidate), y = space.point(b.design.candidate);
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::abs(x[i] - y[i]) > kUnlike) return true;
  return false;
}

int fail(int status, const std::string& message) {
  std::cerr << "arven-optimize: " << message
            << (message.empty() || message.back() != '\n' ? "\n" : "");
  return status;
}

struct Outputs {
  std::string lpd, nec, csv, plot;
};

Outputs outputNames(const Options& o) {
  return {o.out + ".LPD", o.out + ".NEC", o.out + ".csv", o.plot};
}

ErrorOr<std::string> plotBytes(const Options& o, const Evaluation& startFine,
                               const Evaluation& resultFine) {
  const analyze::PlotFormat format = analyze::plotFormat(o.plot);
  ComparisonPage page;
  page.title = o.out + ": ARVEN's own design and the result, " +
               std::to_string(resultFine.rows.size()) + " frequencies";
  page.z0 = o.problem.z0;
  page.maxSwr = o.problem.maxSwr;
  page.minFrontToBack = o.problem.minFrontToBack.value_or(0);
  page.start = startFine.rows;
  page.result = resultFine.rows;
  const companion::PaperSize paper = companion::systemPaper();
  page.pageWidthPt = paper.heightPt, page.pageHeightPt = paper.widthPt;  // landscape
  auto bytes = comparisonPageBytes(page, format);
  if (!bytes) return Error{"cannot plot: " + bytes.error().message};
  return bytes;
}

std::string bestInWords(const Tried* t) {
  if (!t) return "none yet";
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.2f dBi at worst%s", t->evaluation.summary.minGain,
                t->verdict.feasible ? " within the limits" : ", limits not met");
  return t->evaluation.solved ? buf : "none yet";
}

// Every file or none, with what the writer found that the user should know (a backup of a file
// since gone) told on standard error.
ErrorOr<void> writeFiles(const std::vector<FileText>& files) {
  std::vector<std::string> notices;
  auto written = writeAllOrNothing(files, &notices);
  for (const std::string& n : notices) std::cerr << "arven-optimize: " << n << "\n";
  return written;
}

// The design files of a candidate: what an interrupted run leaves.
std::vector<FileText> designFiles(const Outputs& n, const Tried& t, const SearchSettings& s) {
  return {{n.lpd, designFileText(t.design.design, true)}, {n.nec, candidateDeck(t.design, s)}};
}

}  // namespace

int optimizeCommand(int argc, char** argv) {
  const auto parsed = parseOptions(argc, argv);
  if (!parsed) return fail(kExitInput, parsed.error().message);
  if (!parsed->options) {
    std::cout << parsed->print;
    return std::cout.flush() ? kExitMet : kExitInput;
  }
  const Options& o = *parsed->options;
  const Problem& p = o.problem;
  const Outputs names = outputNames(o);
  if (!o.plot.empty() && analyze::plotFormat(o.plot) == analyze::PlotFormat::Unknown)
    return fail(kExitInput, "--plot writes .svg, .png or .pdf files, not " + o.plot);
  std::vector<OutputName> outputs = {{names.lpd, ""}, {names.nec, ""}, {names.csv, ""}};
  if (!names.plot.empty()) outputs.push_back({names.plot, "--plot"});
  if (auto ok = checkOutputPaths(outputs, {}); !ok) return fail(kExitInput, ok.error().message);
  const auto space = SearchSpace::of(p);
  if (!space)
    return fail(kExitInput, "no TAU from 0.76 to 0.98 gives from 4 to " +
                                std::to_string(p.maxElements.value_or(kMostElements)) +
                                " elements for this band");
  const auto engine = analyze::findEngine();
  if (!engine)
    return fail(kExitNoEngine,
                "nec2c, the NEC-2 engine, is not installed: install the Debian package nec2c "
                "(apt-get install nec2c)");
  catchStopSignals();

  const ExportSweep fine = verificationSweep(p.f1, p.fh);
  SearchSettings settings;
  settings.evaluations = o.evaluations;
  settings.seed = o.seed;
  settings.deckDescription = "Optimized by arven-optimize";
  settings.stepMHz = fine.step, settings.count = fine.count;
  const auto started = Clock::now();
  if (o.timeLimit)
    settings.deadline =
        started + std::chrono::milliseconds(static_cast<long long>(*o.timeLimit * 1000));
  const int parts =
      o.parts > 0 ? o.parts : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  BatchEvaluator evaluator(*engine, parts, p.z0);
  ProgressLine progress(settings.deadline);
  const CandidateDesign textbook = textbookDesign(p);
  SearchOutcome found =
      search(p, *space, textbook, evaluator, settings, [&](const SearchProgress& s) {
        progress.update(s.evaluations, s.budget, bestInWords(s.best));
      });
  progress.clear();
  if (found.stop == SearchOutcome::Stop::Failed) return fail(kExitEngine, found.message);
  if (found.tried.empty() || !found.tried.front().evaluation.solved) {
    // ARVEN's own design unjudged: stopped at once, or the engine refused it.
    if (found.stop == SearchOutcome::Stop::Interrupted ||
        found.stop == SearchOutcome::Stop::TimedOut) {
      Tried startOnly{textbook, {}, {}};
      const auto written = writeFiles(designFiles(names, startOnly, settings));
      std::cerr << "arven-optimize: stopped before ARVEN's own design was judged; "
                << (written ? "wrote it as " + names.lpd + " and " + names.nec
                            : written.error().message)
                << "\n";
      if (found.stop == SearchOutcome::Stop::Interrupted) dieBy(found.signal);
      return kExitNotMet;
    }
    if (!found.tried.empty() && !found.tried.front().verdict.misses.empty())
      return fail(kExitEngine, "ARVEN's own design cannot be judged: " +
                                   found.tried.front().verdict.misses.front());
  }
  const std::vector<const Tried*> order = ranked(found.tried);
  if (found.stop == SearchOutcome::Stop::Interrupted) {
    const auto written = writeFiles(designFiles(names, *order.front(), settings));
    std::cerr << "arven-optimize: stopped by " << strsignal(found.signal) << " after "
              << found.tried.size() << " evaluations; "
              << (written ? "wrote the best design so far (not verified on the fine sweep) as " +
                                names.lpd + " and " + names.nec
                          : written.error().message)
              << "\n";
    dieBy(found.signal);
  }
  const bool timedOut = found.stop == SearchOutcome::Stop::TimedOut;

  // Verification on the export's fine sweep: ARVEN's own design, and the best candidates until
  // one meets the limits there as on the search sweep.
  progress.say("verifying on " + std::to_string(static_cast<int>(fine.count)) + " frequencies");
  const Tried& start = found.tried.front();
  std::vector<const Tried*> toVerify;
  for (const Tried* t : order) {
    if (t == &start || static_cast<int>(toVerify.size()) >= kMostVerified) continue;
    if (!toVerify.empty() && !t->verdict.feasible) continue;
    if (std::all_of(toVerify.begin(), toVerify.end(),
                    [&](const Tried* u) { return unlike(*space, *t, *u); }))
      toVerify.push_back(t);
  }
  std::vector<std::string> decks = {candidateDeck(start.design, settings)};
  const Tried* result = &start;
  Evaluation startFine, resultFine;
  Verdict startVerdict, resultVerdict;
  for (std::size_t i = 0; i <= toVerify.size(); ++i) {
    if (i < toVerify.size()) decks.push_back(candidateDeck(toVerify[i]->design, settings));
    const BatchOutcome b = evaluator.evaluate(decks, std::nullopt);
    if (b.status == BatchOutcome::Status::Interrupted || stopSignal()) {
      progress.clear();
      const int signal = b.signal ? b.signal : stopSignal();
      const auto written = writeFiles(designFiles(names, *order.front(), settings));
      std::cerr << "arven-optimize: stopped by " << strsignal(signal) << " while verifying; "
                << (written ? "wrote the best design so far as " + names.lpd + " and " + names.nec
                            : written.error().message)
                << "\n";
      dieBy(signal);
    }
    if (b.status != BatchOutcome::Status::Done) return fail(kExitEngine, b.message);
    if (i == 0) {
      startFine = b.evaluations.front();
      startVerdict = judge(p, start.design, startFine);
      resultFine = startFine, resultVerdict = startVerdict;
    }
    if (decks.size() > 1) {
      const Evaluation& e = b.evaluations.back();
      const Verdict v = judge(p, toVerify[i]->design, e);
      if (better(v, e, resultVerdict, resultFine))
        result = toVerify[i], resultFine = e, resultVerdict = v;
      decks.pop_back();
      if (resultVerdict.feasible &&
          resultFine.summary.minGain >= result->evaluation.summary.minGain - kMissedDip)
        break;
    }
    if (i == toVerify.size()) break;
  }
  progress.clear();
  if (!startFine.solved)
    return fail(kExitEngine, "ARVEN's own design cannot be verified: " + startFine.failure);

  // Every output whole, or none.
  std::vector<FileText> files = designFiles(names, *result, settings);
  files.push_back({names.csv, verificationCsv(resultFine, startFine, p.z0)});
  if (!o.plot.empty()) {
    auto bytes = plotBytes(o, startFine, resultFine);
    if (!bytes) return fail(kExitInput, bytes.error().message);
    files.push_back({names.plot, bytes.value()});
  }
  const auto written = writeFiles(files);
  if (const int signal = stopSignal()) {
    // Asked to stop while the files were written: that ends the run once they stand.
    std::cerr << "arven-optimize: stopped by " << strsignal(signal) << " while writing; "
              << (written ? "wrote " + names.lpd + ", " + names.nec + ", " + names.csv +
                                (o.plot.empty() ? "" : ", " + o.plot)
                          : written.error().message)
              << "\n";
    dieBy(signal);
  }
  if (!written) return fail(kExitInput, written.error().message);

  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::cout << "arven-optimize " << p.f1 << "-" << p.fh << " MHz, SWR against " << p.z0
            << " ohms: " << found.tried.size() << " designs judged on "
            << searchSweep(p.f1, p.fh).count << " frequencies in " << clockText(seconds)
            << (timedOut ? " (the time limit ended the search)" : "") << "\n\n";
  std::cout << comparisonTable(p, {"ARVEN's own design", &start.design, &startFine, &startVerdict},
                               {"Result", &result->design, &resultFine, &resultVerdict})
            << "\n";
  std::cout << analyze::analysisTable({names.nec, p.z0}, resultFine.rows, std::nullopt);
  std::cout << "\nWrote " << names.lpd << ", " << names.nec << ", " << names.csv
            << (o.plot.empty() ? "" : ", " + o.plot) << "\n";
  std::cout << feederSpacingText(p, result->design.design) << sheetCommandText(p, names.nec);
  std::cout.flush();
  if (!resultVerdict.feasible) {
    std::string why = "no design found meets the limits; the best one found is written. It misses:";
    for (const std::string& m : resultVerdict.misses) why += "\n  " + m;
    return fail(kExitNotMet, why);
  }
  return kExitMet;
}

}  // namespace arven::optimize
