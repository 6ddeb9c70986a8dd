// What a deck records it was judged against: written on comment cards, read back, and taken
// before ARVEN's "Input Z" comment as the deck's reference.
#include "nec/judged_cards.hpp"

#include <gtest/gtest.h>

#include "export/export_fixtures.hpp"
#include "export/nec_deck.hpp"

namespace arven::test {
namespace {

std::string deckWith(const std::vector<std::string>& notes, bool designDigits = false) {
  NecAnswers a;
  a.description = "judged test";
  a.startMHz = 14, a.stepMHz = 1, a.count = 17;
  a.notes = notes;
  a.designDigits = designDigits;
  return necDeck(handDesign(), a);
}

TEST(JudgedCards, ReadBackAsWrittenWithinTheCardsColumns) {
  const nec::JudgedAgainst cases[] = {
      {200, 14, 30, 2, std::nullopt},
      {50, 144.1f, 147.9f, 1.5, 14.5},
      {1234.5678, 1234.567f, 9999.999f, 1.2345678, 12.345678},
  };
  for (const nec::JudgedAgainst& j : cases) {
    const std::vector<std::string> texts = nec::judgedCardTexts(j);
    const std::string deck = deckWith(texts);
    for (const nec::DeckCard& c : nec::readDeck(deck)) EXPECT_LE(c.line.size(), 80u) << c.line;
    const auto back = nec::judgedAgainst(nec::readDeck(deck));
    ASSERT_TRUE(back) << deck;
    EXPECT_EQ(back->z0, j.z0);
    EXPECT_EQ(back->f1, j.f1);
    EXPECT_EQ(back->fh, j.fh);
    EXPECT_EQ(back->maxSwr, j.maxSwr);
    EXPECT_EQ(back->minFrontToBack, j.minFrontToBack);
    // Taken before the design's own input impedance (75 ohms on its Input Z card).
    EXPECT_EQ(nec::deckReference(nec::readDeck(deck)), j.z0);
  }
  EXPECT_EQ(nec::judgedCardTexts(cases[0]),
            (std::vector<std::string>{"Judged against 200 ohms over 14 to 30 MHz by arven-optimize",
                                      "Limits judged: SWR at most 2"}));
}

TEST(JudgedCards, ADeckThatDoesNotSayFallsBackToItsInputZ) {
  const std::string plain = deckWith({});
  EXPECT_FALSE(nec::judgedAgainst(nec::readDeck(plain)));
  EXPECT_EQ(nec::deckReference(nec::readDeck(plain)), 75);
  // Cards edited past reading say nothing rather than something else.
  for (const std::vector<std::string>& notes :
       {std::vector<std::string>{"Judged against 200 ohms over 14 to 30 MHz by arven-optimize"},
        std::vector<std::string>{"Judged against x ohms over 14 to 30 MHz",
                                 "Limits judged: SWR at most 2"},
        std::vector<std::string>{"Judged against 200 ohms over 30 to 14 MHz",
                                 "Limits judged: SWR at most 2"},
        std::vector<std::string>{"Judged against 200 ohms over 14 to 30 MHz",
                                 "Limits judged: SWR at most 2, F/B at least"}})
    EXPECT_FALSE(nec::judgedAgainst(nec::readDeck(deckWith(notes)))) << notes.front();
  EXPECT_FALSE(nec::deckReference(nec::readDeck("GW 1 5 0 -1 0 0 1 0 .1\r\nEN\r\n")));
}

TEST(JudgedCards, TheOptimizersDeckKeepsSigmaAsTheDesignHoldsIt) {
  // The export's card rounds SIGMA to 0.01; the optimizer's keeps its digits.
  Design d = handDesign();
  d.SIGMA = 0.0468f;
  NecAnswers a;
  a.startMHz = 14, a.stepMHz = 1, a.count = 17;
  EXPECT_NE(necDeck(d, a).find("SIGMA = 0.05 "), std::string::npos) << necDeck(d, a);
  a.designDigits = true;
  EXPECT_NE(necDeck(d, a).find("SIGMA = 0.0468 "), std::string::npos) << necDeck(d, a);
}

}  // namespace
}  // namespace arven::test
