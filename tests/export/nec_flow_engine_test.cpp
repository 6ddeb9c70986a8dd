// The NEC export flow: its questions, keys and checks. Every deck these tests write goes through
// nec2c as well, so the suite carries "Engine" in its name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "console/fields.hpp"
#include "export/export_fixtures.hpp"
#include "export/export_flows.hpp"
#include "export/nec_deck.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

Design sixElements() { return lpdaDesign(14, 30, 6, 0.15f, 1, 100); }

// The deck the flow wrote is the builder's text for the answers, and it beams forward in nec2c.
void expectDeck(const std::string& path, const Design& d, const NecAnswers& a,
                const std::string& what) {
  ASSERT_TRUE(std::filesystem::exists(path)) << what;
  EXPECT_EQ(readFile(path), necDeck(d, a)) << what;
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const std::size_t frequencies = static_cast<std::size_t>(a.count);
  expectForwardBeam(runNec(path), frequencies, what);
}

TEST(NecEngineFlow, AsksInOrderAndWritesTheDeck) {
  InTempDir dir("nec-flow");
  TestConsole tc;
  Session session(tc.con);
  session.design = sixElements();
  NecScript s;
  s.shortDistance = "100";
  s.vertical = true;
  s.ground = true, s.height = "50", s.dielectric = "13", s.conductivity = "0.005", s.theta = "75";
  s.start = "14", s.step = "8", s.count = "3";
  typeNec(tc, "deck", s);
  exportNec(session.con, session.design);
  EXPECT_EQ(tc.keys.remaining(), 0u);
  expectInOrder(tc.screen(), {
                                 "Saving Design as NEC input file (spaces separating data)\n\n",
                                 "Enter NEC file name ( with no extension ):    deck\n\n",
                                 "Enter short description (Comment Line 1):  Test LPDA\n",
                                 "Enter name and date (CE):  Tester 2024\n",
                                 "Add rear termination to antenna? (Y/N)\n",
                                 "Enter distance between short and rear element (inches):100\n",
                                 "Change polarization to Vertical? (Y/N)\n",
                                 "Place antenna above ground? (Y/N)\n",
                                 "Enter antenna height above ground in feet:  50\n",
                                 "Enter ground relative dielectric constant: (ave.=13) 13\n",
                                 "Enter ground conductivity: (ave.=0.005) 0.005\n",
                                 "Enter angle from zenith for phi (azimuth) pattern: 75\n",
                                 "Enter Start Freq. (MHz) for NEC model:  14\n",
                                 "Enter Freq. Increment (MHz):  8\n",
                                 "Recommended number of frequencies for full range is   3\n",
                                 "Enter Number of Frequencies: 3\n\n",
                                 "PRESS ENTER TO CONTINUE:",
                             });
  expectDeck("deck.NEC", session.design, necAnswers(s), "all options");
}

// Keys other than Y, y, N and n at the three questions are taken and ignored, without echo.
TEST(NecEngineFlow, OtherKeysAtTheQuestionsAreIgnored) {
  InTempDir dir("nec-keys");
  TestConsole tc;
  Session session(tc.con);
  session.design = sixElements();
  auto noise = [&] {
    for (const std::string& k : {std::string("x"), std::string("1"), keys::kEnter, keys::kUp,
                                 keys::kEscape, keys::function(1), keys::kClose, std::string(" ")})
      tc.key(k);
  };
  tc.line("deck").line("d").line("me");
  noise();
  tc.key("n");
  noise();
  tc.key("N");
  noise();
  tc.key("n");
  tc.line("14").line("8").line("3").line("");
  exportNec(session.con, session.design);
  EXPECT_EQ(tc.keys.remaining(), 0u);
  expectInOrder(tc.screen(),
                {"Add rear termination to antenna? (Y/N)\nChange polarization to Vertical? (Y/N)\n"
                 "Place antenna above ground? (Y/N)\nEnter Start Freq."});
  NecAnswers a;
  a.description = "d", a.nameDate = "me", a.startMHz = 14, a.stepMHz = 8, a.count = 3;
  expectDeck("deck.NEC", session.design, a, "keys ignored");
}

// Below 0.5 inch and above a quarter of L(1) the distance is asked again; both limits themselves
// are accepted.
TEST(NecEngineFlow, ShortDistanceRetries) {
  const Design d = sixElements();
  char quarter[32];
  std::snprintf(quarter, sizeof quarter, "%.9g",
                double(d.L[1]) / 4);  // reads back as the exact float
  ASSERT_EQ(numberFieldValue(quarter), d.L[1] / 4);
  char beyond[32];
  std::snprintf(beyond, sizeof beyond, "%.9g", double(std::nextafter(d.L[1] / 4, 1e9f)));
  for (const std::string& accepted :
       {std::string("0.5"), std::string(quarter), std::string("90")}) {
    SCOPED_TRACE("accepted " + accepted);
    InTempDir dir("nec-short");
    TestConsole tc;
    Session session(tc.con);
    session.design = d;
    tc.line("deck").line("d").line("me").key("y");
    tc.line("0.4").line(beyond).line("-1").line(accepted);
    tc.key("n").key("n").line("14").line("8").line("3").line("");
    exportNec(session.con, session.design);
    EXPECT_EQ(tc.keys.remaining(), 0u);
    const char* tooShort = "Short distance must be positive and greater than 0.5 inch.";
    const char* tooLong = "Short should be less than one-eigth wavelength at F(1).";
    expectInOrder(tc.screen(),
                  {"(inches):0.4\n", tooShort, std::string("(inches):") + beyond + "\n", tooLong,
                   "(inches):-1\n", tooShort, "(inches):" + accepted + "\n",
                   "Change polarization to Vertical? (Y/N)"});
    NecAnswers a;
    a.description = "d", a.nameDate = "me", a.startMHz = 14, a.stepMHz = 8, a.count = 3;
    a.shortDistance = numberFieldValue(accepted);
    expectDeck("deck.NEC", session.design, a, "short at " + accepted);
  }
}

// The ground answer of each run alone decides the ground cards; a comma ends a typed text; an
// increment of 0 gives no finite recommendation but the deck is still written.
TEST(NecEngineFlow, EachRunStandsAlone) {
  InTempDir dir("nec-runs");
  TestConsole tc;
  Session session(tc.con);
  session.design = sixElements();
  NecScript ground;
  ground.ground = true, ground.height = "40", ground.dielectric = "5",
  ground.conductivity = "0.001", ground.theta = "70";
  ground.start = "14", ground.step = "8", ground.count = "3";
  typeNec(tc, "first", ground);
  NecScript free;
  free.description = "Free, in space";
  free.start = "22", free.step = "0", free.count = "3";
  typeNec(tc, "second", free);
  exportNec(session.con, session.design);
  exportNec(session.con, session.design);
  EXPECT_EQ(tc.keys.remaining(), 0u);
  expectDeck("first.NEC", session.design, necAnswers(ground), "above ground");
  NecAnswers a = necAnswers(free);
  a.description = "Free";
  expectDeck("second.NEC", session.design, a, "free space after ground");
  const auto lines = crlfLines(readFile("second.NEC"));
  EXPECT_EQ(lines[1], "CM  Free");
  EXPECT_EQ(linesStarting(lines, "GE").at(0), "GE 0 0 0. ");
  EXPECT_TRUE(linesStarting(lines, "GN").empty());
  EXPECT_NE(tc.screen().find("Recommended number of frequencies for full range is "),
            std::string::npos);
}

// A recall after a calculation keeps the design ready to save, so its element table must be the
// recalled design's: "calculate 6 elements, recall 12, export" writes the deck of "recall 12,
// calculate, export", and nec2c takes it.
TEST(NecEngineFlow, RecallAfterACalculationExportsTheRecalledDesign) {
  InTempDir dir("nec-recall");
  const auto design = [](const char* elements) {
    return std::string("key d\nline 14\nline 30\nline 1.5\nline n\nline n\nline ") + elements +
           "\nline 1000\nenter\n"
           // the calculation: two pauses, the input impedance, no feeder geometry, the pause
           "key c\nenter\nenter\nline 50\nkey n\nenter\n";
  };
  const auto exportDeck = [](const char* name) {
    return std::string("key s\nkey n\nline ") + name +
           "\nline Test LPDA\nline Tester\nkey n\nkey n\nkey n\nline 14\nline 8\nline 3\nenter\n";
  };
  constexpr const char* kRecallBig = "key r\nkey d\nline BIG\nenter\nkey n\n";
  ProgramRun saved;
  saved.run("key n\nkey n\n" + design("12") + "key s\nkey d\nline BIG\nenter\n");
  ASSERT_TRUE(std::filesystem::exists("BIG.LPD")) << saved.screen();
  ProgramRun calculated;
  // The recalled feeder impedance is taken again (Y).
  calculated.run(std::string("key n\nkey n\n") + kRecallBig +
                 "key c\nenter\nenter\nkey y\nkey n\nenter\n" + exportDeck("calculated"));
  ProgramRun recalled;
  recalled.run("key n\nkey n\n" + design("6") + kRecallBig + exportDeck("recalled"));
  EXPECT_EQ(recalled.session.design.N, 12.0f);
  EXPECT_TRUE(recalled.session.design.HAVE_DESIGN);
  const std::string deck = readFile("recalled.NEC");
  ASSERT_FALSE(deck.empty()) << recalled.screen();
  EXPECT_EQ(deck, readFile("calculated.NEC"));
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  expectForwardBeam(runNec("recalled.NEC"), 3, "recalled 12 elements");
}

// A recalled design the calculation would refuse (its front element too thick) is not ready to
// save: the user is sent to calculate first.
TEST(NecEngineFlow, RecallOfADesignTheCalculationRefusesAsksForACalculation) {
  InTempDir dir("nec-recall-thick");
  // DIAF 40 inches on a front element of some 170: a length/diameter ratio below 10.
  writeFile("THICK.LPD", " 14 30 0.9 0.15 600 12 96 400 1.5 40 1.5 100\r\n");
  ProgramRun p;
  p.run(
      "key n\nkey n\nkey d\nline 14\nline 30\nline 1.5\nline n\nline n\nline 11\nline 1000\nenter\n"
      "key c\nenter\nenter\nline 200\nkey n\nenter\n"
      "key r\nkey d\nline THICK\nenter\nkey n\nkey s\n");
  EXPECT_FALSE(p.session.design.HAVE_DESIGN);
  EXPECT_EQ(p.row(1), " You must calculate the design before you save it.");
}

}  // namespace
}  // namespace arven::test
