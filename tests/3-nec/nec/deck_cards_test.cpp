// Reading ARVEN's NEC decks and writing the shorter decks each engine process solves.
#include "nec/deck_cards.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include "export/export_fixtures.hpp"
#include "export/nec_deck.hpp"

namespace arven::analyze {
namespace {

NecAnswers sweepOf(float start, float step, float count) {
  NecAnswers a;
  a.description = "deck test";
  a.startMHz = start, a.stepMHz = step, a.count = count;
  return a;
}

TEST(DeckCards, ReadsCardsAsTheEngineDoes) {
  const auto cards =
      nec::readDeck("CM one\r\n GW skipped\r\n# skipped\r\n\r\nGW 1 5,0 -1\t0 0 1 0 .1\r\nEN");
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
  const auto cards = nec::readDeck(necDeck(d, sweepOf(14, 0.5f, 33)));
  const auto sweep = nec::readSweep(cards);
  ASSERT_TRUE(sweep);
  EXPECT_EQ(sweep->count, 33);
  EXPECT_FALSE(sweep->multiply);
  EXPECT_DOUBLE_EQ(sweep->start, 14);
  EXPECT_DOUBLE_EQ(sweep->frequencies().back(), 30);
  EXPECT_EQ(nec::designInputImpedance(cards), 75.0);
  EXPECT_DOUBLE_EQ(nec::frontAzimuth(cards), 0);
  EXPECT_EQ(nec::deckProblem(cards), "");
}

TEST(DeckCards, FrontFollowsTheShortElements) {
  // The same array turned round: the source element behind the rear one.
  const auto cards = nec::readDeck(
      "CM\nCE\nGW 1 5 0 -10 0 0 10 0 .1\nGW 2 5 -3 -8 0 -3 8 0 .1\nGE 0\nEX 0 2 3 0 1 0\nFR 0 1 0 "
      "0 14 1\n"
      "RP 0 1 360 1510 90 0 0 1\nEN\n");
  EXPECT_DOUBLE_EQ(nec::frontAzimuth(cards), 180);
}

// A small deck of my own: two dipoles fed at the shorter, a crossed line to the longer.
const char kTwoDipoles[] =
    "CM two dipoles\nCE\nGW 1 5 0 -1 0 0 1 0 .007\nGW 2 5 -0.5 -1.1 0 -0.5 1.1 0 .007\nGE 0\n"
    "EX 0 1 3 0 1 0\nTL 1 3 2 3 -50 0 0 0 0 0\nFR 0 3 0 0 46 2\nRP 0 1 360 1000 90 0 1 1\nEN\n";

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(DeckCards, CardNamesInEitherCaseAndAByteOrderMarkReadAsTheEngineReadsThem) {
  const auto plain = nec::readDeck(kTwoDipoles);
  for (const std::string& text : {lowerCase(kTwoDipoles), "\xEF\xBB\xBF" + std::string(kTwoDipoles),
                                  "\xEF\xBB\xBF" + lowerCase(kTwoDipoles)}) {
    EXPECT_EQ(nec::deckTextProblem(text), "") << text;
    const auto cards = nec::readDeck(text);
    ASSERT_EQ(cards.size(), plain.size()) << text;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      EXPECT_EQ(cards[i].name, plain[i].name);
      EXPECT_EQ(cards[i].fields, plain[i].fields);
      EXPECT_EQ(cards[i].lineNumber, plain[i].lineNumber);
    }
    EXPECT_EQ(nec::deckProblem(cards), "");
    EXPECT_EQ(nec::frontAzimuth(cards), frontAzimuth(plain));
  }
  // Nothing after the EN card is read, as the engine reads nothing there.
  EXPECT_EQ(nec::readDeck(std::string(kTwoDipoles) + "FR 0 1 0 0 99 0\nGW 9\n").size(),
            plain.size());
}

TEST(DeckCards, TextThatIsNoWholeDeckIsRefusedWithTheTrueReason) {
  const std::string deck = kTwoDipoles;
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"", "it is empty: there is no card deck in it"},
      {"\xEF\xBB\xBF \r\n\n", "it is empty: there is no card deck in it"},
      {std::string("\x7F"
                   "ELF\x02\x01\x01\0\0",
                   9) +
           deck,
       "it holds bytes that are not text (at byte 1), so it is not a NEC card deck"},
      {deck.substr(0, deck.find("EN")),
       "it ends at line 9 without an EN card: the file may be "
       "cut short"},
      {deck.substr(0, deck.find("EN") + 1), "it ends at line 10 without an EN card"},
      {deck.substr(0, deck.find("TL") + 6), "it ends at line 7 without an EN card"},
  };
  for (const auto& c : cases)
    EXPECT_NE(nec::deckTextProblem(c.text).find(c.problem), std::string::npos)
        << c.text << "\n"
        << nec::deckTextProblem(c.text);
  // What follows the EN card is never read, a DOS end-of-file mark included.
  EXPECT_EQ(nec::deckTextProblem(deck + "\x1A"), "");
  EXPECT_EQ(nec::deckTextProblem(deck + std::string("\0\x01 junk", 7)), "");
  // Cards the engine does not read: refused before it runs.
  std::string symbols = deck;
  symbols.insert(symbols.find("GW 1"), "SY len=1\n");
  EXPECT_EQ(nec::deckProblem(nec::readDeck(symbols)),
            "it defines symbols with SY cards, which nec2c does not read (it takes numbers "
            "only): SY len=1");
  std::string unknown = deck;
  unknown.insert(unknown.find("EX"), "ZZ 1 2\n");
  EXPECT_EQ(nec::deckProblem(nec::readDeck(unknown)),
            "its line 6 is not a card nec2c reads: ZZ 1 2");
}

TEST(DeckCards, EveryPrefixOfADeckIsRefusedOrReadAsTheWhole) {
  NecAnswers a = sweepOf(14, 8, 3);
  a.shortDistance = 30.0f;
  for (const std::string& deck : {std::string(kTwoDipoles), necDeck(test::handDesign(), a)}) {
    const auto whole = nec::readDeck(deck);
    ASSERT_EQ(nec::deckProblem(whole), "");
    const std::string wholePart = nec::partDeck(whole, *nec::readSweep(whole), 0, 3);
    for (std::size_t at = 0; at < deck.size(); ++at) {
      const std::string prefix = deck.substr(0, at);
      if (!nec::deckTextProblem(prefix).empty() || !nec::deckProblem(nec::readDeck(prefix)).empty())
        continue;
      const auto cards = nec::readDeck(prefix);
      EXPECT_EQ(nec::partDeck(cards, *nec::readSweep(cards), 0, 3), wholePart) << at;
    }
  }
}

TEST(DeckCards, DecksThatCannotBeAnalysed) {
  const std::string wire = "GW 1 5 0 -1 0 0 1 0 .1\n";
  const struct {
    std::string deck;
    const char* problem;
  } cases[] = {
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nRP 0 1 360 1510 90 0 0 1\nEN\n",
       "no frequency (FR) card"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 2.5 0 0 14 1\nEN\n",
       "no whole number of frequencies"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 0 0 0 14 1\nEN\n",
       "no whole number of frequencies"},
      // Counts that once wrapped round or exhausted memory: refused with the limit.
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 99999999999 0 0 14 1\nEN\n",
       "its FR card asks for more than 10 000 frequencies: FR 0 99999999999 0 0 14 1"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 100000000000000000000 0 0 14 1\nEN\n",
       "its FR card asks for more than 10 000 frequencies"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 2147483648 0 0 14 1\nEN\n",
       "its FR card asks for more than 10 000 frequencies"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 300000000 0 0 14 1\nEN\n",
       "its FR card asks for more than 10 000 frequencies: FR 0 300000000"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 10001 0 0 14 1\nEN\n",
       "more than 10 000 frequencies"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 3 0 0 14 -7\nEN\n", "not positive"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 3 0 0 nan 1\nEN\n", "no finite frequency"},
      {"CM\nCE\nGE 0\nEX 0 1 3 0 1 0\nFR 0 2 0 0 14 1\nEN\n", "no wires (GW cards)"},
      {"CM\nCE\n" + wire + "FR 0 2 0 0 14 1\nEN\n", "no source (EX card)"},
      {"CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nEX 0 1 2 0 1 0\nFR 0 2 0 0 14 1\nEN\n",
       "2 sources (EX cards)"},
      {"CM\nCE\n" + wire + "EX 1 1 1 0 0 0\nFR 0 2 0 0 14 1\nEN\n", "not a voltage source"},
  };
  for (const auto& c : cases)
    EXPECT_NE(nec::deckProblem(nec::readDeck(c.deck)).find(c.problem), std::string::npos)
        << c.deck << nec::deckProblem(nec::readDeck(c.deck));
  EXPECT_EQ(nec::deckProblem(
                nec::readDeck("CM\nCE\n" + wire + "EX 0 1 3 0 1 0\nFR 0 10000 0 0 14 1\nEN\n")),
            "");
}

TEST(DeckCards, PartDecksSolveEachFrequencyOnceForThePatternsNeeded) {
  NecAnswers a = sweepOf(14, 8, 3);
  a.shortDistance = 30.0f;
  a.ground = NecGround{60, 13, 0.005f, 75};
  const std::string deck = necDeck(test::handDesign(), a);
  const auto cards = nec::readDeck(deck);
  const std::string part = nec::partDeck(cards, *nec::readSweep(cards), 1, 2);
  const auto partCards = nec::readDeck(part);
  std::vector<std::string> names;
  for (const auto& c : partCards) names.push_back(c.name);
  // Structure and program cards as the deck has them, then for each frequency its FR card,
  // the azimuth cut and (over ground) the vertical cut through the front.
  const std::vector<std::string> expected = {
      "CM", "CM", "CM", "CM", "CM", "CE", "GW", "GW", "GW", "GW", "GW", "GM", "GS", "GE", "EX",
      "TL", "TL", "TL", "TL", "GN", "FR", "RP", "RP", "RP", "FR", "RP", "RP", "RP", "EN"};
  EXPECT_EQ(names, expected) << part;
  EXPECT_EQ(partCards[20].line, "FR 0 1 0 0 22 0");
  // The deck's cut at zenith angle 75 (15 degrees up), its directive gain, from the front.
  EXPECT_EQ(partCards[21].line, "RP 0 1 360 1010 75 0 0 1");
  EXPECT_EQ(partCards[22].line, "RP 0 181 1 1010 -90 0 1 0");
  // The front half of that plane again, zenith to horizon in tenths of a degree: the takeoff.
  EXPECT_EQ(partCards[23].line, "RP 0 901 1 1010 0 0 0.10000000000000001 0");
  EXPECT_EQ(partCards[24].line, "FR 0 1 0 0 30 0");
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(partCards[i].line, cards[i < 15 ? i : i + 1].line);
  // In free space the horizon plane alone.
  const auto freeCards = nec::readDeck(necDeck(test::handDesign(), sweepOf(14, 8, 3)));
  const auto freePart = nec::readDeck(nec::partDeck(freeCards, *nec::readSweep(freeCards), 0, 1));
  ASSERT_GE(freePart.size(), 3u);
  EXPECT_EQ(freePart[freePart.size() - 2].line, "RP 0 1 360 1010 90 0 0 1");
  EXPECT_EQ(freePart[freePart.size() - 3].name, "FR");
}

TEST(DeckCards, EveryFrequencyExactlyAsTheSweepGivesIt) {
  // A step with no exact binary form: each frequency from start and step, not from a sum.
  const auto cards = nec::readDeck(necDeck(test::handDesign(), sweepOf(14.1f, 0.3f, 11)));
  const nec::Sweep whole = *readSweep(cards);
  std::vector<double> joined;
  for (const auto& [first, count] : {std::pair{0, 4}, std::pair{4, 4}, std::pair{8, 3}})
    for (const nec::DeckCard& c : nec::readDeck(partDeck(cards, whole, first, count)))
      if (c.name == "FR") joined.push_back(c.number(4));
  EXPECT_EQ(joined, whole.frequencies());
  for (int i = 0; i < whole.count; ++i) EXPECT_EQ(whole.frequency(i), whole.start + i * whole.step);
  // 144.125 in steps of 0.125: every one exact.
  const nec::Sweep twoMetre{33, false, 144, 0.125};
  EXPECT_EQ(twoMetre.frequency(1), 144.125);
  EXPECT_EQ(twoMetre.frequency(32), 148);
}

TEST(DeckCards, ResweepCountsExactlyAndStatesItsLimit) {
  const auto fine = nec::resweep(14, 30, 0.01);
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->count, 1601);
  EXPECT_NEAR(fine->frequency(1600), 30, 1e-9);
  const auto tooFine = nec::resweep(14, 30, 0.001);
  ASSERT_FALSE(tooFine);
  EXPECT_EQ(tooFine.error().message, "gives 16 001 frequencies, more than 10 000");
  const auto absurd = nec::resweep(14, 310, 1e-16);
  ASSERT_FALSE(absurd);
  // About 3e18: counted, not wrapped round or called "no whole number".
  EXPECT_EQ(absurd.error().message.rfind("gives 2 9", 0), 0u) << absurd.error().message;
  EXPECT_EQ(absurd.error().message.size(), std::string("gives 2 960 000 000 000 000 000").size() +
                                               std::string(" frequencies, more than 10 000").size())
      << absurd.error().message;
  EXPECT_EQ(nec::groupedCount(2960001), "2 960 001");
  EXPECT_EQ(nec::groupedCount(999), "999");
  EXPECT_EQ(nec::groupedCount(1000), "1 000");
}

TEST(DeckCards, ResweepKeepsTheBandEndingAtItsTopExactly) {
  const struct {
    double first, last, step;
    int count;
    double madeStep;
  } cases[] = {
      {35, 55, 0.9, 24, 20.0 / 23},  // 22.2 steps: 23 of 0.8696
      {35, 55, 30, 2, 20},           // one step larger than the band: the band itself
      {35, 55, 5, 5, 5},             // divides: kept
      {14, 30, 0.01, 1601, 0.01},    // divides to rounding: kept
      {44.125, 46.125, 0.625, 5, 0.5},
      {14, 14, 1, 1, 1},  // a single frequency
  };
  for (const auto& c : cases) {
    const auto s = nec::resweep(c.first, c.last, c.step);
    ASSERT_TRUE(s) << c.step;
    EXPECT_EQ(s->count, c.count) << c.step;
    EXPECT_NEAR(s->step, c.madeStep, 1e-12) << c.step;
    EXPECT_EQ(s->frequency(0), c.first);
    EXPECT_EQ(s->frequency(s->count - 1), c.last) << c.step;  // exactly, not to rounding
    for (int i = 1; i < s->count; ++i) EXPECT_LT(s->frequency(i - 1), s->frequency(i));
  }
}

}  // namespace
}  // namespace arven::analyze
