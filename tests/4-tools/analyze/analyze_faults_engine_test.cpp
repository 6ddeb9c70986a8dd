// Decks with one fault each, run as a user runs them through the real engine: every figure
// printed is finite and worked from field the engine computed, or the run fails and says why.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "analyze/analyze_support.hpp"
#include "export/export_fixtures.hpp"
#include "export/nec_engine.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

std::string smallDeck() { return smallLpdaDeck(); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Over a ground: raised 10 m, the deck's own cut (zenith angle 90: the horizon) kept.
std::string overGround(const std::string& gn) {
  return replaced(replaced(smallDeck(), "GE 0\n", "GM 0 0 0 0 0 0 0 10\nGE 1\n"), "FR 0 3",
                  gn + "\nFR 0 3");
}

struct FaultCase {
  const char* name;
  std::string deck;
  std::vector<std::string> options;
  int status;
  const char* says;
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

std::vector<FaultCase> faultCases() {
  const std::string deck = smallDeck();
  return {
      // Answers that are not numbers: the frequency fails, with the card that caused it.
      {"LineOfZeroImpedance",
       replaced(deck, "TL 2 3 3 3 -50", "TL 2 3 3 3 0"),
       {},
       4,
       "nec2c's input impedance is not a number: its TL card gives no characteristic impedance: "
       "TL 2 3 3 3 0"},
      {"LineCardCutShort",
       replaced(deck, "TL 4 3 5 3 -50 0 0 0 0.02 0", "TL 4 3 5 3 -"),
       {},
       4,
       "its TL card gives no characteristic impedance: TL 4 3 5 3 -"},
      {"GroundWithoutConstants",
       overGround("GN"),
       {"--elevation", "20"},
       4,
       "its GN card gives no ground constants (dielectric constant and conductivity): GN"},
      {"SommerfeldGroundWithoutConstants",
       overGround("GN 2"),
       {"--elevation", "20"},
       4,
       "its GN card gives no ground constants"},
      {"UnknownGroundType",
       overGround("GN 3"),
       {"--elevation", "20"},
       4,
       "its GN card asks for a ground type nec2c does not have (-1, 0, 1 or 2): GN 3"},
      // The engine's "no field" filler, or its rounding noise, never taken as a gain.
      {"CutAtTheHorizonOverPerfectGround",
       overGround("GN 1"),
       {},
       4,
       "no field at the cut's elevation over this ground: choose --elevation above 0"},
      {"CutAtTheHorizonOverSommerfeldGround",
       overGround("GN 2 0 0 0 13 0.005"),
       {"--elevation", "0"},
       4,
       "no field at the cut's elevation over this ground: choose --elevation above 0"},
      {"FrontAlongTheDipoles",
       deck,
       {"--front-azimuth", "90"},
       4,
       "no field toward the front (90 deg) in the azimuth cut"},
      // A deck is read whole or refused, with the true reason.
      {"CutShortWithoutItsEnCard",
       deck.substr(0, deck.find("TL 3")),
       {},
       2,
       "FAULT.NEC cannot be analysed: it ends at line 11 without an EN card: the file may be cut "
       "short"},
      {"CutShortInsideACard",
       deck.substr(0, deck.find("TL 3") + 7),
       {},
       2,
       "it ends at line 12 without an EN card: the file may be cut short"},
      {"SymbolCards",
       replaced(deck, "GE 0\n", "SY h=1.0\nGE 0\n"),
       {},
       2,
       "it defines symbols with SY cards, which nec2c does not read"},
      {"BinaryFile",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       {},
       2,
       "it holds bytes that are not text (at byte 1), so it is not a NEC card deck"},
      {"EmptyFile", "", {}, 2, "it is empty: there is no card deck in it"},
      {"KeepGoingWithNothingSound",
       deck,
       {"--front-azimuth", "90", "--keep-going"},
       4,
       "no sound figures at 3 of 3 frequencies:\n  46 to 50 MHz (3 frequencies): no field"},
  };
}

class AnalyzeEngineFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AnalyzeEngineFaults, FailsWithTheReasonAndWritesNothing) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const FaultCase& c = GetParam();
  const TempDir dir("analyze-fault");
  writeFile(dir / "FAULT.NEC", c.deck);
  std::vector<std::string> args = {"FAULT.NEC", "--csv", "out.csv"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const CommandRun run = runAnalyze(dir.path(), args);
  EXPECT_EQ(run.status, c.status) << run.err << run.out;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  EXPECT_EQ(run.err.rfind("arven-analyze: ", 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(dir / "out.csv"));
}

// What the engine reads, the analysis reads: card names in small letters, a UTF-8 byte-order
// mark before the first card (the engine itself stops at one; the analysis leaves it out).
TEST(AnalyzeEngineFaults, SmallLettersAndAByteOrderMarkGiveTheSameTable) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-case");
  std::string lower = smallDeck();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  writeFile(dir / "PLAIN.NEC", smallDeck());
  writeFile(dir / "LOWER.NEC", "\xEF\xBB\xBF" + lower);
  const CommandRun plain = runAnalyze(dir.path(), {"PLAIN.NEC"});
  const CommandRun other = runAnalyze(dir.path(), {"LOWER.NEC"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(other.status, 0) << other.err;
  auto body = [](const std::string& table) { return table.substr(table.find('\n')); };
  EXPECT_EQ(body(other.out), body(plain.out));
  EXPECT_NE(plain.out.find("\n  50.000 "), std::string::npos) << plain.out;
}

// A step that does not divide the band is made one that does, so the sweep ends at the band's
// top and never runs past it; the table says so.
TEST(AnalyzeEngineFaults, StepKeepsTheBand) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-step");
  writeFile(dir / "WIDE.NEC", replaced(smallDeck(), "FR 0 3 0 0 46 2", "FR 0 3 0 0 35 10"));
  const struct {
    const char* step;
    std::vector<std::string> frequencies;  // first, second, last
    std::size_t count;
    const char* note;  // empty: none
  } cases[] = {
      {"0.9", {"35", "35.86956522", "55"}, 24, "step 0.9 MHz \u2192 0.8696 MHz to end at 55 MHz\n"},
      {"30", {"35", "55", "55"}, 2, "step 30 MHz \u2192 20 MHz to end at 55 MHz\n"},
      {"5", {"35", "40", "55"}, 5, ""},
  };
  for (const auto& c : cases) {
    const CommandRun run =
        runAnalyze(dir.path(), {"WIDE.NEC", "--step", c.step, "--csv", "out.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto csv = csvRows(readFile(dir / "out.csv"));
    ASSERT_EQ(csv.size(), c.count + 1) << c.step;
    EXPECT_EQ(csv[1][0], c.frequencies[0]);
    EXPECT_EQ(csv[2][0], c.frequencies[1]);
    EXPECT_EQ(csv.back()[0], c.frequencies[2]);
    const std::size_t note = run.out.find("step ");
    if (*c.note) {
      EXPECT_NE(run.out.find(std::string("\n") + c.note + "\n"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(note, std::string::npos) << run.out;
    }
  }
}

// The front from the dipoles themselves: fed from behind through a line, or on twin booms, the
// array fires toward its short dipoles and its gain there is its largest.
TEST(AnalyzeEngineFaults, FrontOfDecksFedOtherwise) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-front");
  writeFile(dir / "PLAIN.NEC", smallLpdaDeck());
  writeFile(dir / "BEHIND.NEC", smallLpdaFedFromBehind());
  writeFile(dir / "TWIN.NEC", smallTwinBoomLpda());
  const CommandRun plain = runAnalyze(dir.path(), {"PLAIN.NEC", "--csv", "plain.csv"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto plainRows = csvRows(readFile(dir / "plain.csv"));
  for (const char* name : {"BEHIND", "TWIN"}) {
    const CommandRun run = runAnalyze(dir.path(), {std::string(name) + ".NEC", "--csv", "out.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("front at 0 deg"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("backward"), std::string::npos) << run.out;
    const auto rows = csvRows(readFile(dir / "out.csv"));
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][4], rows[i][6]) << name << " " << rows[i][0];  // front gain = largest
      EXPECT_EQ(rows[i][11], "forward");
      // Fed through a lossless line the same currents flow on the dipoles: the same beam.
      if (std::string(name) == "BEHIND") {
        EXPECT_NEAR(std::stod(rows[i][4]), std::stod(plainRows[i][4]), 0.02);
      }
    }
  }
}

// The engine answering "not a number" at one frequency of three: nec2c itself, its output's
// first input impedance then overwritten as nec2c prints one it cannot compute.
TEST(AnalyzeEngineFaults, KeepGoingPrintsTheSoundRowsAndNamesTheOther) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const TempDir dir("analyze-keep-going");
  const std::string bin = dir / "bin";
  fs::create_directory(bin);
  writeFile(bin + "/nec2c",
            "#!/bin/sh\n/usr/bin/nec2c \"$@\" || exit $?\n"
            "/usr/bin/awk '/ANTENNA INPUT PARAMETERS/ { n++; if (n == 1) k = 4 }\n"
            "  k > 0 && --k == 0 { $0 = \"    1     3  1.0000E+00  0.0000E+00\" "
            "sprintf(\"%12s\", \"-NAN\") sprintf(\"%12s\", \"-NAN\") sprintf(\"%12s\", \"-NAN\") "
            "sprintf(\"%12s\", \"-NAN\") }\n"
            "  { print }' \"$4\" >\"$4.t\" && /bin/mv \"$4.t\" \"$4\"\n");
  fs::permissions(bin + "/nec2c", fs::perms::owner_all);
  writeFile(dir / "A.NEC", smallLpdaDeck());

  const CommandRun failed =
      runAnalyze(dir.path(), {"A.NEC", "--parts", "1", "--csv", "out.csv"}, bin);
  EXPECT_EQ(failed.status, 4) << failed.err;
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(failed.err.find("no sound figures at 1 of 3 frequencies:\n  46 MHz: nec2c's input "
                            "impedance is not a number\n--keep-going prints the others"),
            std::string::npos)
      << failed.err;
  EXPECT_FALSE(fs::exists(dir / "out.csv"));

  const CommandRun kept =
      runAnalyze(dir.path(), {"A.NEC", "--parts", "1", "--keep-going", "--csv", "out.csv"}, bin);
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(
      kept.out.find("\n  46.000  no figures: nec2c's input impedance is not a number\n  48.000 "),
      std::string::npos)
      << kept.out;
  EXPECT_NE(kept.out.find("Band 48.000-50.000 MHz"), std::string::npos) << kept.out;
  EXPECT_NE(kept.err.find("no sound figures at 1 of 3 frequencies"), std::string::npos) << kept.err;
  const auto csv = csvRows(readFile(dir / "out.csv"));
  ASSERT_EQ(csv.size(), 4u);
  EXPECT_EQ(csv[0].back(), "status");
  EXPECT_EQ(csv[1][0], "46");
  EXPECT_EQ(csv[1][1], "");
  EXPECT_EQ(csv[1].back(), "\"nec2c's input impedance is not a number\"");
  EXPECT_EQ(csv[2].back(), "ok");
  EXPECT_EQ(csv[3].back(), "ok");
}

INSTANTIATE_TEST_SUITE_P(Decks, AnalyzeEngineFaults, ::testing::ValuesIn(faultCases()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace arven::test
