/*
 * Runs arven-optimize from the command line through to an exit status. Options are parsed and
 * checked, the NEC engine is found and stop signals are caught. The search, or the yield search
 * with --tolerance, then runs from ARVEN's own design. The outputs are written together before the
 * report goes to standard output. Setup carries the checked options, output names, search space
 * and settings from prepare through searched to writeAndReport; failures map to distinct exit
 * statuses.
 */
#include "optimize/optimize_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "common/write_outputs.hpp"
#include "console/file_writer.hpp"
#include "console/printf_text.hpp"
#include "files/design_file.hpp"
#include "nec/batch_evaluator.hpp"
#include "nec/engine_runner.hpp"
#include "nec/judged_cards.hpp"
#include "optimize/optimize_options.hpp"
#include "optimize/optimize_plot.hpp"
#include "optimize/optimize_text.hpp"
#include "optimize/progress_line.hpp"
#include "optimize/search.hpp"
#include "optimize/search_report.hpp"
#include "optimize/shortfall.hpp"
#include "optimize/stop_signals.hpp"
#include "optimize/sweeps.hpp"
#include "optimize/yield_search.hpp"
#include "optimize/yield_text.hpp"

namespace arven::optimize {

namespace {

using Clock = std::chrono::steady_clock;

// Output file names: plot and tolerance stay empty when not asked for, and empty names are left
// out of the path check, the written files and the report.
struct Outputs {
  std::string lpd, nec, csv, plot;
  std::string tolerance;  // with --tolerance: NAME-tolerance.csv
};

// What the search needs, once the input is checked.
struct Setup {
  Options options;
  Outputs names;
  // Set by prepare, which fails when the problem gives no search space.
  std::optional<SearchSpace> space;
  // Left empty by prepare; optimizeCommand fills it once the engine is found.
  std::string engine;
  SearchSettings settings;
  ExportSweep fine;
  // Set when the search starts, so the reported time leaves out option checking.
  Clock::time_point started;
  std::optional<YieldOutcome> yield;  // with --tolerance
};

ErrorOr<std::string> plotBytes(const Options& o, const nec::Evaluation& startFine,
                               const nec::Evaluation& resultFine) {
  const tools::PlotFormat format = tools::plotFormat(o.plot);
  ComparisonPage page;
  page.title = o.out + ": ARVEN's own design and the result, " +
               std::to_string(resultFine.rows.size()) + " frequencies";
  page.z0 = o.problem.z0;
  page.maxSwr = o.problem.maxSwr;
  // With no front-to-back limit, 0 is passed.
  page.minFrontToBack = o.problem.minFrontToBack.value_or(0);
  page.start = startFine.rows;
  page.result = resultFine.rows;
  const tools::PaperSize paper = tools::systemPaper();
  // The system paper's width and height are swapped to lay the page out landscape.
  page.pageWidthPt = paper.heightPt, page.pageHeightPt = paper.widthPt;  // landscape
  auto bytes = comparisonPageBytes(page, format);
  if (!bytes) return Error{"cannot plot: " + bytes.error().message};
  return bytes;
}

std::string bestInWords(const Tried* t) {
  // Until there is a solved best design, the progress line shows "none yet".
  if (!t || !t->evaluation.solved) return "none yet";
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.2f dBi at worst%s", t->evaluation.summary.minGain,
                t->verdict.feasible ? " within the limits" : ", limits not met");
  return buf;
}

// What is known of an interrupted run's best design when it was not judged on the band: the
// limits it misses on the search sweep, or that it meets them there.
std::string unverifiedText(const SearchOutcome& found, const Tried& best) {
  // A non-empty fine list means the best design was judged on the band, so nothing needs adding.
  if (!found.fine.empty()) return "";
  std::string out = " (not judged on the band; on the search sweep it ";
  if (best.verdict.misses.empty()) return out + "meets the limits)";
  out += "misses them: ";
  for (std::size_t i = 0; i < best.verdict.misses.size(); ++i)
    out += (i ? "; " : "") + best.verdict.misses[i];
  return out + ")";
}

// The design files of a candidate: what an interrupted run leaves.
std::vector<FileText> designFiles(const Outputs& n, const CandidateDesign& d,
                                  const SearchSettings& s) {
  // Only the long-form design file and the deck are written, with no CSV, plot or tolerance file.
  return {{n.lpd, designFileText(d.design, true)}, {n.nec, candidateDeck(d, s)}};
}

// Every check that needs no engine run: the options, the outputs, the box, nec2c's presence.
ErrorOr<Setup> prepare(const Options& o) {
  Setup s;
  s.options = o;
  const Problem& p = o.problem;
  s.names = {o.out + ".LPD", o.out + ".NEC", o.out + ".csv", o.plot,
             o.yield ? o.out + "-tolerance.csv" : std::string()};
  // The plot format is checked before the paths, so an unknown extension is reported first.
  if (!o.plot.empty() && tools::plotFormat(o.plot) == tools::PlotFormat::Unknown)
    return Error{"--plot writes .svg, .png or .pdf files, not " + o.plot};
  // Each output tried as the writer will write it, and no two of them one file.
  std::vector<OutputName> outputs = {{s.names.lpd, ""}, {s.names.nec, ""}, {s.names.csv, ""}};
  if (!s.names.plot.empty()) outputs.push_back({s.names.plot, "--plot"});
  if (!s.names.tolerance.empty()) outputs.push_back({s.names.tolerance, ""});
  TRY(checkOutputPaths(outputs, {}));
  s.space = SearchSpace::of(p);
  // SearchSpace::of gives nothing when no TAU in the range yields an acceptable element count; the
  // message uses kMostElements when there is no elements limit.
  if (!s.space)
    return Error{"no TAU from 0.76 to 0.98 gives from 4 to " +
                 std::to_string(p.maxElements.value_or(kMostElements)) + " elements for this band"};
  s.fine = verificationSweep(p.f1, p.fh);
  s.settings.evaluations = o.evaluations;
  s.settings.seed = o.seed;
  s.settings.deckDescription = "Optimized by arven-optimize";
  s.settings.deckNotes = nec::judgedCardTexts({p.z0, p.f1, p.fh, p.maxSwr, p.minFrontToBack});
  // The search's decks take the verification sweep's step and count, so a written deck sweeps as
  // the verification does.
  s.settings.stepMHz = s.fine.step, s.settings.count = s.fine.count;
  return s;
}

// Runs the search. A stop signal ends the program here (the best design so far written), after
// the clean-up; an engine failure is a status to return.
ErrorOr<SearchOutcome> searched(Setup& s, const CandidateDesign& textbook) {
  s.started = Clock::now();
  if (s.options.timeLimit)
    s.settings.deadline =
        s.started + std::chrono::milliseconds(static_cast<long long>(*s.options.timeLimit * 1000));
  const int parts = s.options.parts > 0
                        ? s.options.parts
                        : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  nec::BatchEvaluator evaluator(s.engine, parts, s.options.problem.z0);
  ProgressLine progress(s.settings.deadline);
  const auto onProgress = [&](const SearchProgress& p) {
    progress.update(p.evaluations, p.budget, bestInWords(p.best));
  };
  SearchOutcome found;
  if (s.options.yield) {
    YieldOutcome y = yieldSearch(s.options.problem, *s.space, textbook, evaluator, s.settings,
                                 *s.options.yield, onProgress);
    found = y.nominal;
    // The yield search's own stop replaces the nominal one unless it finished or timed out, so an
    // interruption or failure in it is acted on below.
    if (y.stop != SearchOutcome::Stop::Finished && y.stop != SearchOutcome::Stop::TimedOut)
      found.stop = y.stop, found.signal = y.signal, found.message = y.message;
    // The yield outcome is kept only when it judged candidates; writeAndReport then writes and
    // reports it in place of the plain result.
    if (!y.candidates.empty()) s.yield = std::move(y);
  } else {
    found = search(s.options.problem, *s.space, textbook, evaluator, s.settings, onProgress);
  }
  // The progress line is cleared before any message goes to standard error.
  progress.clear();
  if (found.stop == SearchOutcome::Stop::Interrupted) {
    const Tried* best = found.bestSoFar();
    // The best design so far is written if there is one, otherwise ARVEN's own design; the count
    // below adds the band evaluations to the designs tried.
    const auto written = tools::writeOutputs(
        designFiles(s.names, best ? best->design : textbook, s.settings), "arven-optimize");
    std::cerr << "arven-optimize: stopped by " << strsignal(found.signal) << " after "
              << found.tried.size() + found.fine.size() << " evaluations; "
              << (!written ? written.error().message
                  : best ? "wrote the best design so far" + unverifiedText(found, *best) + " as " +
                               s.names.lpd + " and " + s.names.nec
                         : "ARVEN's own design was not judged yet; wrote it as " + s.names.lpd +
                               " and " + s.names.nec)
              << "\n";
    dieBy(found.signal);
  }
  if (found.stop == SearchOutcome::Stop::Failed) return Error{found.message};
  if (found.tried.empty()) {
    // The time ran out before ARVEN's own design was judged.
    const auto written =
        tools::writeOutputs(designFiles(s.names, textbook, s.settings), "arven-optimize");
    return Error{
        "stopped before ARVEN's own design was judged; " +
        (written ? "wrote it as " + s.names.lpd + " and " + s.names.nec : written.error().message)};
  }
  // The first design tried is ARVEN's own; when it did not solve, its first miss carries the
  // reason.
  if (!found.tried.front().evaluation.solved)
    return Error{"ARVEN's own design cannot be judged: " +
                 found.tried.front().verdict.misses.front()};
  // ARVEN's own design also needs a solved evaluation on the band, since the report and the CSV
  // compare the result against it.
  if (!found.start() || !found.start()->evaluation.solved)
    return Error{"ARVEN's own design cannot be verified: " +
                 (found.start() ? found.start()->evaluation.failure : std::string("no answer"))};
  return found;
}

// Every output whole, or none; then the report.
tools::Ended writeAndReport(const Setup& s, const SearchOutcome& found) {
  const Problem& p = s.options.problem;
  const Tried& start = *found.start();
  // With a yield search, the shown yield candidate is written and reported; otherwise the search's
  // result is.
  const Tried& result = s.yield ? s.yield->shown().tried : *found.result();
  std::vector<FileText> files = designFiles(s.names, result.design, s.settings);
  files.push_back({s.names.csv, verificationCsv(result.evaluation, start.evaluation, p.z0)});
  if (s.yield)
    files.push_back({s.names.tolerance, yieldCsv(p, *s.options.yield, *s.yield, s.settings)});
  // The plot is made before any file is written, so a plot failure leaves every output unwritten.
  if (!s.options.plot.empty()) {
    auto bytes = plotBytes(s.options, start.evaluation, result.evaluation);
    if (!bytes) return tools::failure(tools::kExitOutput, bytes.error().message);
    files.push_back({s.names.plot, bytes.value()});
  }
  const auto written = tools::writeOutputs(files, "arven-optimize");
  // The signal is checked only after the write, so the files stand whole, or not at all, before
  // the run ends.
  if (const int signal = stopSignal()) {
    // Asked to stop while the files were written: that ends the run once they stand.
    std::cerr << "arven-optimize: stopped by " << strsignal(signal) << " while writing; "
              << (written ? "wrote " + s.names.lpd + ", " + s.names.nec + ", " + s.names.csv +
                                (s.options.plot.empty() ? "" : ", " + s.options.plot) +
                                (s.names.tolerance.empty() ? "" : ", " + s.names.tolerance)
                          : written.error().message)
              << "\n";
    dieBy(signal);
  }
  if (!written) return tools::failure(tools::kExitOutput, written.error().message);

  const double seconds = std::chrono::duration<double>(Clock::now() - s.started).count();
  const int searchCount = searchSweep(p.f1, p.fh).count;
  std::cout << "arven-optimize " << p.f1 << "-" << p.fh << " MHz, SWR against " << p.z0
            << " ohms: " << found.tried.size() << " designs judged on " << searchCount
            << " frequencies in " << clockText(seconds)
            << (found.stop == SearchOutcome::Stop::TimedOut ? " (the time limit ended the search)"
                                                            : "")
            << "\n\n";
  std::cout << comparisonTable(
                   p, {"ARVEN's own design", &start.design, &start.evaluation, &start.verdict},
                   {"Result", &result.design, &result.evaluation, &result.verdict})
            << "\n"
            << (s.yield ? yieldReport(p, *s.options.yield, *s.yield) + "\n" : std::string())
            << searchReport(found, searchCount, static_cast<int>(result.evaluation.rows.size()))
            << "\n";
  std::cout << tools::analysisTable({s.names.nec, p.z0}, result.evaluation.rows, std::nullopt);
  std::cout << "\nWrote " << s.names.lpd << ", " << s.names.nec << ", " << s.names.csv
            << (s.options.plot.empty() ? "" : ", " + s.options.plot)
            << (s.names.tolerance.empty() ? "" : ", " + s.names.tolerance) << "\n";
  std::cout << feederSpacingText(p, result.design.design)
            << sheetCommandText(p, s.names.nec, s.names.tolerance);
  // A failed flush still names the files, which are already written; EIO stands in when errno is
  // 0.
  if (!std::cout.flush())
    return tools::failure(tools::kExitOutput,
                          "cannot write the report to standard output: " +
                              std::string(std::strerror(errno ? errno : EIO)) + "; wrote " +
                              s.names.lpd + ", " + s.names.nec + ", " + s.names.csv +
                              (s.options.plot.empty() ? "" : ", " + s.options.plot) +
                              (s.names.tolerance.empty() ? "" : ", " + s.names.tolerance));
  // Both not-met outcomes come after the files and the report, so the closest design is on disk
  // while the exit status says the limits were not met.
  if (!result.verdict.feasible) {
    std::string why = "no design found meets the limits; the best one found is written. It misses:";
    for (const std::string& m : result.verdict.misses) why += "\n  " + m;
    return tools::failure(tools::kExitNotMet, why + "\n" + shortfallReport(p, found));
  }
  if (s.yield && !s.yield->answer) {
    const YieldAsk& ask = *s.options.yield;
    // With target 0.9, tolerance 0.1, perInch 25.4 and unit mm, this reads "90 % ... at ± 2.54
    // mm".
    return tools::failure(
        tools::kExitNotMet,
        printfText("no design found keeps %g %% of its builds within the limits at "
                   "\u00b1 %g %s; the closest is written: %.1f %% of %d builds",
                   100 * ask.target, ask.tolerance * ask.perInch, ask.unit.c_str(),
                   100 * s.yield->shown().best().yield(), s.yield->shown().best().count()));
  }
  return tools::kExitOk;
}

}  // namespace

// Input faults are reported before the engine is looked for, and stop signals are caught only just
// before the search. ARVEN's own design is built here and handed to searched as its start.
tools::Ended optimizeCommand(int argc, char** argv) {
  const auto parsed = parseOptions(argc, argv);
  if (!parsed) return tools::failure(tools::kExitInput, parsed.error().message);
  if (!parsed->options) {
    // No options means the parse produced only text to print, and the exit status is success.
    std::cout << parsed->print;
    return tools::kExitOk;
  }
  auto setup = prepare(*parsed->options);
  if (!setup) return tools::failure(tools::kExitInput, setup.error().message);
  const auto engine = nec::findEngine();
  if (!engine)
    return tools::failure(
        tools::kExitNoEngine,
        "nec2c, the NEC-2 engine, is not installed: install the Debian package nec2c "
        "(apt-get install nec2c)");
  setup->engine = *engine;
  catchStopSignals();
  auto found = searched(*setup, textbookDesign(setup->options.problem));
  if (!found) return tools::failure(tools::kExitEngine, found.error().message);
  return writeAndReport(*setup, *found);
}

}  // namespace arven::optimize
