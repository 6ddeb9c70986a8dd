// Reading ARVEN's NEC decks and writing the shorter decks each engine process solves.
#include "analyze/deck_cards.hpp"

#include <gtest/gtest.h>

#include "export/export_fixtures.hpp"
#include "export/nec_deck.hpp"

namespace arven::analyze {
namespace {

// Only the sweep and the description are set; every other answer keeps its default.
NecAnswers sweepOf(float start, float step, float count) {
  NecAnswers a;
  a.description = "deck test";
  a.startMHz = start, a.stepMHz = step, a.count = count;
  return a;
}

TEST(DeckCards, ReadsCardsAsTheEngineDoes) {
  // Three cards come out: CM, GW and EN. The line starting with a space, the # line and the empty
  // line give none. Fields split on spaces, commas and tabs alike, and the last card is read
  // without a newline.
  const auto cards =
      readDeck("CM one\r\n GW skipped\r\n# skipped\r\n\r\nGW 1 5,0 -1\t0 0 1 0 .1\r\nEN");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[1].name, "GW");
  EXPECT_EQ(cards[1].fields,
            (std::vector<std::string>{"1", "5", "0", "-1", "0", "0", "1", "0", ".1"}));
  EXPECT_DOUBLE_EQ(cards[1].number(8), 0.1);
  EXPECT_DOUBLE_EQ(cards[1].number(20), 0.0);  // missing fields read as 0
  EXPECT_EQ(cards[2].line, "EN");
}

TEST(DeckCards, ExportedDeckGivesSweepReferenceAndFront) {
  const Design d = test::handDesign();  // RIN 75; element 1 at x = 0, the front at x = 92.5
  // 33 frequencies 0.5 MHz apart from 14 MHz end at 14 + 32 × 0.5 = 30 MHz.
  const auto cards = readDeck(necDeck(d, sweepOf(14, 0.5f, 33)));
  const auto sweep = readSweep(cards);
  ASSERT_TRUE(sweep);
  EXPECT_EQ(sweep->count, 33);
  EXPECT_FALSE(sweep->multiply);
  EXPECT_DOUBLE_EQ(sweep->start, 14);
  EXPECT_DOUBLE_EQ(sweep->frequencies().back(), 30);
  EXPECT_EQ(designInputImpedance(cards), 75.0);
  EXPECT_DOUBLE_EQ(frontAzimuth(cards), 0);
  EXPECT_EQ(deckProblem(cards), "");
}

// Element 1, 20 long at x = 0, is the longer. Element 2, 16 long, sits behind it at x = -3 and
// carries the source, so the short end points toward -x, azimuth 180.
TEST(DeckCards, FrontFollowsTheShortElements) {
  // The same array turned round: the source element behind the rear one.
  const auto cards = readDeck(
      "CM\nCE\nGW 1 5 0 -10 0 0 10 0 .1\nGW 2 5 -3 -8 0 -3 8 0 .1\nGE 0\nEX 0 2 3 0 1 0\nFR 0 1 0 "
      "0 14 1\n"
      "RP 0 1 360 1510 90 0 0 1\nEN\n");
  EXPECT_DOUBLE_EQ(frontAzimuth(cards), 180);
}

// Each deck lacks one thing the analysis needs. An FR count of 2.5 or of 0 is not a whole number
// of frequencies. An RP card of 360 theta steps by one phi is not an azimuth cut.
TEST(DeckCards, DecksThatCannotBeAnalysed) {
  const struct {
    const char* deck;
    const char* problem;
  } cases[] = {
      {"CM\nCE\nGW 1 5 0 -1 0 0 1 0 .1\nEX 0 1 3 0 1 0\nRP 0 1 360 1510 90 0 0 1\nEN\n",
       "no frequency (FR) card"},
      {"CM\nCE\nEX 0 1 3 0 1 0\nFR 0 2.5 0 0 14 1\nRP 0 1 360 1510 90 0 0 1\nEN\n",
       "no whole number of frequencies"},
      {"CM\nCE\nEX 0 1 3 0 1 0\nFR 0 0 0 0 14 1\nRP 0 1 360 1510 90 0 0 1\nEN\n",
       "no whole number of frequencies"},
      {"CM\nCE\nFR 0 2 0 0 14 1\nRP 0 1 360 1510 90 0 0 1\nEN\n", "no source (EX) card"},
      {"CM\nCE\nEX 0 1 3 0 1 0\nFR 0 2 0 0 14 1\nEN\n", "no radiation pattern (RP) card"},
      {"CM\nCE\nEX 0 1 3 0 1 0\nFR 0 2 0 0 14 1\nRP 0 360 1 1510 -90 0 1 1\nEN\n",
       "not an azimuth pattern"},
  };
  for (const auto& c : cases)
    EXPECT_NE(deckProblem(readDeck(c.deck)).find(c.problem), std::string::npos) << c.deck;
}

TEST(DeckCards, PartDecksSolveEachFrequencyOnceForTheAzimuthPattern) {
  NecAnswers a = sweepOf(14, 8, 3);
  a.shortDistance = 30.0f;
  a.ground = NecGround{60, 13, 0.005f, 75};
  const std::string deck = necDeck(test::handDesign(), a);
  const auto cards = readDeck(deck);
  // The whole sweep is 14, 22 and 30 MHz. The part starting at index 1 with two frequencies begins
  // at 22 MHz with the same 8 MHz step.
  const std::string part = partDeck(cards, *readSweep(cards), 1, 2);
  const auto partCards = readDeck(part);
  std::vector<std::string> names;
  for (const auto& c : partCards) names.push_back(c.name);
  // Structure and program cards as the deck has them, then one FR and the azimuth RP.
  const std::vector<std::string> expected = {"CM", "CM", "CM", "CM", "CM", "CE", "GW", "GW",
                                             "GW", "GW", "GW", "GM", "GS", "GE", "EX", "TL",
                                             "TL", "TL", "TL", "GN", "FR", "RP", "EN"};
  EXPECT_EQ(names, expected) << part;
  EXPECT_EQ(partCards[20].line, "FR 0 2 0 0 22 8");
  EXPECT_EQ(partCards[21].line, "RP 0 1 360 1510 75 0. 0. 1. 0. 0.");
  // Cards before index 15 are copied unchanged. From there the part is one card behind, because
  // the whole deck's card at 15 is left out of it.
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(partCards[i].line, cards[i < 15 ? i : i + 1].line);
}

TEST(DeckCards, PartsGoOnFromExactlyTheFrequencyOfTheWholeSweep) {
  // A step with no exact binary form: each part starts where the whole sweep's sum has got to.
  const auto cards = readDeck(necDeck(test::handDesign(), sweepOf(14.1f, 0.3f, 11)));
  const Sweep whole = *readSweep(cards);
  std::vector<double> joined;
  for (const auto& [first, count] : {std::pair{0, 4}, std::pair{4, 4}, std::pair{8, 3}}) {
    const auto part = readSweep(readDeck(partDeck(cards, whole, first, count)));
    ASSERT_TRUE(part);
    for (double f : part->frequencies()) joined.push_back(f);
  }
  EXPECT_EQ(joined, whole.frequencies());
}

}  // namespace
}  // namespace arven::analyze
