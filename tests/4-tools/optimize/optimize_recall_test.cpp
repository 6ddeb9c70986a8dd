// A candidate's design file recalled in ARVEN and exported with the optimizer's answers gives
// the deck the optimizer solved and wrote, with and without the rear termination.
#include <gtest/gtest.h>

#include "console/printf_text.hpp"
#include "export/export_fixtures.hpp"
#include "files/design_file.hpp"
#include "optimize/search.hpp"
#include "optimize/sweeps.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

TEST(OptimizeRecall, TheWrittenDeckIsTheExportOfTheRecalledDesign) {
  optimize::Problem p;
  p.f1 = 14, p.fh = 30, p.rearDiameter = 1.5f, p.maxBoom = 240, p.maxElements = 14, p.z0 = 200;
  const auto space = optimize::SearchSpace::of(p);
  ASSERT_TRUE(space);
  const optimize::ExportSweep fine = optimize::verificationSweep(p.f1, p.fh);
  optimize::SearchSettings s;
  s.deckDescription = "Optimized by arven-optimize";
  s.stepMHz = fine.step, s.count = fine.count;
  // No termination; a short near its shortest and near its longest distance.
  for (const optimize::Point& x :
       {optimize::Point{0.3, 0.7, 0.4, 0}, optimize::Point{0.8, 0.2, 0.9, 0.26},
        optimize::Point{0.5, 0.5, 0.5, 1}}) {
    const optimize::CandidateDesign d = optimize::designOf(p, space->candidate(x));
    const std::string deck = optimize::candidateDeck(d, s);
    InTempDir dir("optimize-recall-export");
    writeFile("BEAM.LPD", designFileText(d.design, true));
    std::string keys =
        "key n\nkey n\nkey r\nkey d\nline BEAM\nenter\nkey n\n"
        "key c\nenter\nenter\nkey y\nkey n\nenter\n"
        "key s\nkey n\nline ARVEN\nline Optimized by arven-optimize\nline arven-optimize\n";
    std::string shortDistance;
    for (const std::string& line : crlfLines(deck))
      if (line.rfind("GW 100 ", 0) == 0) shortDistance = fields(line)[3].substr(1);
    EXPECT_EQ(shortDistance.empty(), !d.candidate.shortDistance.has_value());
    keys += shortDistance.empty() ? "key n\n" : "key y\nline " + shortDistance + "\n";
    for (const std::string& line : crlfLines(deck))
      if (line.rfind("FR ", 0) == 0) {
        const auto f = fields(line);
        keys += "key n\nkey n\nline " + f[5] + "\nline " + f[6] + "\nline " + f[2] + "\nenter\n";
        break;
      }
    ProgramRun arven;
    arven.run(keys);
    // The same deck but for SIGMA on the comment card: the export rounds it to two decimals, the
    // optimizer keeps the digits the design holds.
    std::string rounded = deck;
    const std::size_t at = rounded.find(" SIGMA = ") + 9;
    const std::size_t end = rounded.find(' ', at);
    rounded.replace(at, end - at, printfText("%.2f", std::stod(rounded.substr(at, end - at))));
    EXPECT_EQ(readFile("ARVEN.NEC"), rounded) << arven.screen();
  }
}

}  // namespace
}  // namespace arven::test
