// The sheet of a NEC deck: the array as the engine places its wires, so the sheet of a verified
// deck is the antenna that was verified.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "export/nec_deck.hpp"
#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

// ARVEN's export of a design, as the program and arven-optimize write it.
std::string exported(const Design& d, std::optional<float> shortDistance) {
  NecAnswers a;
  a.description = "sheet test";
  a.nameDate = "arven";
  a.shortDistance = shortDistance;
  a.startMHz = d.F1, a.stepMHz = d.FH - d.F1, a.count = 2;
  return necDeck(d, a);
}

std::string line(const std::string& text, const std::string& start) {
  const std::size_t at = text.find(start);
  return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

TEST(SheetDeck, AnExportedDeckGivesTheDesignsCutListFeederAndTermination) {
  for (const SavedDesign& s : savedDesigns()) {
    const Design& d = s.design;
    const bool metric = d.METRIC;
    const std::string unit = metric ? "--metric" : "--inch";
    const std::string od = metric ? "25" : "1";
    for (const bool terminated : {false, true}) {
      SCOPED_TRACE(std::string(s.entered.name) + (terminated ? " terminated" : " open"));
      TempDir dir("sheet-deck");
      const float sd = std::round(float(d.L[1]) / 5 * 100) / 100;  // within an eighth wave
      writeFile(dir / "BEAM.NEC",
                exported(d, terminated ? std::optional<float>(sd) : std::nullopt));
      // The design with the same termination given.
      const std::string shortArg =
          terminated ? (metric ? std::to_string(double(sd) * 25.4) : std::to_string(sd)) : "none";
      const SheetRun fromDesign = runSheet(
          dir.path(), {s.path, "--csv", "design.csv", "--boom-od", od, unit, "--short", shortArg});
      const SheetRun fromDeck =
          runSheet(dir.path(), {"BEAM.NEC", "--csv", "deck.csv", "--boom-od", od, unit});
      ASSERT_EQ(fromDesign.status, 0) << fromDesign.err;
      ASSERT_EQ(fromDeck.status, 0) << fromDeck.err;
      const auto want = csvRows(readFile(dir / "design.csv"));
      const auto got = csvRows(readFile(dir / "deck.csv"));
      ASSERT_EQ(got.size(), want.size());
      EXPECT_EQ(got.at(0), want.at(0));
      // The deck holds lengths to 0.001 in and radii to 0.001 in.
      const double tolerance = metric ? 0.15 : 0.0015;
      for (std::size_t r = 1; r < want.size(); ++r) {
        SCOPED_TRACE(r);
        for (std::size_t c = 0; c < want[r].size(); ++c) {
          if (want[r][c].empty() || c == 0 || c >= 7) {
            EXPECT_EQ(got[r][c], want[r][c]) << c;
            continue;
          }
          const double slack = c == 6 ? 2.5 * tolerance : tolerance;
          EXPECT_NEAR(std::stod(got[r][c]), std::stod(want[r][c]), slack) << c;
        }
      }
      for (const char* same : {"Feeder ", "Balun: ", "Boom to boom: ", "Feed point: "})
        EXPECT_EQ(line(fromDeck.out, same), line(fromDesign.out, same)) << same;
      if (terminated) {
        EXPECT_NEAR(numberAfter(fromDeck.out, "booms run on "),
                    numberAfter(fromDesign.out, "booms run on "), tolerance);
        EXPECT_NE(fromDeck.out.find("Termination (as the deck has it)"), std::string::npos)
            << fromDeck.out;
      } else {
        EXPECT_NE(fromDeck.out.find("Termination: none in the deck"), std::string::npos)
            << fromDeck.out;
      }
      // The band and TAU from ARVEN's comments; no estimate the deck does not hold.
      EXPECT_NE(fromDeck.out.find("TAU "), std::string::npos);
      EXPECT_EQ(fromDeck.out.find("Estimate"), std::string::npos);
    }
  }
}

// A four-element array with a shorted stub, in metres and one wire per element.
constexpr const char* kPlainDeck =
    "CM plain wires\nCE\n"
    "GW 1 21 0 -5 0 0 5 0 0.0127\n"
    "GW 2 19 0.8 -4.5 0 0.8 4.5 0 0.0114\n"
    "GW 3 17 1.52 -4.05 0 1.52 4.05 0 0.0103\n"
    "GW 4 15 2.168 -3.645 0 2.168 3.645 0 0.0093\n"
    "GW 9 3 -1.5 -0.25 0 -1.5 0.25 0 0.0127\n"
    "GE 0\n"
    "EX 0 4 8 0 1 0\n"
    "TL 1 11 2 10 -100 0 0 0 0 0\n"
    "TL 2 10 3 9 -100 0 0 0 0 0\n"
    "TL 3 9 4 8 -100 0 0 0 0 0\n"
    "TL 9 2 1 11 100 0 1000 0 0 0\n"
    "FR 0 1 0 0 14 0\n"
    "EN\n";

// The same array as another program writes it: millimetres scaled by GS, each element a centre
// piece and two arms, the left arms GM copies of the right ones, the whole turned and raised.
constexpr const char* kOtherStyleDeck =
    "CM centre pieces, arms copied by GM, millimetres\nCE\n"
    "GW 1 1 0 -100 0 0 100 0 12.7\n"
    "GW 2 1 800 -100 0 800 100 0 11.4\n"
    "GW 3 1 1520 -100 0 1520 100 0 10.3\n"
    "GW 4 1 2168 -100 0 2168 100 0 9.3\n"
    "GW 9 3 -1500 -250 0 -1500 250 0 12.7\n"
    "GW 11 9 0 100 0 0 5000 0 12.7\n"
    "GW 12 9 800 100 0 800 4500 0 11.4\n"
    "GW 13 9 1520 100 0 1520 4050 0 10.3\n"
    "GW 14 9 2168 100 0 2168 3645 0 9.3\n"
    "GM 10 1 180 0 0 0 0 0 11\n"
    "GM 0 0 0 0 90 0 0 10000 0\n"
    "GS 0 0 0.001\n"
    "GE 0\n"
    "EX 0 4 1 0 1 0\n"
    "TL 1 1 2 1 -100 0 0 0 0 0\n"
    "TL 2 1 3 1 -100 0 0 0 0 0\n"
    "TL 3 1 4 1 -100 0 0 0 0 0\n"
    "TL 9 2 1 1 100 0 1000 0 0 0\n"
    "FR 0 1 0 0 14 0\n"
    "EN\n";

TEST(SheetDeck, AnotherProgramsStyleGivesTheSameCutListAsPlainWires) {
  TempDir dir("sheet-deck-style");
  writeFile(dir / "plain.nec", kPlainDeck);
  writeFile(dir / "other.nec", kOtherStyleDeck);
  const SheetRun plain = runSheet(dir.path(), {"plain.nec", "--csv", "plain.csv"});
  const SheetRun other = runSheet(dir.path(), {"other.nec", "--csv", "other.csv"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(readFile(dir / "other.csv"), readFile(dir / "plain.csv"));
  const auto rows = csvRows(readFile(dir / "plain.csv"));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1][1], "393.701");  // 10 m
  EXPECT_EQ(rows[4][4], "85.354");   // 2.168 m
  EXPECT_EQ(rows[1][6], "1.000");    // 25.4 mm
  for (const SheetRun* run : {&plain, &other}) {
    EXPECT_NE(run->out.find("Feeder 100 ohms (ZCHAR), input impedance not given in the deck"),
              std::string::npos)
        << run->out;
    EXPECT_NE(run->out.find("booms run on 59.055 in"), std::string::npos) << run->out;  // 1.5 m
  }
  // Without the stub: the same elements, no termination.
  const SheetRun none = runSheet(dir.path(), {"other.nec", "--short", "none"});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_NE(none.out.find("Termination: none (left out)"), std::string::npos) << none.out;
}

// A deck is read whole or refused, by the reader and with the words of arven-analyze: a deck cut
// short anywhere before its EN card (`head -n 21 HF.NEC > cut.NEC`) is another antenna, not a
// smaller one, and a card the engine does not read makes no sheet either.
TEST(SheetDeck, ADeckCutShortOrOneTheEngineCannotReadIsRefused) {
  TempDir dir("sheet-deck-cut");
  const std::string deck = exported(savedDesigns().front().design, std::nullopt);
  std::vector<std::pair<std::string, std::string>> cases;  // deck, a word of the reason
  for (std::size_t end = deck.find('\n'); end + 1 < deck.size(); end = deck.find('\n', end + 1))
    if (deck.compare(end + 1, 2, "EN") != 0)
      cases.push_back({deck.substr(0, end + 1), "ends at line"});
    else
      break;
  ASSERT_GT(cases.size(), 20u);
  std::string noSweep = kPlainDeck;
  noSweep.erase(noSweep.find("FR "),
                noSweep.find('\n', noSweep.find("FR ")) + 1 - noSweep.find("FR "));
  cases.push_back({noSweep, "(FR) card"});
  std::string symbols = kPlainDeck;
  symbols.insert(symbols.find('\n') + 1, "SY H=2\n");
  cases.push_back({symbols, "SY"});
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text.substr(text.size() > 60 ? text.size() - 60 : 0));
    writeFile(dir / "cut.NEC", text);
    const SheetRun run = runSheet(dir.path(), {"cut.NEC", "--csv", "cut.csv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("arven-sheet: cut.NEC cannot be drawn: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "cut.csv"));
  }
  // The whole deck makes its sheet.
  writeFile(dir / "whole.NEC", deck);
  EXPECT_EQ(runSheet(dir.path(), {"whole.NEC"}).status, 0);
}

}  // namespace
}  // namespace arven::test
