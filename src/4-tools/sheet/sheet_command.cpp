/*
 * Runs arven-sheet from its argument list. It checks for options missing their values, parses with
 * CLI11, checks every output name, converts the length options to inches, builds the sheet data
 * from a NEC deck or a design file, and optionally merges a tolerance report. All output bytes are
 * then made in memory. The cut list goes to standard output, hints go to standard error, and the
 * files are written last with signals held. Usage and input problems return kExitInput before
 * anything is written; failing to make or write an output returns kExitOutput.
 */
#include "sheet/sheet_command.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <tuple>

#include <CLI/CLI.hpp>

#include "arven_version.hpp"
#include "calc/feeder.hpp"
#include "common/option_ranges.hpp"
#include "common/paper_size.hpp"
#include "common/write_outputs.hpp"
#include "console/channels_file.hpp"
#include "console/file_writer.hpp"
#include "console/held_signals.hpp"
#include "design/units.hpp"
#include "nec/analysis_source.hpp"
#include "nec/deck_cards.hpp"
#include "sheet/cut_list.hpp"
#include "sheet/deck_antenna.hpp"
#include "sheet/design_input.hpp"
#include "sheet/page_files.hpp"
#include "sheet/sheet_page.hpp"
#include "sheet/sheet_text.hpp"
#include "sheet/tolerance_paper.hpp"

namespace arven::sheet {

namespace {

// The boom tubes' size, in the sheet's unit: wider than any element half is refused later with
// the reason; this bound only keeps the number finite.
constexpr double kWidestBoomTube = 100000;

constexpr const char* kProgram = "arven-sheet";
constexpr const char* kTryHelp = "Try 'arven-sheet --help' for more information.";

// Filled by CLI11; lengths are in the sheet's unit until inches() converts them, and an empty
// string means the option was not given.
struct Options {
  std::string design, pdf, svg, csv, paper, shortText, toleranceReport;
  bool metric = false, inch = false, square = false;
  std::optional<double> boomOd;
};

// Wrong usage: the reason and where the options are told.
tools::Failure usageError(const std::string& message) {
  return tools::failure(tools::kExitInput, message + "\n" + kTryHelp);
}

// The options that take a value, for a message that names the missing value plainly.
struct ValueOption {
  const char* name;
  const char* value;
};
// The options missingValue looks for, each with the value form its message shows.
constexpr ValueOption kValueOptions[] = {{"--boom-od", "D"},
                                         {"--short", "DISTANCE|none"},
                                         {"--pdf", "FILE"},
                                         {"--svg", "FILE"},
                                         {"--csv", "FILE"},
                                         {"--paper", "a4|letter"},
                                         {"--tolerance-report", "FILE"}};

// An option from kValueOptions lacks its value when it comes last or is followed by something
// option-like. A dash followed by a digit counts as a value, so "--short -3" passes here and is
// refused later as not positive, and a lone "-" also counts. Scanning stops at "--", and the
// "--pdf=FILE" form is not matched here.
std::optional<std::string> missingValue(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") break;
    for (const ValueOption& o : kValueOptions) {
      if (args[i] != o.name) continue;
      const bool none = i + 1 >= args.size() || (args[i + 1].size() > 1 && args[i + 1][0] == '-' &&
                                                 !(args[i + 1][1] >= '0' && args[i + 1][1] <= '9'));
      if (none)
        return std::string("option ") + o.name + " needs a value: " + o.name + " " + o.value;
    }
  }
  return std::nullopt;
}

// Binds each option to a field of o: --metric excludes --inch, --square needs --boom-od, and
// --paper accepts a4 or letter in any case.
void declare(CLI::App& app, Options& o) {
  app.description(
      "The numbers a builder cuts and drills for an ARVEN design or the log-periodic array of a\n"
      "NEC deck: the cut list on standard output, and as CSV, and a printable sheet (PDF or SVG)\n"
      "with a dimensioned top view.");
  app.add_option("DESIGN", o.design,
                 "long-form design file (.LPD) saved by arven, or a NEC deck (.NEC) of a "
                 "log-periodic array")
      ->required();
  auto* metric = app.add_flag("--metric", o.metric, "lengths in millimetres");
  auto* inch = app.add_flag("--inch", o.inch, "lengths in inches (the default)");
  metric->excludes(inch);
  auto* od = app.add_option("--boom-od", o.boomOd,
                            "outside diameter (side, with --square) of the boom tubes, in the "
                            "sheet's unit")
                 ->check(tools::within(0, kWidestBoomTube, "", true));
  app.add_flag("--square", o.square, "the boom tubes are square")->needs(od);
  app.add_option("--short", o.shortText,
                 "distance of the termination's short behind the rear element, in the sheet's "
                 "unit; none: no termination");
  app.add_option("--pdf", o.pdf, "write the sheet as PDF to FILE");
  app.add_option("--svg", o.svg, "write the sheet as SVG to FILE");
  app.add_option("--csv", o.csv, "write the cut list as CSV to FILE");
  app.add_option("--paper", o.paper, "a4 or letter (default: the system's paper size)")
      ->check(CLI::IsMember({"a4", "letter"}, CLI::ignore_case));
  app.add_option("--tolerance-report", o.toleranceReport,
                 "the CSV of a tolerance run of this design (arven-analyze --tolerance --csv): "
                 "how closely to cut, and the elements to hold closest");
  app.set_version_flag("--version", std::string(kProgram) + " " + kVersion);
  app.footer(
      "Exit status: 0 done; 2 bad usage or a design file or deck that cannot be used (nothing\n"
      "written); 5 an output could not be written (none replaced). See arven-sheet(1).");
}

// Each byte goes through unsigned char so that tolower stays defined for bytes above 127.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A file named for another format would be opened as that format.
std::optional<std::string> formatMismatch(const std::string& path, const char* option,
                                          const char* extension) {
  // No mismatch when the path is empty, names a stream, or has the right extension in any case:
  // "sheet.PDF" is accepted, while "out/sheet.png" is told "name it sheet.pdf" (the stem only,
  // without the directory).
  if (path.empty() || namesAStream(path) ||
      lower(std::filesystem::path(path).extension().string()) == extension)
    return std::nullopt;
  return std::string(option) + " writes a " + extension + " file: name it " +
         std::filesystem::path(path).stem().string() + extension;
}

// Millimetres are converted, narrowed through float; inches pass through unchanged.
double inches(double value, bool metric) {
  return metric ? inchesFromMillimetres(static_cast<float>(value)) : value;
}

// The sheet of the input: a NEC deck's array, or a design file's calculated design. Refuses,
// with the reason: an input that cannot be read or used, --short beyond the export's limit or
// with a deck, a boom tube wider than an element half.
ErrorOr<SheetData> sheetOf(const Options& o, CutOptions cut,
                           const std::optional<double>& shortGiven) {
  SheetData sheet;
  sheet.name = std::filesystem::path(o.design).filename().string();
  sheet.metric = o.metric;
  std::string text;
  // A short-form name is not read from disk; its text stays empty and it always takes the design
  // branch below.
  if (!shortFormName(o.design)) {
    auto read = readWholeFile(o.design, WholeRead::ToTheEnd);
    if (!read) return read.error();
    text = std::move(*read);
  }
  sheet.source = text;
  if (!shortFormName(o.design) && looksLikeDeck(text)) {
    // Read whole or refused, as the analysis reads it: a deck cut short is another antenna.
    auto cards = nec::analysableDeck(text);
    if (!cards) return Error{o.design + " cannot be drawn: " + cards.error().message};
    auto deck = deckAntenna(cards.value());
    if (!deck)
      return Error{o.design +
                   " is a NEC deck the sheet cannot be drawn from: " + deck.error().message};
    // The deck's termination is the one the engine saw.
    if (shortGiven)
      return Error{"--short: a deck's termination is its own; only --short none leaves it out"};
    sheet.deck = std::move(*deck);
    sheet.cuts = cutList(*sheet.deck, cut);
  } else {
    auto recalled = recallDesign(o.design, text);
    if (!recalled) return recalled.error();
    const Design& design = recalled->design;
    sheet.design = design;
    sheet.estimateRemark = recalled->estimateRemark;
    if (shortGiven) {
      // shortGiven is already in inches here, and the limit is printed back in the sheet's unit.
      const double longest = longestShortDistance(design.L[1]);
      if (*shortGiven > longest)
        return Error{
            "--short: the short must lie within one eighth wavelength at F1 behind the rear "
            "element, at most " +
            lengthWithUnit(longest, o.metric)};
      cut.shortDistance = shortGiven;
    }
    sheet.cuts = cutList(design, cut);
  }
  // Every element half must reach out of its boom tube.
  for (const CutRow& r : sheet.cuts.rows)
    if (r.outside && !(*r.outside > 0))
      return Error{"--boom-od: a boom tube of " + lengthWithUnit(*cut.boomOd, o.metric) +
                   " is wider than element " + std::to_string(r.element) + "'s half of " +
                   lengthWithUnit(r.half, o.metric) + ": that half would end inside the tube"};

  return sheet;
}

}  // namespace

tools::Ended sheetCommand(const std::vector<std::string>& args) {
  CLI::App app{"", kProgram};
  Options o;
  declare(app, o);
  // Checked before parsing so the message shows the value the option takes.
  if (const auto missing = missingValue(args)) return usageError(*missing);
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them backwards
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return tools::kExitOk;
  } catch (const CLI::CallForVersion&) {
    std::cout << kProgram << " " << kVersion << "\n";
    return tools::kExitOk;
  } catch (const CLI::ParseError& e) {
    return usageError(e.what());
  }

  // Every output checked before any work: a name that matches its format, a directory that
  // takes it, not the design itself, and no file named for two outputs (one would be lost).
  for (const auto& [path, option, extension] :
       {std::tuple{&o.pdf, "--pdf", ".pdf"}, std::tuple{&o.svg, "--svg", ".svg"}})
    if (const auto mismatch = formatMismatch(*path, option, extension))
      return tools::failure(tools::kExitInput, *mismatch);
  // Each output given is checked alone, then all of them together against each other and the
  // design path.
  std::vector<OutputName> outputs;
  for (const auto& [path, option] :
       {std::pair{&o.pdf, "--pdf"}, std::pair{&o.svg, "--svg"}, std::pair{&o.csv, "--csv"}}) {
    if (path->empty()) continue;
    if (auto ok = checkOutputPath(*path); !ok)
      return tools::failure(tools::kExitInput, std::string(option) + ": " + ok.error().message);
    outputs.push_back({*path, option});
  }
  if (auto ok = checkOutputPaths(outputs, {o.design}); !ok)
    return tools::failure(tools::kExitInput, ok.error().message);

  CutOptions cut;
  if (o.boomOd) cut.boomOd = static_cast<float>(inches(*o.boomOd, o.metric));
  cut.square = o.square;
  std::optional<double> shortGiven;
  // "none" is matched exactly. Anything else must parse whole as a finite positive number: "12mm"
  // stops at 'm', and "0" and "inf" are refused.
  if (o.shortText == "none") {
    cut.noShort = true;
  } else if (!o.shortText.empty()) {
    char* end = nullptr;
    const double sd = std::strtod(o.shortText.c_str(), &end);
    if (end == o.shortText.c_str() || *end != '\0' || !std::isfinite(sd) || !(sd > 0))
      return usageError("--short takes a positive distance or none, not " + o.shortText);
    shortGiven = inches(sd, o.metric);
  }

  auto made = sheetOf(o, cut, shortGiven);
  if (!made) return tools::failure(tools::kExitInput, made.error().message);
  std::string tolerance;
  if (!o.toleranceReport.empty()) {
    // The report's text follows the cut list on standard output; its lines and holdClosest go into
    // the sheet before sheetPages reads them.
    auto report = toleranceForSheet(o.toleranceReport, *made);
    if (!report)
      return tools::failure(tools::kExitInput, "--tolerance-report: " + report.error().message);
    tolerance = report->text;
    made->toleranceLines = report->lines;
    made->holdClosest = report->holdClosest;
  }
  const SheetData& sheet = *made;

  // Every byte made before anything is written.
  std::vector<FileText> files;
  if (!o.pdf.empty() || !o.svg.empty()) {
    // With no --paper the system's size is used; otherwise the name has passed the membership
    // check in declare.
    const tools::PaperSize paper =
        o.paper.empty() ? tools::systemPaper() : *tools::paperNamed(o.paper);
    // The pages are laid out once and shared, so the PDF and the SVG show the same layout.
    const std::vector<Page> pages = sheetPages(sheet, paper);
    const std::string title = "ARVEN builder's sheet: " + sheet.name;
    if (!o.pdf.empty()) {
      auto pdf = pagePdf(pages, title);
      if (!pdf) return tools::failure(tools::kExitOutput, pdf.error().message);
      files.push_back({o.pdf, std::move(*pdf)});
    }
    if (!o.svg.empty()) files.push_back({o.svg, pageSvg(pages, title)});
  }
  if (!o.csv.empty()) files.push_back({o.csv, cutListCsv(sheet)});

  // Standard output first: when it fails, no file is replaced either.
  std::cout << sheetText(sheet) << tolerance;
  // The flush shows whether standard output took everything before any file is touched.
  if (!std::cout.flush())
    return tools::failure(tools::kExitOutput, "cannot write the cut list to standard output");
  // Hints go to standard error, each prefixed with the program name, only after standard output
  // succeeded.
  for (const std::string& hint : sheetHints(sheet)) std::cerr << kProgram << ": " << hint << "\n";
  if (!files.empty()) {
    // The held signals last until the end of this block, covering writeOutputs.
    const HeldSignals held;  // an interrupt now ends the program after the writing
    if (auto written = tools::writeOutputs(files, kProgram); !written)
      return tools::failure(tools::kExitOutput, written.error().message);
  }
  return tools::kExitOk;
}

}  // namespace arven::sheet
