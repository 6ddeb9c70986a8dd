/*
 * The arven-analyze command: it parses the options, plans the run from a NEC deck or long-form
 * design file (cards, sweep, reference impedance, pattern cuts), checks every output name, then
 * has nec2c solve the sweep in parts, locally or on MPI ranks. The engine's answers stream in
 * sweep order into an Analysis, which keeps the sound rows, the failed frequencies and, for a
 * plot, three patterns. A tolerance run leaves after planning for toleranceCommand. Otherwise the
 * CSV and plot are made in memory, the table goes to standard output, and only then are the files
 * written.
 */
#include "analyze/analyze_command.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "analyze/analysis_page.hpp"
#include "analyze/tolerance_options.hpp"
#include "arven_version.hpp"
#include "common/analysis_table.hpp"
#include "common/option_ranges.hpp"
#include "common/paper_size.hpp"
#include "common/plot.hpp"
#include "common/write_outputs.hpp"
#include "console/channels_file.hpp"
#include "console/file_writer.hpp"
#include "console/held_signals.hpp"
#include "console/printf_text.hpp"
#include "nec/analysis_source.hpp"
#include "nec/deck_cards.hpp"
#include "nec/deck_geometry.hpp"
#include "nec/engine_jobs.hpp"
#include "nec/engine_output.hpp"
#include "nec/engine_runner.hpp"
#include "nec/figure_checks.hpp"
#include "nec/figures.hpp"
#include "nec/judged_cards.hpp"
#include "nec/mpi_batches.hpp"
#include "nec/sweep_parts.hpp"

namespace arven::analyze {

namespace {

// The upper bounds of the number options: far past any antenna, finite.
constexpr double kMostOhms = 100000;
constexpr double kLongestTimeout = 1e6;  // seconds: about eleven days
constexpr double kWidestStepMHz = 100000;

namespace fs = std::filesystem;

constexpr double kDefaultZ0 = 50;  // ohms, when the deck names none: the usual coaxial cable

// Empty strings mean the output was not asked for; each optional is set only when its option
// appeared, so plan can tell a given value from the defaults it derives itself.
struct Options {
  std::string file, csv, plot;
  std::optional<double> z0, timeout, step, frontAzimuth, elevation;
  std::optional<int> parts;
  bool keepGoing = false;
  ToleranceOptions tolerance;
};

// The declared options; nothing when the command line asked for help or the version (printed);
// why not when it is wrong.
ErrorOr<std::optional<Options>> parseOptions(const std::vector<std::string>& args) {
  CLI::App app{
      "Runs a log-periodic dipole array through the NEC-2 engine nec2c and prints, frequency by "
      "frequency, its impedance, SWR, gain, front-to-back and front-to-rear ratios, beamwidth "
      "and, over ground, its takeoff angle.",
      "arven-analyze"};
  app.footer(
      "FILE is a NEC card deck (.NEC) of one driven array, from ARVEN or any other program, or "
      "a long-form ARVEN design file (.LPD). See man arven-analyze.");
  app.set_version_flag("--version", std::string("arven-analyze ") + kVersion,
                       "Print the version and exit");
  Options o;
  // CLI11 fills these plain locals; they reach the optionals in Options only through the option
  // pointers' appearance tests after parsing.
  double z0 = 0, timeout = 0, step = 0, front = 0, elevation = 0;
  int parts = 0;
  app.add_option("FILE", o.file, "The deck or design file to analyse")->required();
  auto* z0Option = app.add_option("--z0", z0,
                                  "Reference impedance of the SWR, ohms (default: "
                                  "what the deck records it was judged against, else "
                                  "its \"Input Z\" comment card, else 50)")
                       ->check(tools::within(0, kMostOhms, "ohms", true))
                       ->type_name("OHMS");
  app.add_option("--csv", o.csv, "Also write the table as CSV")->type_name("FILE");
  app.add_option("--plot", o.plot, "Also draw the page of plots (.svg, .png or .pdf)")
      ->type_name("FILE");
  auto* timeoutOption =
      app.add_option("--timeout", timeout, "Time limit of the engine runs, seconds")
          ->check(tools::within(0, kLongestTimeout, "seconds", true))
          ->type_name("SECONDS");
  auto* stepOption =
      app.add_option("--step", step, "Frequency step: sweeps the design's or the deck's band anew")
          ->check(tools::within(0, kWidestStepMHz, "MHz", true))
          ->type_name("MHZ");
  auto* partsOption =
      app.add_option("--parts", parts, "Engine processes side by side (default: the cores)")
          ->check(tools::within(1, 256, ""))
          ->type_name("N");
  auto* frontOption = app.add_option("--front-azimuth", front,
                                     "Azimuth of the front, degrees (default: along the array "
                                     "toward its shorter dipoles)")
                          ->check(tools::within(-360, 360, "degrees"))
                          ->type_name("DEG");
  auto* elevationOption =
      app.add_option("--elevation", elevation,
                     "Elevation of the azimuth cut, degrees above the horizon (default: the "
                     "horizon in free space; over ground the deck's own cut, else 10)")
          ->check(tools::within(0, 90, "degrees"))
          ->type_name("DEG");
  app.add_flag("--keep-going", o.keepGoing,
               "Print the frequencies with sound figures when others have none (default: the "
               "run fails)");
  ToleranceFlags toleranceOptions(app, o.tolerance);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return std::optional<Options>();
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return std::optional<Options>();
  } catch (const CLI::ParseError& e) {
    return Error{std::string(e.what()) + "\nTry arven-analyze --help."};
  }
  // The tolerance flags are checked together only after the whole line is parsed; any refusal text
  // makes the command line wrong.
  if (auto refused = toleranceOptions.finish(); !refused.empty())
    return Error{refused + "\nTry arven-analyze --help."};
  if (*z0Option) o.z0 = z0;
  if (*timeoutOption) o.timeout = timeout;
  if (*stepOption) o.step = step;
  if (o.step && !o.tolerance.tolerance.empty()) {
    // A grid would judge a build at its points alone and miss a peak between them.
    return Error{
        "--step sets the plain table's grid; a tolerance run judges every build on the whole "
        "band and takes no --step\nTry arven-analyze --help."};
  }
  if (*partsOption) o.parts = parts;
  // Brings the allowed -360..360 into [0, 360): -90 gives 270, and both 360 and -360 give 0.
  if (*frontOption) o.frontAzimuth = std::fmod(front + 360, 360);
  if (*elevationOption) o.elevation = elevation;
  return std::optional<Options>(o);
}

// The whole file, or why not.
// What the run needs before the engine starts, every refusal told.
struct Plan {
  std::string deck;
  std::optional<nec::DesignEstimate> estimate;
  std::vector<nec::DeckCard> cards;
  nec::Sweep sweep;
  double z0 = kDefaultZ0;
  nec::PatternCuts cuts;
  bool overGround = false;
  tools::PlotFormat plotAs = tools::PlotFormat::Svg;
  std::vector<std::string> notes;  // heading lines of the table
};

// Refuses the source forms that cannot be analysed and a plot name of unknown type before reading
// the file, then derives the deck, sweep, reference impedance, front and cuts in that order, since
// each later step reads the cards.
ErrorOr<Plan> plan(const Options& o) {
  const nec::SourceForm form = nec::sourceForm(o.file);
  if (form == nec::SourceForm::ShortDesignFile)
    return Error{o.file +
                 " is a short-form design file (.LPA), which holds no feeder impedance: save the "
                 "design in the long form (.LPD) or export a NEC deck (.NEC), and analyse that"};
  if (form == nec::SourceForm::Unknown)
    return Error{o.file + " is neither a NEC deck (.NEC) nor a long-form design file (.LPD)"};
  Plan p;
  if (!o.plot.empty()) {
    p.plotAs = tools::plotFormat(o.plot);
    if (p.plotAs == tools::PlotFormat::Unknown)
      return Error{"--plot writes .svg, .png or .pdf files, not " + o.plot};
  }
  const std::string text = TRY(readWholeFile(o.file, WholeRead::ToTheEnd));
  std::optional<nec::Sweep> sweep;
  if (form == nec::SourceForm::DesignFile) {
    // A design file yields its deck, its estimate and its own sweep, already laid out with --step;
    // a "--step" error is passed on without the file-name prefix.
    auto source = nec::sourceFromDesignFile(text, fs::path(o.file).filename().string(), o.step);
    if (!source)
      return Error{source.error().message.starts_with("--step ")
                       ? source.error().message
                       : o.file +
                             " is not a usable long-form design file: " + source.error().message};
    p.deck = std::move(source->deck);
    p.estimate = source->estimate;
    sweep = source->sweep;
  } else {
    p.deck = text;
  }
  auto cards = nec::analysableDeck(p.deck);
  if (!cards) return Error{o.file + " cannot be analysed: " + cards.error().message};
  p.cards = std::move(cards.value());
  // A deck's sweep comes from its cards; with --step it is laid out anew between the deck's first
  // and last frequency.
  if (!sweep) {
    sweep = nec::checkedSweep(p.cards).value();
    if (o.step) {
      auto again = nec::resweep(sweep->frequency(0), sweep->frequency(sweep->count - 1), *o.step);
      if (!again) return Error{printfText("--step %g ", *o.step) + again.error().message};
      sweep = again.value();
    }
  }
  p.sweep = *sweep;
  // A step that does not divide the band is made one that does, and the table says so.
  if (o.step && p.sweep.count > 1 && std::fabs(p.sweep.step - *o.step) > 1e-9 * *o.step)
    p.notes.push_back(printfText("step %g MHz \u2192 %.4g MHz to end at %g MHz", *o.step,
                                 p.sweep.step, p.sweep.frequency(p.sweep.count - 1)));
  // Precedence: --z0, then the reference the deck records, then 50 ohms.
  p.z0 = o.z0 ? *o.z0 : nec::deckReference(p.cards).value_or(kDefaultZ0);
  double front = 0;
  if (o.frontAzimuth) {
    front = *o.frontAzimuth;
  } else {
    // Without --front-azimuth the front must come from the wires; when it cannot, the file is
    // refused.
    auto fromWires = nec::frontFromWires(p.cards);
    if (!fromWires) return Error{o.file + " cannot be analysed: " + fromWires.error().message};
    front = fromWires.value();
  }
  p.cuts = nec::deckCuts(p.cards, front);
  // --elevation overrides only the elevation of the cut the deck gives; the front stays as
  // derived.
  if (o.elevation) p.cuts.cutElevation = *o.elevation;
  p.overGround = nec::overGround(p.cards);
  return p;
}

// Every output name checked before the long work: writable, not the input, not one file twice.
ErrorOr<void> checkOutputs(const Options& o) {
  // Each name carries its option for the messages; the input file is passed as a name no output
  // may take.
  std::vector<OutputName> outputs;
  if (!o.csv.empty()) outputs.push_back({o.csv, "--csv"});
  if (!o.plot.empty()) outputs.push_back({o.plot, "--plot"});
  return checkOutputPaths(outputs, {o.file});
}

// The figures of every frequency, taken in sweep order as the engine's answers stream in: the
// sound rows, the frequencies that gave none, and for the plot the patterns of the lowest,
// middle and highest sound frequency. Nothing else is kept, so memory does not grow with the
// patterns of a long sweep.
struct Analysis {
  // Held by reference: an Analysis must not outlive the Plan it reads the sweep, cuts and cards
  // from.
  const Plan& plan;
  bool keepPatterns = false;
  // Counts every answer, failed or surplus, so analyzeCommand can compare it with the sweep's
  // count.
  int answered = 0;
  std::vector<nec::BeamFigures> rows{};
  std::vector<nec::FailedFrequency> failed{};
  struct Kept {
    nec::FrequencyResult result;
    std::size_t row = 0;
    int index = -1;  // in the sweep
  };
  std::optional<Kept> lowest{}, middle{}, highest{};

  void take(nec::FrequencyResult&& r) {
    const int i = answered++;
    // A surplus answer is still counted, which makes the count check in analyzeCommand fail the
    // run.
    if (i >= plan.sweep.count) return;  // more answers than asked: told by the count
    // Each frequency as the sweep gives it, not the engine's 5-digit echo.
    r.mhz = plan.sweep.frequency(i);
    // A missing impedance or empty pattern is a failure of that frequency, not of the run; it
    // lands in failed with its sweep frequency.
    if (!r.haveImpedance || r.pattern.empty()) {
      failed.push_back({r.mhz, "nec2c gave no input impedance or pattern"});
      return;
    }
    const nec::FigureSetting setting{plan.overGround, plan.cuts.cutElevation,
                                     plan.cuts.frontAzimuth};
    const nec::BeamFigures f = beamFigures(r, plan.z0, plan.cuts.frontAzimuth);
    if (std::string why = nec::unsoundFigures(r, f, setting, plan.cards); !why.empty()) {
      failed.push_back({r.mhz, std::move(why)});
      return;
    }
    rows.push_back(f);
    // Without a plot nothing but the row is kept, so no pattern is copied.
    if (!keepPatterns) return;
    // The lowest is the first sound row and never changes; highest is replaced on every sound row;
    // middle is replaced only when strictly nearer the centre index, so a tie keeps the earlier.
    const Kept kept{std::move(r), rows.size() - 1, i};
    // Centre index of the sweep: 11 frequencies give 5, 10 give 4; if index 5 failed, 4 and 6 tie
    // at distance 1 and 4 stays.
    const int centre = (plan.sweep.count - 1) / 2;
    if (!lowest) lowest = kept;
    if (!middle || std::abs(i - centre) < std::abs(middle->index - centre)) middle = kept;
    highest = kept;
  }

  // The plot's three patterns and their rows.
  std::vector<nec::FrequencyResult> patterns() const {
    // All three are set together on the first kept row, so testing lowest alone suffices; with
    // none, the empty vector makes plotPageBytes refuse the page.
    if (!lowest) return {};
    return {lowest->result, middle->result, highest->result};
  }
  std::array<std::size_t, 3> patternRows() const {
    if (!lowest) return {};
    return {lowest->row, middle->row, highest->row};
  }
};

// The frequencies that gave no sound figures, a line for each run of them that failed for one
// reason (the first few of many).
std::string failedLines(const std::vector<nec::FailedFrequency>& failed, std::size_t total) {
  // Caps the lines shown, each of which may cover many frequencies.
  constexpr std::size_t kShown = 10;
  std::string out = printfText("no sound figures at %zu of %zu frequencies:", failed.size(), total);
  std::size_t shown = 0, i = 0;
  // Neighbours in the failed list with the same reason form one line: failures at 14.0, 14.1 and
  // 14.2 MHz for one reason and 14.3 for another give "14 to 14.2 MHz (3 frequencies): …" and
  // "14.3 MHz: …".
  for (; i < failed.size() && shown < kShown; ++shown) {
    std::size_t end = i + 1;
    while (end < failed.size() && failed[end].reason == failed[i].reason) ++end;
    out += end - i == 1 ? printfText("\n  %.10g MHz: ", failed[i].mhz)
                        : printfText("\n  %.10g to %.10g MHz (%zu frequencies): ", failed[i].mhz,
                                     failed[end - 1].mhz, end - i);
    out += failed[i].reason;
    i = end;
  }
  // Counts the frequencies left unshown, not the lines they would have made.
  if (i < failed.size()) out += printfText("\n  and %zu more", failed.size() - i);
  return out;
}

// Under an MPI job the parts go to the other ranks, one job each, and their answers are read in
// sweep order as if solved here: the figures are the same.
nec::EngineRun runOnRanks(const std::vector<std::string>& decks, std::chrono::milliseconds limit,
                          const nec::EngineOutputRead& read) {
  // One job per part deck, each with the same time limit.
  std::vector<nec::EngineJob> jobs;
  for (const std::string& deck : decks) jobs.push_back({{deck}, limit});
  const std::vector<nec::EngineRun> runs = nec::runEngineJobs({}, jobs);
  // The first run that did not finish is returned as it is, status and message intact.
  for (const nec::EngineRun& r : runs)
    if (r.status != nec::EngineRun::Status::Done) return r;
  // Fewer runs than jobs means a part was lost, reported as a failure.
  if (runs.size() != jobs.size()) return {nec::EngineRun::Status::Failed, 0, {}, "lost parts"};
  // Outputs are read in job order, which is the order of the parts, so Analysis::take numbers each
  // answer with its sweep index.
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (const std::string& output : runs[i].outputs) {
      std::istringstream in(output);
      read(i, in);
    }
  // Only the Done status is filled; the caller needs nothing else from a finished run.
  nec::EngineRun done;
  done.status = nec::EngineRun::Status::Done;
  return done;
}

}  // namespace

// Exit codes: bad input, missing engine, engine trouble, output trouble, 128 plus a signal; every
// refusal before the engine starts writes nothing.
tools::Ended analyzeCommand(const std::vector<std::string>& args) {
  const auto parsed = parseOptions(args);
  if (!parsed) return tools::failure(tools::kExitInput, parsed.error().message);
  // Help or version was printed; nothing else is done.
  if (!parsed.value()) return tools::kExitOk;  // the help or the version, printed
  const Options& o = *parsed.value();

  auto planned = plan(o);
  if (!planned) return tools::failure(tools::kExitInput, planned.error().message);
  const Plan& p = planned.value();
  if (auto outputs = checkOutputs(o); !outputs)
    return tools::failure(tools::kExitInput, outputs.error().message);

  const auto engine = nec::findEngine();
  if (!engine)
    return tools::failure(
        tools::kExitNoEngine,
        "nec2c, the NEC-2 engine, is not installed: install the Debian package nec2c "
        "(apt-get install nec2c)");
  // A termination signal already pending ends the run before any engine starts.
  if (pendingTermination()) return tools::kExitEngine;

  // One engine process per part of the sweep, each solving its frequencies once.
  const int processes =
      o.parts ? *o.parts : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A tolerance run takes the planned cards, sweep, cuts and impedance and does the whole job
  // itself, outputs included.
  if (!o.tolerance.tolerance.empty())
    return toleranceCommand(o.tolerance, {o.file, o.csv, o.plot, p.cards, p.sweep, p.cuts, p.z0,
                                          *engine, processes, o.timeout});
  // Each (first, count) part becomes its own deck with the same cards and cuts, one per engine
  // process.
  const auto parts = nec::splitSweep(p.sweep.count, processes);
  std::vector<std::string> decks;
  decks.reserve(parts.size());
  for (const auto& [first, count] : parts)
    decks.push_back(nec::partDeck(p.cards, p.sweep, first, count, p.cuts));
  // Seconds: "no limit" in practice, and a whole number of milliseconds.
  constexpr double kLongestLimit = 1e7;
  // --timeout is capped at 1e7 s and turned into milliseconds (2.5 gives 2500 ms); without it the
  // guard limit is derived from the cards and the first part's frequency count.
  const auto limit = o.timeout ? std::chrono::milliseconds(static_cast<long long>(
                                     std::min(*o.timeout, kLongestLimit) * 1000))
                               : nec::engineGuardLimit(p.cards, parts.front().second);
  // Patterns are kept only when a plot is asked for.
  Analysis a{p, !o.plot.empty()};
  // The part index is ignored: take numbers answers by arrival, which relies on the parts being
  // read in order.
  const auto read = [&](std::size_t, std::istream& output) {
    nec::readEngineOutput(output, [&](nec::FrequencyResult&& r) { a.take(std::move(r)); });
  };
  // With MPI workers present the parts go to the ranks; otherwise they run as local nec2c
  // processes.
  const nec::EngineRun run = nec::mpiWorkers() > 0 ? runOnRanks(decks, limit, read)
                                                   : nec::runEngine(*engine, decks, limit, read);
  // The signal is held again and the exit is 128 plus its number, 130 for SIGINT.
  if (run.status == nec::EngineRun::Status::Interrupted) {
    holdAgain(run.signal);
    return tools::failure(128 + run.signal, run.message);
  }
  if (run.status == nec::EngineRun::Status::TimedOut)
    return tools::failure(tools::kExitEngine, run.message);
  if (run.status == nec::EngineRun::Status::Refused)
    return tools::failure(tools::kExitEngine, "nec2c refused the deck:\n" + run.message);
  if (run.status != nec::EngineRun::Status::Done)
    return tools::failure(tools::kExitEngine, run.message);
  // A finished run that answered fewer or more frequencies than the sweep holds is still an engine
  // failure.
  if (a.answered != p.sweep.count)
    return tools::failure(tools::kExitEngine, "nec2c answered " + std::to_string(a.answered) +
                                                  " of " + std::to_string(p.sweep.count) +
                                                  " frequencies");
  if (pendingTermination()) return tools::kExitEngine;
  // Failures end the run unless --keep-going is set and at least one row is sound; the hint is
  // added only when --keep-going could have helped.
  if (!a.failed.empty() && (!o.keepGoing || a.rows.empty()))
    return tools::failure(
        tools::kExitEngine,
        failedLines(a.failed, static_cast<std::size_t>(p.sweep.count)) +
            (a.rows.empty() || o.keepGoing ? ""
                                           : "\n--keep-going prints the others; no output file was "
                                             "written"));

  // Every output made whole first; nothing replaced unless all of them and the table succeed.
  std::vector<FileText> files;
  // Failed frequencies go into the CSV only with --keep-going.
  if (!o.csv.empty())
    files.push_back({o.csv, tools::analysisCsv(a.rows, p.z0, o.keepGoing ? &a.failed : nullptr)});
  if (!o.plot.empty()) {
    // Aggregate order follows PlotPage's fields: title, z0, front, ground, cut elevation, rows,
    // patterns, pattern rows.
    const PlotPage page{fs::path(o.file).filename().string(),
                        p.z0,
                        p.cuts.frontAzimuth,
                        p.overGround,
                        p.cuts.cutElevation,
                        a.rows,
                        a.patterns(),
                        a.patternRows()};
    // The plot is drawn to bytes first; a plotting failure leaves every output file untouched.
    auto bytes = plotPageBytes(page, p.plotAs, tools::systemPaper());
    if (!bytes)
      return tools::failure(tools::kExitOutput,
                            "cannot plot " + o.plot + ": " + bytes.error().message);
    files.push_back({o.plot, std::move(bytes.value())});
  }
  if (pendingTermination()) return tools::kExitEngine;
  const tools::TableHeading heading{
      o.file, p.z0, p.overGround, p.cuts.cutElevation, p.cuts.frontAzimuth, p.notes};
  // The table is printed before any file is written, so a failed print leaves no file behind.
  if (auto shown = tools::writeStandardOutput(
          tools::analysisTable(heading, a.rows, p.estimate, a.failed), "table");
      !shown)
    return tools::failure(tools::kExitOutput,
                          shown.error().message + "; no output file was written");
  // Writes every prepared file only now, after the table succeeded.
  if (auto written = tools::writeOutputs(files, "arven-analyze"); !written)
    return tools::failure(tools::kExitOutput, written.error().message);
  // Under --keep-going the failed frequencies are still told, yet the exit stays successful.
  if (!a.failed.empty())
    tools::told("arven-analyze", tools::kExitOk,
                failedLines(a.failed, static_cast<std::size_t>(p.sweep.count)));
  return tools::kExitOk;
}

}  // namespace arven::analyze
