/*
 * Builds a builder's cut sheet for one saved design from command-line arguments. Arguments are
 * checked for missing values, then parsed by CLI11 into Options, and every output path is
 * validated before the design is loaded. The design and the cut options (lengths converted to
 * inches) then yield a SheetData. From it the PDF, SVG and CSV bytes are all made in memory, along
 * with any tolerance lines. The cut list goes to standard output first; only when that succeeds
 * are the files written together, all or none, with termination signals held back meanwhile.
 */
#include "sheet/sheet_command.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <CLI/CLI.hpp>

#include "arven_version.hpp"
#include "calc/feeder.hpp"
#include "companion/paper_size.hpp"
#include "console/file_writer.hpp"
#include "design/units.hpp"
#include "sheet/cut_list.hpp"
#include "sheet/design_input.hpp"
#include "sheet/page_files.hpp"
#include "sheet/sheet_page.hpp"
#include "sheet/sheet_text.hpp"
#include "sheet/tolerance_report.hpp"

namespace arven::sheet {

namespace {

constexpr const char* kProgram = "arven-sheet";
constexpr const char* kTryHelp = "Try 'arven-sheet --help' for more information.";

// Filled in by CLI11 through the bindings made in declare; an empty string means the option was
// not given.
struct Options {
  std::string design, pdf, svg, csv, paper, toleranceReport;
  bool metric = false, inch = false, square = false;
  std::optional<double> boomOd, shortDistance;
};

// Prints "arven-sheet: message", adds the help hint when usage is set, and returns status so
// callers can write `return fail(...)`.
int fail(int status, const std::string& message, bool usage = false) {
  std::cerr << kProgram << ": " << message << "\n";
  if (usage) std::cerr << kTryHelp << "\n";
  return status;
}

// The options that take a value, for a message that names the missing value plainly.
struct ValueOption {
  const char* name;
  const char* value;
};
constexpr ValueOption kValueOptions[] = {{"--boom-od", "D"},
                                         {"--short", "DISTANCE"},
                                         {"--pdf", "FILE"},
                                         {"--svg", "FILE"},
                                         {"--csv", "FILE"},
                                         {"--paper", "a4|letter"},
                                         {"--tolerance-report", "FILE"}};

// Scans the raw arguments up to "--". A value counts as missing when the option is last, or when
// the next argument starts with '-' followed by a non-digit. So {"--short", "-3"} passes and is
// left for CLI11 to judge, and a lone "-" counts as a value. {"--pdf", "--csv", "x"} gives "option
// --pdf needs a value: --pdf FILE".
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

void declare(CLI::App& app, Options& o) {
  app.description(
      "The numbers a builder cuts and drills for an ARVEN design: the cut list on standard\n"
      "output, and as CSV, and a printable sheet (PDF or SVG) with a dimensioned top view.");
  app.add_option("DESIGN", o.design, "long-form design file (.LPD) saved by arven")->required();
  auto* metric = app.add_flag("--metric", o.metric, "lengths in millimetres");
  auto* inch = app.add_flag("--inch", o.inch, "lengths in inches (the default)");
  // --metric and --inch together are a parse error; neither given leaves metric false, so inches.
  metric->excludes(inch);
  auto* od = app.add_option("--boom-od", o.boomOd,
                            "outside diameter (side, with --square) of the boom tubes, in the "
                            "sheet's unit")
                 ->check(CLI::PositiveNumber);
  // --square without --boom-od is refused by CLI11.
  app.add_flag("--square", o.square, "the boom tubes are square")->needs(od);
  app.add_option("--short", o.shortDistance,
                 "distance of the termination's short behind the rear element, in the sheet's "
                 "unit")
      ->check(CLI::PositiveNumber);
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
      "Exit status: 0 done; 1 an output could not be written (none was); 2 bad usage or a\n"
      "design file that cannot be used (nothing written). See arven-sheet(1).");
}

// Metric values are narrowed to float before conversion; inch values pass through unchanged.
double inches(double value, bool metric) {
  return metric ? inchesFromMillimetres(static_cast<float>(value)) : value;
}

// SIGINT, SIGTERM and SIGHUP held back while the outputs are put in place: an interrupt then
// ends the program, by its own signal, once every file or none stands.
class HeldSignals {
 public:
  // The previous mask is saved, so the destructor restores exactly it instead of unblocking these
  // signals outright.
  HeldSignals() {
    sigemptyset(&held_);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held_, s);
    sigprocmask(SIG_BLOCK, &held_, &previous_);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t held_{}, previous_{};
};

// The tolerance report's lines, for this design only.
ErrorOr<std::string> toleranceLines(const std::string& path, const Design& design) {
  // Read in binary and whole. A file that cannot be opened leaves `in` failed, which the check
  // after the copy catches.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return Error{"cannot read " + path};
  // TRY returns a parse error of the report as this function's error.
  const ToleranceSummary s = TRY(toleranceSummary(text.str()));
  // A report of another element count is refused rather than printed beside this design's cut
  // list.
  if (s.elements != lastElement(design.N))
    return Error{path + " is the report of " + std::to_string(s.elements) +
                 " elements, the design has " + std::to_string(lastElement(design.N))};
  return toleranceText(s);
}

}  // namespace

int sheetCommand(const std::vector<std::string>& args) {
  CLI::App app{"", kProgram};
  Options o;
  declare(app, o);
  // Runs on the raw arguments before parsing, so this plain message wins over CLI11's own; exit
  // status is kExitInput with the help hint.
  if (const auto missing = missingValue(args)) return fail(kExitInput, *missing, true);
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them backwards
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    // A failed flush of the help text makes an output-failure exit, as for any other output.
    return std::cout.flush() ? kExitOk : kExitOutput;
  } catch (const CLI::CallForVersion&) {
    std::cout << kProgram << " " << kVersion << "\n";
    return std::cout.flush() ? kExitOk : kExitOutput;
  } catch (const CLI::ParseError& e) {
    return fail(kExitInput, e.what(), true);
  }

  // Every output checked before any work: a directory that takes it, and not the design itself.
  std::vector<std::pair<const std::string*, const char*>> outputs = {
      {&o.pdf, "--pdf"}, {&o.svg, "--svg"}, {&o.csv, "--csv"}};
  std::vector<std::filesystem::path> taken;
  for (const auto& [path, option] : outputs) {
    if (path->empty()) continue;
    // checkOutputPath is given the design path too, so an output may not be the design file.
    if (auto ok = checkOutputPath(*path, {o.design}); !ok)
      return fail(kExitInput, std::string(option) + ": " + ok.error().message);
    // One file for two outputs would keep only one of them.
    std::error_code ec;
    // absolute then weakly_canonical lets paths of files not yet made compare. For example, --pdf
    // out.pdf --svg ./out.pdf resolve alike, and the second gives "--svg: ./out.pdf is named for
    // another output".
    const auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(*path), ec);
    if (std::find(taken.begin(), taken.end(), resolved) != taken.end())
      return fail(kExitInput, std::string(option) + ": " + *path + " is named for another output");
    taken.push_back(resolved);
  }

  auto recalled = recallDesign(o.design);
  if (!recalled) return fail(kExitInput, recalled.error().message);
  const Design& design = recalled->design;

  SheetData sheet;
  sheet.name = std::filesystem::path(o.design).filename().string();
  sheet.design = design;
  sheet.metric = o.metric;
  sheet.estimateRemark = recalled->estimateRemark;
  CutOptions cut;
  // The cut list works in inches, so both lengths are converted before use; the short's limit is
  // compared in inches and reported back in the sheet's unit.
  if (o.boomOd) cut.boomOd = static_cast<float>(inches(*o.boomOd, o.metric));
  cut.square = o.square;
  if (o.shortDistance) {
    const double sd = inches(*o.shortDistance, o.metric);
    const double longest = longestShortDistance(design.L[1]);
    if (sd > longest)
      return fail(kExitInput,
                  "--short: the short must lie within one eighth wavelength at F1 "
                  "behind the rear element, at most " +
                      lengthWithUnit(longest, o.metric));
    cut.shortDistance = sd;
  }
  // Everything the printed sheet and the CSV show comes from this one SheetData.
  sheet.cuts = cutList(design, cut);

  // Every byte made before anything is written.
  std::vector<FileText> files;
  if (!o.pdf.empty() || !o.svg.empty()) {
    // A name here has already passed the a4/letter check during parsing; no --paper falls back to
    // the system's size.
    const companion::PaperSize paper =
        o.paper.empty() ? companion::systemPaper() : *companion::paperNamed(o.paper);
    // One page serves both PDF and SVG, so the two show the same layout.
    const Page page = sheetPage(sheet, paper);
    const std::string title = "ARVEN builder's sheet: " + sheet.name;
    if (!o.pdf.empty()) {
      auto pdf = pagePdf(page, title);
      // A PDF that cannot be made exits with kExitOutput before any file or standard output is
      // touched.
      if (!pdf) return fail(kExitOutput, pdf.error().message);
      files.push_back({o.pdf, std::move(*pdf)});
    }
    if (!o.svg.empty()) files.push_back({o.svg, pageSvg(page, title)});
  }
  if (!o.csv.empty()) files.push_back({o.csv, cutListCsv(sheet)});

  std::string tolerance;
  if (!o.toleranceReport.empty()) {
    // Read after the outputs are made but before anything is written, so a bad report leaves every
    // file as it was.
    auto text = toleranceLines(o.toleranceReport, design);
    if (!text) return fail(kExitInput, "--tolerance-report: " + text.error().message);
    tolerance = text.value();
  }

  // Standard output first: when it fails, no file is replaced either.
  std::cout << sheetText(sheet) << tolerance;
  // A failed flush here returns before any file is written.
  if (!std::cout.flush()) return fail(kExitOutput, "cannot write the cut list to standard output");
  if (!files.empty()) {
    // Held only around writing the files; with no file outputs, no signal is held.
    HeldSignals held;
    if (auto written = writeAllOrNothing(files); !written)
      return fail(kExitOutput, written.error().message + " (no output was written)");
  }
  return kExitOk;
}

}  // namespace arven::sheet
