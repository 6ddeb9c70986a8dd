/*
 * Runs one analysis from the command line. Options are checked, the input is read as a NEC deck or
 * turned into one from a design file, and the deck is checked for the cards it needs before the
 * engine is looked for. The sweep is then split into contiguous parts, each written as its own
 * deck and solved by its own engine process under one time limit, and the outputs are joined in
 * sweep order into per-frequency figures. The CSV and plot are built under temporary names and
 * renamed once both are ready, and the table goes to standard output last. Every refusal goes
 * through fail, with a status that tells input errors from engine errors.
 */
#include "analyze/analyze_command.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "analyze/analysis_source.hpp"
#include "analyze/deck_cards.hpp"
#include "analyze/engine_output.hpp"
#include "analyze/engine_runner.hpp"
#include "analyze/figures.hpp"
#include "analyze/plot.hpp"
#include "analyze/report_text.hpp"

namespace arven::analyze {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: arven-analyze FILE [--z0 OHMS] [--csv FILE] [--plot FILE.svg|.png|.pdf]\n"
    "                     [--timeout SECONDS] [--step MHZ] [--parts N]\n"
    "FILE is a NEC deck written by ARVEN (.NEC) or a long-form design file (.LPD).\n";

struct Options {
  std::string file, csv, plot;
  std::optional<double> z0, timeout, step;
  std::optional<int> parts;
};

// Adds a newline unless the message already ends in one, so a message carrying the usage text,
// which ends in a newline, gets no blank line after it.
int fail(int status, const std::string& message) {
  std::cerr << "arven-analyze: " << message
            << (message.empty() || message.back() != '\n' ? "\n" : "");
  return status;
}

// The whole text must be the number: "75" passes, while "75ohm", "0", "-3" and "inf" do not.
std::optional<double> positiveNumber(const std::string& text) {
  char* end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(x) || !(x > 0)) return std::nullopt;
  return x;
}

// Options after the file or before it; false (with why) on anything else.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& why) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as this option's value and moves past it, so the value is never read
    // again as a file or an option.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--z0" || a == "--timeout" || a == "--step" || a == "--parts") {
      const auto v = value();
      const auto x = v ? positiveNumber(*v) : std::nullopt;
      if (!x) {
        why = a + " needs a positive number";
        return false;
      }
      if (a == "--z0")
        o.z0 = x;
      else if (a == "--timeout")
        o.timeout = x;
      else if (a == "--step")
        o.step = x;
      else if (*x != std::floor(*x) || *x > 256) {
        why = "--parts needs a whole number of engine processes (1 to 256)";
        return false;
      } else
        o.parts = static_cast<int>(*x);
    } else if (a == "--csv" || a == "--plot") {
      const auto v = value();
      if (!v || v->empty()) {
        why = a + " needs a file name";
        return false;
      }
      (a == "--csv" ? o.csv : o.plot) = *v;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      why = "unknown option " + a;
      return false;
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      why = "one FILE only";
      return false;
    }
  }
  if (o.file.empty()) {
    why = "no FILE given";
    return false;
  }
  return true;
}

// The whole file, or nothing with why.
std::optional<std::string> readWhole(const std::string& path, std::string& why) {
  std::error_code ec;
  // The error code is ignored: if the test cannot be made, opening the path reports the failure
  // instead.
  if (fs::is_directory(path, ec)) {
    why = "it is a directory";
    return std::nullopt;
  }
  // Cleared first so that a stale errno from an earlier call is not reported; EIO is used when the
  // stream fails without setting errno.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    why = std::strerror(errno ? errno : EIO);
    return std::nullopt;
  }
  return text.str();
}

// The mask can only be read by setting it, so it is set to 0 and put back at once.
mode_t currentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// An output file made under a temporary name beside its final one and renamed into place when
// everything is ready: a failure leaves no file and an old file as it was.
class PendingFile {
 public:
  explicit PendingFile(std::string finalPath) : final_(std::move(finalPath)) {
    const fs::path p(final_);
    // The temporary is made in the target's own directory, so the later rename stays on one file
    // system: "out/a.csv" gets "out/.a.csv.XXXXXX", and a bare "a.csv" gets "./.a.csv.XXXXXX".
    std::string pattern = (p.parent_path().empty() ? fs::path(".") : p.parent_path()) /
                          ("." + p.filename().string() + ".XXXXXX");
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) {
      // mkstemp makes the file private; the output gets the mode of the file it replaces, or
      // that of a new file.
      struct stat old {};
      // A new file takes 0666 less the umask, e.g. 0644 under umask 022; a file being replaced
      // keeps its permission bits, including setuid, setgid and sticky.
      fchmod(fd, stat(final_.c_str(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~currentUmask());
      close(fd);
      temp_ = pattern;
    }
  }
  // A temporary that was never committed is removed, so any early return from the command leaves
  // no stray file behind.
  ~PendingFile() {
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  bool ok() const { return !temp_.empty(); }
  const std::string& temp() const { return temp_; }
  bool write(const std::string& bytes) {
    // Reopened by name and truncated, so the file mkstemp made is filled from empty; the result is
    // whether the stream reports no error after flushing.
    std::ofstream out(temp_, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
  }
  bool commit() {
    if (std::rename(temp_.c_str(), final_.c_str()) != 0) return false;
    // Cleared so that the destructor no longer unlinks what is now the final file.
    temp_.clear();
    return true;
  }

 private:
  std::string final_, temp_;
};

// Contiguous parts of the sweep, as even as can be: (first, count) each.
std::vector<std::pair<int, int>> splitSweep(int frequencies, int parts) {
  std::vector<std::pair<int, int>> out;
  int first = 0;
  for (int i = 0; i < parts; ++i) {
    // The first frequencies % parts parts take one extra, so the first part is always a largest
    // one: 17 frequencies in 4 parts give (0,5), (5,4), (9,4) and (13,4). With more parts than
    // frequencies, the empty parts are dropped: 3 frequencies in 8 parts give three parts of one.
    const int count = frequencies / parts + (i < frequencies % parts ? 1 : 0);
    if (count > 0) out.emplace_back(first, count);
    first += count;
  }
  return out;
}

// A guard against a hung engine, not a measure of it: a minute, plus ten times a rough cost of
// the largest part (matrix fill grows with the square of the segments, its solution with the cube).
std::chrono::milliseconds defaultLimit(const std::vector<DeckCard>& cards, int frequenciesPerPart) {
  double segments = 0;
  for (const DeckCard& c : cards)
    if (c.name == "GW") segments += c.number(1);
  // For 200 segments this is 0.04 + 0.008 = 0.048 s a frequency, so a part of 5 frequencies gets
  // 60 + 10 * 5 * 0.048 = 62.4 s, or 62400 ms.
  const double perFrequency = segments * segments * 1e-6 + segments * segments * segments * 1e-9;
  return std::chrono::milliseconds(
      static_cast<long long>((60 + 10 * frequenciesPerPart * perFrequency) * 1000));
}

}  // namespace

int analyzeCommand(const std::vector<std::string>& args) {
  Options o;
  std::string why;
  // --help is looked for in every argument before parsing, so it wins even beside options that
  // would be refused.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return kExitOk;
    }
  if (!parseOptions(args, o, why)) return fail(kExitInput, why + "\n" + kUsage);

  // What to analyse.
  const SourceForm form = sourceForm(o.file);
  if (form == SourceForm::ShortDesignFile)
    return fail(kExitInput,
                o.file +
                    " is a short-form design file (.LPA), which holds no feeder impedance: "
                    "save the design in the long form (.LPD) or export a NEC deck (.NEC), and "
                    "analyse that");
  if (form == SourceForm::Unknown)
    return fail(kExitInput,
                o.file + " is neither a NEC deck (.NEC) nor a long-form design file (.LPD)");
  if (o.step && form != SourceForm::DesignFile)
    return fail(kExitInput, "--step applies to a design file; a deck brings its own sweep");
  const auto text = readWhole(o.file, why);
  if (!text) return fail(kExitInput, "cannot read " + o.file + ": " + why);
  AnalysisSource source;
  if (form == SourceForm::DesignFile) {
    auto fromDesign =
        sourceFromDesignFile(*text, fs::path(o.file).filename().string(), o.step, why);
    if (!fromDesign)
      return fail(kExitInput, o.file + " is not a usable long-form design file: " + why);
    source = std::move(*fromDesign);
  } else {
    source.deck = *text;
  }
  const std::vector<DeckCard> cards = readDeck(source.deck);
  if (const std::string problem = deckProblem(cards); !problem.empty())
    return fail(kExitInput, o.file + " cannot be analysed: " + problem);
  // An explicit --z0 takes precedence over the impedance written on the deck's comment card.
  const std::optional<double> z0 = o.z0 ? o.z0 : designInputImpedance(cards);
  if (!z0)
    return fail(kExitInput,
                o.file +
                    " has no \"Input Z\" comment card to take the reference impedance from: "
                    "give one with --z0 OHMS");
  const PlotFormat plotAs = o.plot.empty() ? PlotFormat::Svg : plotFormat(o.plot);
  if (plotAs == PlotFormat::Unknown)
    return fail(kExitInput, "--plot writes .svg, .png or .pdf files, not " + o.plot);

  // Looked for only after every input check, so a bad file is reported even where no engine is
  // installed.
  const auto engine = findEngine();
  if (!engine)
    return fail(kExitNoEngine,
                "nec2c, the NEC-2 engine, is not installed: install the Debian package nec2c "
                "(apt-get install nec2c)");

  // One engine process per part of the sweep, each solving its frequencies once.
  const Sweep sweep = *readSweep(cards);
  const int processes =
      o.parts ? *o.parts : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const auto parts = splitSweep(sweep.count, processes);
  std::vector<std::string> decks;
  decks.reserve(parts.size());
  for (const auto& [first, count] : parts) decks.push_back(partDeck(cards, sweep, first, count));
  // Seconds: "no limit" in practice, and a whole number of milliseconds.
  constexpr double kLongestLimit = 1e7;
  // Capping at kLongestLimit seconds keeps the product with 1000 well within a long long.
  // parts.front() is a largest part, so the default limit covers every part.
  const auto limit = o.timeout ? std::chrono::milliseconds(static_cast<long long>(
                                     std::min(*o.timeout, kLongestLimit) * 1000))
                               : defaultLimit(cards, parts.front().second);
  const EngineRun run = runEngine(*engine, decks, limit);
  if (run.status == EngineRun::Status::TimedOut) return fail(kExitEngine, run.message);
  // 128 plus the signal number is the status a shell gives a command ended by that signal.
  if (run.status == EngineRun::Status::Interrupted) return fail(128 + run.signal, run.message);
  if (run.status == EngineRun::Status::Refused)
    return fail(kExitEngine, "nec2c refused the deck:\n" + run.message);
  if (run.status != EngineRun::Status::Done) return fail(kExitEngine, run.message);

  // Joined in sweep order.
  std::vector<FrequencyResult> results;
  for (const std::string& out : run.outputs)
    for (FrequencyResult& r : readEngineOutput(out)) results.push_back(std::move(r));
  // A block missing from any part would shift every later frequency, so a short count is refused
  // rather than tabulated.
  if (results.size() != static_cast<std::size_t>(sweep.count))
    return fail(kExitEngine, "nec2c answered " + std::to_string(results.size()) + " of " +
                                 std::to_string(sweep.count) + " frequencies");
  const double front = frontAzimuth(cards);
  std::vector<BeamFigures> rows;
  for (const FrequencyResult& r : results) {
    if (!r.haveImpedance || r.pattern.empty())
      return fail(kExitEngine,
                  "nec2c gave no input impedance or pattern at " + std::to_string(r.mhz) + " MHz");
    rows.push_back(beamFigures(r, *z0, front));
  }

  // Outputs, each made whole under a temporary name, then renamed together.
  std::optional<PendingFile> csv, plot;
  if (!o.csv.empty()) {
    csv.emplace(o.csv);
    // A failure here returns before the plot is begun, and the pending file's destructor removes
    // its temporary.
    if (!csv->ok() || !csv->write(analysisCsv(rows)))
      return fail(kExitInput, "cannot write " + o.csv);
  }
  if (!o.plot.empty()) {
    plot.emplace(o.plot);
    // The plot is drawn straight into the temporary name, which the PendingFile has already
    // created with the final mode.
    if (!plot->ok()) return fail(kExitInput, "cannot write " + o.plot);
    PlotPage page{fs::path(o.file).filename().string(), *z0, front, rows, results};
    if (!drawPlotPage(page, plotAs, plot->temp(), why))
      return fail(kExitInput, "cannot plot: " + why);
  }
  // The CSV is renamed first, then the plot; errno here is the one left by the failed rename.
  if ((csv && !csv->commit()) || (plot && !plot->commit()))
    return fail(kExitInput,
                std::string("cannot put an output file in place: ") + std::strerror(errno));

  // The table is printed only after the output files are in place, and a failed flush of standard
  // output, such as onto a closed pipe, still fails the command.
  std::cout << analysisTable({o.file, *z0}, rows, source.estimate);
  return std::cout.flush() ? kExitOk : kExitInput;
}

}  // namespace arven::analyze
