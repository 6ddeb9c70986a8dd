/*
 * Turns the analysis's settled input and the tolerance options into one tolerance run and its
 * outputs. It finds the deck's elements and converts the typed length and position tolerances into
 * deck units. It refuses tolerances the deck cannot take, then fills a ToleranceSetup for
 * runTolerance. After the run, one ToleranceHeading feeds the report, the CSV and the plot. Every
 * output file is rendered in memory before the report is printed, and the files are written only
 * after the report, with signals and pending termination checked between these stages.
 */
#include "analyze/tolerance_command.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "analyze/analyze_command.hpp"
#include "analyze/tolerance_plot.hpp"
#include "analyze/tolerance_run.hpp"
#include "analyze/tolerance_text.hpp"
#include "common/design_fingerprint.hpp"
#include "common/paper_size.hpp"
#include "common/write_outputs.hpp"
#include "console/file_writer.hpp"
#include "console/held_signals.hpp"
#include "nec/judged_cards.hpp"

namespace arven::analyze {

tools::Ended toleranceCommand(const ToleranceOptions& o, const ToleranceInput& in) {
  // This runs before any tolerance is parsed, because a length typed without a unit takes the
  // deck's unit from these elements.
  auto elements = deckElements(in.cards);
  if (!elements)
    return tools::failure(tools::kExitInput,
                          in.file + " cannot be toleranced: " + elements.error().message);
  auto tolerance = typedLength(o.tolerance, elements.value());
  if (!tolerance)
    return tools::failure(tools::kExitInput, "--tolerance: " + tolerance.error().message);
  // Without --position-tolerance the position stays 0 in the length tolerance's unit, so the
  // heading can show both in one unit and the boom check below never applies.
  TypedLength position{0, 0, tolerance->unit};
  if (!o.positionTolerance.empty()) {
    auto typed = typedLength(o.positionTolerance, elements.value());
    if (!typed)
      return tools::failure(tools::kExitInput, "--position-tolerance: " + typed.error().message);
    position = typed.value();
    // Only a positive position tolerance needs a boom, so "0mm" still passes when every element
    // shares one centre.
    if (position.deckUnits > 0 && !elements->haveBoom)
      return tools::failure(tools::kExitInput,
                            in.file +
                                ": its elements share one centre, so there is no boom to move "
                                "them along (--position-tolerance)");
  }
  // An empty string means both tolerances fit the elements, and any other text is the whole error
  // message.
  if (const std::string problem =
          toleranceProblem(in.cards, elements.value(), tolerance->deckUnits, position.deckUnits);
      !problem.empty())
    return tools::failure(tools::kExitInput, problem);
  // The negated comparison refuses a tolerance of exactly 0 as well as anything not above it.
  if (o.findYield && !(tolerance->deckUnits > 0))
    return tools::failure(tools::kExitInput, "--find-tolerance starts from a --tolerance above 0");

  ToleranceSetup s;
  s.engine = in.engine;
  s.cards = in.cards;
  s.elements = elements.value();
  s.sweep = in.sweep;
  s.cuts = in.cuts;
  s.z0 = in.z0;
  const auto judged = nec::judgedAgainst(in.cards);
  // Each limit is taken from the first source that has one: the command line, then what
  // nec::judgedAgainst finds recorded in the deck, then the default (the BandLimits SWR for SWR,
  // and no limit at all for front-to-back).
  s.limits.maxSwr = o.maxSwr.value_or(judged ? judged->maxSwr : nec::BandLimits{}.maxSwr);
  s.limits.minFrontToBack = o.minFrontToBack ? o.minFrontToBack
                            : judged         ? judged->minFrontToBack
                                             : std::nullopt;
  s.parts = in.parts;
  // Clamping to 1e7 seconds before multiplying keeps the cast to long long in range; for example,
  // 1e12 seconds becomes 1e10 ms.
  if (in.timeoutSeconds)
    s.limit =
        std::chrono::milliseconds(static_cast<long long>(std::min(*in.timeoutSeconds, 1e7) * 1000));
  s.tolerance = tolerance->deckUnits;
  s.positionTolerance = position.deckUnits;
  s.trials = o.trials;
  s.seed = o.seed;
  s.findYield = o.findYield;

  ToleranceStop stop;
  auto result = runTolerance(s, stop);
  // A signal caught during the run outranks any result: it is held again, and the status is 128
  // plus the signal number, for example 130 for signal 2.
  if (stop.signal != 0) {
    holdAgain(stop.signal);
    return tools::failure(128 + stop.signal, stop.message);
  }
  if (!result) return tools::failure(tools::kExitEngine, result.error().message);
  // A termination that is pending without the run reporting a signal ends with the engine status
  // and no message.
  if (pendingTermination()) return tools::kExitEngine;

  ToleranceHeading h;
  h.file = in.file;
  h.tolerance = tolerance.value();
  h.positionTolerance = position;
  h.trials = o.trials;
  h.seed = o.seed;
  h.z0 = in.z0;
  h.limits = s.limits;
  h.sweep = in.sweep;
  h.findYield = o.findYield;
  // When deckFingerprint gives nothing, the heading simply goes without a fingerprint; the sweep's
  // first and last frequencies bound it.
  if (auto f = tools::deckFingerprint(in.cards, in.sweep.frequency(0),
                                      in.sweep.frequency(in.sweep.count - 1), in.z0))
    h.fingerprint = tools::fingerprintText(*f);
  // All file bytes are made here before anything is printed, so a plot that cannot be rendered
  // ends the command with no report and no file.
  std::vector<FileText> files;
  if (!in.csv.empty()) files.push_back({in.csv, toleranceCsv(h, s.elements, result.value())});
  if (!in.plot.empty()) {
    auto bytes = tolerancePageBytes(h, s.elements, result.value(), tools::plotFormat(in.plot),
                                    tools::systemPaper());
    if (!bytes)
      return tools::failure(tools::kExitOutput,
                            "cannot plot " + in.plot + ": " + bytes.error().message);
    files.push_back({in.plot, std::move(bytes.value())});
  }
  if (pendingTermination()) return tools::kExitEngine;
  // The report goes out before the files are written, so a failure to print it leaves every file
  // unwritten.
  if (auto shown =
          tools::writeStandardOutput(toleranceReport(h, s.elements, result.value()), "report");
      !shown)
    return tools::failure(tools::kExitOutput,
                          shown.error().message + "; no output file was written");
  if (auto written = tools::writeOutputs(files, "arven-analyze"); !written)
    return tools::failure(tools::kExitOutput, written.error().message);
  return tools::kExitOk;
}

}  // namespace arven::analyze
