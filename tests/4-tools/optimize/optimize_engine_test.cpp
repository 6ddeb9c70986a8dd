// arven-optimize run as a user runs it, on a problem small enough for nec2c to answer in a few
// seconds. What it writes is checked by the tests' own readers and a plain nec2c run.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "export/export_fixtures.hpp"
#include "export/nec_engine.hpp"
#include "files/design_file.hpp"
#include "nec/deck_cards.hpp"
#include "nec/judged_cards.hpp"
#include "optimize/optimize_support.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

double bandMinimumGain(const std::vector<PlainFigures>& rows) {
  double g = 1e9;
  for (const PlainFigures& r : rows) g = std::min(g, r.gain);
  return g;
}

// The deck's elements (GW cards of the array, the short's wire left out) and its boom: the
// x of the front element.
struct DeckShape {
  int elements = 0;
  double boomInches = 0;
  std::string shortDistance;  // as the deck writes it, empty without a termination
};
DeckShape shapeOf(const std::string& deck) {
  DeckShape s;
  for (const std::string& line : crlfLines(deck)) {
    const auto f = fields(line);
    if (f.empty() || f[0] != "GW") continue;
    if (f[1] == "100") {
      s.shortDistance = f[3].substr(1);  // "-12.5": the short's x
      continue;
    }
    ++s.elements;
    s.boomInches = std::max(s.boomInches, std::stod(f[3]));
  }
  return s;
}

// Keys of ARVEN: recall NAME.LPD, calculate it (the recalled feeder kept), export the NEC deck
// the way arven-optimize writes it: its description, termination and sweep.
std::string recallAndExport(const std::string& name, const std::string& shortDistance,
                            const std::string& sweep) {
  std::string keys = "key n\nkey n\nkey r\nkey d\nline " + name +
                     "\nenter\nkey n\n"
                     "key c\nenter\nenter\nkey y\nkey n\nenter\n"
                     "key s\nkey n\nline ARVEN\nline Optimized by arven-optimize\n"
                     "line arven-optimize\n";
  keys += shortDistance.empty() ? "key n\n" : "key y\nline " + shortDistance + "\n";
  return keys + "key n\nkey n\n" + sweep + "enter\n";
}

// The FR card's start, step and count, typed as the export asks them.
std::string sweepKeys(const std::string& deck) {
  for (const std::string& line : crlfLines(deck)) {
    const auto f = fields(line);
    if (!f.empty() && f[0] == "FR")
      return "line " + f[5] + "\nline " + f[6] + "\nline " + f[2] + "\n";
  }
  return "";
}

TEST(OptimizeEngine, CheapProblemImprovesOnItsStartAndMeetsEveryLimitByAPlainRun) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  InTempDir dir("optimize-cheap");
  const OptimizeRun run = runOptimize(dir.path(), cheapProblem("BEAM", {"--parts", "2"}));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("Meets the limits"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");  // standard error is no terminal here: no progress line

  // The written deck through nec2c, read by the tests' own parser.
  const std::string deck = readFile("BEAM.NEC");
  const std::vector<PlainFigures> result = plainRun("BEAM.NEC", 50);
  ASSERT_GE(result.size(), 2u);
  EXPECT_NEAR(result.front().mhz, 14, 1e-6);
  EXPECT_GE(result.back().mhz, 18 - 1e-3);
  for (std::size_t i = 1; i < result.size(); ++i)  // no step over 0.5 % of the frequency
    EXPECT_LE(result[i].mhz - result[i - 1].mhz, 0.005 * result[i - 1].mhz + 1e-9);
  for (const PlainFigures& r : result) EXPECT_LE(r.swr, 2.0) << r.mhz << " MHz";
  const DeckShape shape = shapeOf(deck);
  EXPECT_LE(shape.elements, 5);
  EXPECT_LE(shape.boomInches, 150.001);

  // ARVEN's own design for the same inputs, typed into the program (5 elements on 150 inches,
  // fed for 50 ohms), exported over the same sweep and solved the same way.
  ProgramRun textbook;
  textbook.run(
      "key n\nkey n\nkey d\nline 14\nline 18\nline 1\nline n\nline n\nline 5\nline 150\n"
      "enter\nkey c\nenter\nenter\nline 50\nkey n\nenter\n"
      "key s\nkey n\nline START\nline start\nline me\nkey n\nkey n\nkey n\n" +
      sweepKeys(deck) + "enter\n");
  ASSERT_FALSE(readFile("START.NEC").empty()) << textbook.screen();
  const std::vector<PlainFigures> start = plainRun("START.NEC", 50);
  ASSERT_EQ(start.size(), result.size());
  EXPECT_GT(bandMinimumGain(result), bandMinimumGain(start) + 0.05);

  // The same inputs on one engine process: the same files, byte for byte.
  TempDir again("optimize-cheap-one-part");
  ASSERT_EQ(runOptimize(again.path(), cheapProblem("BEAM", {"--parts", "1"})).status, 0);
  for (const char* name : {"BEAM.LPD", "BEAM.NEC", "BEAM.csv"})
    EXPECT_EQ(readFile(again / name), readFile(name)) << name;
}

TEST(OptimizeEngine, ResultRecallsInArvenAndItsExportIsTheWrittenDeck) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  InTempDir dir("optimize-recall");
  // The termination allowed from the outset: the written deck may hold the short.
  const OptimizeRun run = runOptimize(dir.path(), cheapProblem("BEAM"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string deck = readFile("BEAM.NEC");
  ProgramRun arven;
  arven.run(recallAndExport("BEAM", shapeOf(deck).shortDistance, sweepKeys(deck)));
  EXPECT_EQ(arven.session.design.N, float(shapeOf(deck).elements));
  // Card for card the export's deck; only the comments differ: the optimizer's keeps SIGMA's
  // digits and says what it was judged against.
  auto cardsBeyondComments = [](const std::string& text) {
    std::string out;
    for (const nec::DeckCard& c : nec::readDeck(text))
      if (c.name != "CM" && c.name != "CE") out += c.line + "\n";
    return out;
  };
  const std::string exported = readFile("ARVEN.NEC");
  EXPECT_EQ(cardsBeyondComments(exported), cardsBeyondComments(deck)) << arven.screen();
  EXPECT_FALSE(nec::judgedAgainst(nec::readDeck(exported)));
  const auto judged = nec::judgedAgainst(nec::readDeck(deck));
  ASSERT_TRUE(judged) << deck;
  EXPECT_EQ(judged->z0, 50);
  EXPECT_EQ(judged->f1, 14);
  EXPECT_EQ(judged->fh, 18);
  EXPECT_EQ(judged->maxSwr, 2);
  EXPECT_FALSE(judged->minFrontToBack);
}

// The plot of start and result, drawn through PLplot into the writer: an SVG that renders, and a
// PDF on the system's paper, landscape.
TEST(OptimizeEngine, PlotsAreWrittenInEachFormat) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  InTempDir dir("optimize-plots");
  OptimizeRun run = runOptimize(dir.path(), cheapProblem("SVG", {"--plot", "beam.svg"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = readFile("beam.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_EQ(std::system("rsvg-convert beam.svg -o beam.png"), 0);
  run = runProgram(optimizeProgram(), dir.path(), cheapProblem("PDF", {"--plot", "beam.pdf"}),
                   "PAPERSIZE=letter");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile("beam.pdf").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(std::system("pdfinfo beam.pdf | grep -q 'Page size: *792 x 612 pts'"), 0);
}

TEST(OptimizeEngine, LimitsNoDesignMeetsEndWithStatusOneAndTheTrueShortfall) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  InTempDir dir("optimize-infeasible");
  const OptimizeRun run = runOptimize(dir.path(), cheapProblem("BEAM", {"--max-swr", "1.05"}));
  ASSERT_EQ(run.status, 1) << run.err;
  // The best design found is written, and the message names its worst SWR as nec2c finds it:
  // the judge's worst, to its accuracy, against a plain sweep of the written deck (its worst
  // frequency may lie between the sweep's points, no farther than one step from the sweep's).
  const std::vector<PlainFigures> rows = plainRun("BEAM.NEC", 50);
  ASSERT_GE(rows.size(), 2u);
  const auto worst = *std::max_element(rows.begin(), rows.end(),
                                       [](const auto& a, const auto& b) { return a.swr < b.swr; });
  const std::size_t at = run.err.find("SWR reaches ");
  ASSERT_NE(at, std::string::npos) << run.err;
  double swr = 0, mhz = 0, above = 0;
  ASSERT_EQ(std::sscanf(run.err.c_str() + at,
                        "SWR reaches %lf at %lf MHz: %lf above --max-swr 1.05", &swr, &mhz, &above),
            3)
      << run.err;
  EXPECT_NEAR(swr, worst.swr, 0.005 + 0.005) << run.err;  // the accuracy and the printed digits
  EXPECT_NEAR(mhz, worst.mhz, rows[1].mhz - rows[0].mhz + 1e-9) << run.err;
  EXPECT_NEAR(above, swr - 1.05, 0.006) << run.err;
  EXPECT_NE(run.err.find("no design found meets the limits"), std::string::npos) << run.err;
}

// A written design file and deck are whole: the file reads back in the long form, the deck ends
// with its EN card and nec2c solves it.
void expectWholeDesign(const std::string& name) {
  std::string why;
  EXPECT_TRUE(parseDesignFile(readFile(name + ".LPD"), true, why)) << why;
  const std::string deck = readFile(name + ".NEC");
  EXPECT_TRUE(deck.size() > 4 && deck.substr(deck.size() - 4) == "EN\r\n") << deck;
  EXPECT_FALSE(plainRun(name + ".NEC", 50).empty());
}

TEST(OptimizeEngine, TimeLimitEndsTheSearchWithTheBestSoFarWritten) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  InTempDir dir("optimize-time-limit");
  const auto started = std::chrono::steady_clock::now();
  const OptimizeRun run = runOptimize(
      dir.path(), cheapProblem("BEAM", {"--evaluations", "100000", "--time-limit", "2"}));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_TRUE(run.status == 0 || run.status == 1) << run.err;
  EXPECT_NE(run.out.find("the time limit ended the search"), std::string::npos) << run.out;
  EXPECT_LT(seconds, 100);  // two seconds of search and two verification sweeps, not 100000
  expectWholeDesign("BEAM");
}

// Reads the terminal's side of a program until `seen` holds of what it printed or the program
// closes its side; returns all it printed.
std::string readTerminalUntil(int terminal, const std::function<bool(const std::string&)>& seen) {
  std::string text;
  char buf[4096];
  while (!seen(text)) {
    const ssize_t n = ::read(terminal, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO: the program's side is closed
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

// The interrupt comes once the progress line (standard error on a terminal) counts some judged
// candidates beyond ARVEN's own design: the search is under way, far from its budget.
TEST(OptimizeEngine, InterruptWritesTheBestSoFarWholeAndEndsByTheSignal) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  InTempDir dir("optimize-interrupt");
  const std::vector<std::string> args = cheapProblem("BEAM", {"--evaluations", "100000"});
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<char*> argv;
    std::string program = optimizeProgram();
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // "\r5/100000 evaluations, best ...": the count of the latest line.
  const auto judged = [](const std::string& text) {
    const std::size_t end = text.rfind("/100000 evaluations, best ");
    if (end == std::string::npos) return 0;
    const std::size_t start = text.rfind('\r', end);
    return start == std::string::npos ? 0 : std::atoi(text.c_str() + start + 1);
  };
  const std::string before =
      readTerminalUntil(terminal, [&](const std::string& text) { return judged(text) >= 5; });
  ASSERT_GE(judged(before), 5) << before;
  ASSERT_EQ(kill(child, SIGINT), 0);
  const std::string after = readTerminalUntil(terminal, [](const std::string&) { return false; });
  ::close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << after;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_NE(after.find("arven-optimize: stopped by Interrupt after "), std::string::npos) << after;
  EXPECT_NE(after.find("wrote the best design so far"), std::string::npos) << after;
  // The two design files, nothing half-written beside them.
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"BEAM.LPD", "BEAM.NEC"}));
  expectWholeDesign("BEAM");
}

}  // namespace
}  // namespace arven::test
