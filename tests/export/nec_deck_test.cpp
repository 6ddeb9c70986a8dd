// The NEC card deck, card by card, against lines worked out by hand.
#include "export/nec_deck.hpp"

#include <gtest/gtest.h>

#include "calc/element_table.hpp"
#include "export/export_fixtures.hpp"
#include "files/design_file.hpp"

namespace arven::test {
namespace {

NecAnswers plainAnswers() {
  NecAnswers a;
  a.description = "Test LPDA";
  a.nameDate = "Tester 2024";
  a.startMHz = 14, a.stepMHz = 8, a.count = 3;
  return a;
}

// The comment and element cards that open every deck of the hand design with plainAnswers().
const std::vector<std::string> kHandDeckHead = {
    "CM  Created by ARVEN 3.34",
    "CM  Test LPDA",
    "CM  F1 =  14 MHz, FH =  30 MHz, Num elements =  4",
    "CM  TAU =  0.75 SIGMA = 0.05 L/D =  400",
    "CM  Input Z =  75 ohms, Feeder Z =  100 ohms",
    "CE  Tester 2024",
    "GW 1  17 0.000    -200.000 0.000  0.000   200.000 0.000    0.500",
    "GW 2 15   40.000   -150.000 0.000    40.000  150.000 0.000    0.375",
    "GW 3 13   70.000   -112.500 0.000    70.000  112.500 0.000    0.281",
    "GW 4 11   92.500    -84.375 0.000    92.500   84.375 0.000    0.211",
};

// The hand design's deck: its opening cards, then these.
std::vector<std::string> handDeckThen(const std::vector<std::string>& rest) {
  std::vector<std::string> lines = kHandDeckHead;
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

TEST(NecDeck, FreeSpaceDeckOfTheHandDesign) {
  const auto expected = handDeckThen({
      "GS 0 0 0.0254",
      "GE 0 0 0. ",
      "EX 0 4 6 00 1. 0.",
      "FR 0  3 0 0  14 8",
      "TL 1 9 2 8  -100 0. 0. 0. 0. 0.",
      "TL 2 8 3 7  -100 0. 0. 0. 0. 0.",
      "TL 3 7 4 6  -100 0. 0. 0. 0. 0.",
      "RP 0 1 360 1510 90. 0. 0. 1. 0. 0.",
      "FR 0  3 0 0  14 8",
      "RP 0 360 1 1510 -90. 0. 1. 1. 0. 0.",
      "EN",
  });
  const std::string deck = necDeck(handDesign(), plainAnswers());
  EXPECT_EQ(crlfLines(deck), expected);
  EXPECT_EQ(deck.substr(deck.size() - 4), "EN\r\n");  // nothing after the last line end
}

TEST(NecDeck, TerminationVerticalAndGroundCardsInTheirPlaces) {
  NecAnswers a = plainAnswers();
  a.shortDistance = 5;
  a.vertical = true;
  a.ground = NecGround{30, 13, 0.005f, 70};
  const auto expected = handDeckThen({
      "GW 100 3 -5 -10.000 0.000   -5.000  10.000 0.000    0.500",
      "GM 0 0 90 0 0 0 0 0",
      "GM 0 0 0 0 0 0 0 360",
      "GS 0 0 0.0254",
      "GE 1 0 0. ",
      "EX 0 4 6 00 1. 0.",
      "FR 0  3 0 0  14 8",
      "TL 1 9 2 8  -100 0. 0. 0. 0. 0.",
      "TL 2 8 3 7  -100 0. 0. 0. 0. 0.",
      "TL 3 7 4 6  -100 0. 0. 0. 0. 0.",
      "TL 100 2 1  9 100 0. 1000. 0. 0. 0.",
      "GN 0 0 0 0 13 5.e-003",
      "RP 0 1 360 1510 70 0. 0. 1. 0. 0.",
      "FR 0  3 0 0  14 8",
      "RP 0 181 1 1510 -90. 0. 1. 1. 0. 0.",
      "EN",
  });
  EXPECT_EQ(crlfLines(necDeck(handDesign(), a)), expected);
}

// Every combination of the three questions: which optional cards appear, and the two forms of
// the pattern cards.
TEST(NecDeck, EachOptionCombination) {
  for (int mask = 0; mask < 8; ++mask) {
    NecAnswers a = plainAnswers();
    const bool term = mask & 1, vertical = mask & 2, ground = mask & 4;
    if (term) a.shortDistance = 20;
    a.vertical = vertical;
    if (ground) a.ground = NecGround{40, 5, 0.001f, 80};
    const auto lines = crlfLines(necDeck(handDesign(), a));
    SCOPED_TRACE("termination " + std::to_string(term) + " vertical " + std::to_string(vertical) +
                 " ground " + std::to_string(ground));
    EXPECT_EQ(linesStarting(lines, "GW 100 3 ").size(), term ? 1u : 0u);
    EXPECT_EQ(linesStarting(lines, "TL 100 2 1  9 100").size(), term ? 1u : 0u);
    EXPECT_EQ(linesStarting(lines, "GM 0 0 90 ").size(), vertical ? 1u : 0u);
    EXPECT_EQ(linesStarting(lines, "GM 0 0 0 0 0 0 0 480").size(), ground ? 1u : 0u);
    EXPECT_EQ(linesStarting(lines, "GN 0 0 0 0 5 1.e-003").size(), ground ? 1u : 0u);
    EXPECT_EQ(linesStarting(lines, "GE").at(0), ground ? "GE 1 0 0. " : "GE 0 0 0. ");
    const auto rp = linesStarting(lines, "RP ");
    ASSERT_EQ(rp.size(), 2u);
    EXPECT_EQ(rp[0],
              ground ? "RP 0 1 360 1510 80 0. 0. 1. 0. 0." : "RP 0 1 360 1510 90. 0. 0. 1. 0. 0.");
    EXPECT_EQ(rp[1], ground ? "RP 0 181 1 1510 -90. 0. 1. 1. 0. 0."
                            : "RP 0 360 1 1510 -90. 0. 1. 1. 0. 0.");
    // The geometry cards keep their order: GW, GM (rotation before translation), GS, GE.
    std::string order;
    for (const auto& l : lines) {
      const std::string card = l.substr(0, 2);
      if (order.empty() || order.substr(order.size() - 2) != card) order += card;
    }
    std::string expectedOrder = "CMCEGW";
    if (vertical || ground) expectedOrder += "GM";
    expectedOrder += "GSGEEXFRTL";
    if (ground) expectedOrder += "GN";
    expectedOrder += "RPFRRPEN";
    EXPECT_EQ(order, expectedOrder);
  }
}

// The largest design the tables hold: segment counts and lines follow N = 65 to the end.
TEST(NecDeck, SixtyFiveElements) {
  Design d = handDesign();
  d.N = 65;
  d.TAU = 0.97f;
  d.L[1] = 500, d.D[1] = 20;
  computeElementTable(d);
  NecAnswers a = plainAnswers();
  a.shortDistance = 50;
  const auto lines = crlfLines(necDeck(d, a));
  const auto gw = linesStarting(lines, "GW");
  ASSERT_EQ(gw.size(), 66u);
  EXPECT_EQ(fields(gw[0])[2], "139");  // element 1: 2N + 9 segments
  EXPECT_EQ(fields(gw[64]).at(0), "GW");
  EXPECT_EQ(fields(gw[64])[1], "65");
  EXPECT_EQ(fields(gw[64])[2], "11");  // the front element always has 11
  const auto tl = linesStarting(lines, "TL");
  ASSERT_EQ(tl.size(), 65u);
  EXPECT_EQ(tl[0], "TL 1 70 2 69  -100 0. 0. 0. 0. 0.");
  EXPECT_EQ(tl[63], "TL 64 7 65 6  -100 0. 0. 0. 0. 0.");
  EXPECT_EQ(tl[64], "TL 100 2 1  70 100 0. 1000. 0. 0. 0.");
  EXPECT_EQ(linesStarting(lines, "EX").at(0), "EX 0 65 6 00 1. 0.");
  // Each TL card joins the centre segments of neighbours: (2N + 12 - 2k)/2 and (2N + 10 - 2k)/2.
  for (int k = 1; k <= 64; ++k) {
    const auto f = fields(tl[k - 1]);
    EXPECT_EQ(f[2], std::to_string(71 - k));
    EXPECT_EQ(f[4], std::to_string(70 - k));
  }
}

// A boom of 10 000 inches or more fills the position picture completely: the number before it
// keeps one blank, so every GW card still has ten fields. A half length of 10 000 or more does
// the same after the position.
TEST(NecDeck, FullPicturesDoNotRunIntoTheFieldBefore) {
  Design d = handDesign();
  d.L[1] = 28000, d.D[1] = 10000;  // L = 28000, 21000, 15750, ...; DCUM = 0, 10000, 17500, ...
  computeElementTable(d);
  NecAnswers a = plainAnswers();
  a.shortDistance = 5000;
  const auto lines = crlfLines(necDeck(d, a));
  const auto gw = linesStarting(lines, "GW");
  ASSERT_EQ(gw.size(), 5u);
  // -10500 needs one digit more than the picture holds: its field is one place wider. (It was
  // written as the screens write it, "-1050.000%e+1", which nec2c refuses.)
  EXPECT_EQ(gw[1], "GW 2 15 10000.000  -10500.000 0.000 10000.000 10500.000 0.000    0.375");
  EXPECT_EQ(gw[2], "GW 3 13 17500.000  -7875.000 0.000 17500.000 7875.000 0.000    0.281");
  for (const auto& card : gw) EXPECT_EQ(fields(card).size(), 10u) << card;
  // Nothing is added where a blank already stands.
  EXPECT_EQ(crlfLines(necDeck(handDesign(), plainAnswers()))[7],
            "GW 2 15   40.000   -150.000 0.000    40.000  150.000 0.000    0.375");
}

// Every number of a deck is one nec2c reads, and every card fits 80 columns, however large the
// numbers: wider fields first, then an exponent, then fewer digits where the card needs them.
TEST(NecDeck, NumbersTooLargeForTheirPicturesStayReadableWithinEightyColumns) {
  Design d = handDesign();
  d.L[1] = 28000, d.D[1] = 1.0e8f;  // positions of 1e8 and more
  computeElementTable(d);
  auto cards = crlfLines(necDeck(d, plainAnswers()));
  EXPECT_EQ(linesStarting(cards, "GW 2 ").at(0),
            "GW 2 15 1.000000E+08  -10500.000 0.000 1.000000E+08 10500.000 0.000    0.375");
  // The largest booms the entry takes, and a recalled rear element of absurd length and width.
  d = handDesign();
  d.L[1] = 3.0e37f, d.D[1] = 3.0e37f, d.DIAR = 3.0e37f;
  computeElementTable(d);
  NecAnswers a = plainAnswers();
  a.shortDistance = 7.0e36f;
  cards = crlfLines(necDeck(d, a));
  for (const auto& card : cards) {
    EXPECT_LE(card.size(), 80u) << card;
    EXPECT_EQ(card.find('%'), std::string::npos) << card;
  }
  EXPECT_EQ(linesStarting(cards, "GW 2 ").at(0),
            "GW 2 15 3.000E+37  -1.125E+37 0.000 3.000E+37 1.125E+37 0.000 1.125E+37");
}

// A description or a name and date too long for one 80-column card goes on over further CM
// cards, each piece ending after a blank where one falls; the name and date still ends on the CE
// card. A 130-character description made a card of 135 columns, which nec2c stopped at.
TEST(NecDeck, LongCommentsContinueOnFurtherCards) {
  NecAnswers a = plainAnswers();
  a.description = "A log-periodic dipole array for the HF bands from 14 to 30 MHz, " +
                  std::string(70, 'x') + " and the end";
  a.nameDate = std::string(100, 'n');
  const auto cards = crlfLines(necDeck(handDesign(), a));
  for (const auto& card : cards) EXPECT_LE(card.size(), 80u) << card;
  EXPECT_EQ(cards[1], "CM  A log-periodic dipole array for the HF bands from 14 to 30 MHz, ");
  EXPECT_EQ(cards[2], "CM  " + std::string(70, 'x') + " and ");
  EXPECT_EQ(cards[3], "CM  the end");
  EXPECT_EQ(cards[4], kHandDeckHead[2]);
  EXPECT_EQ(cards[7], "CM  " + std::string(76, 'n'));
  EXPECT_EQ(cards[8], "CE  " + std::string(24, 'n'));
  EXPECT_EQ(cards[9], kHandDeckHead[6]);
}

// Negative answers that no question checks (a height below ground, a negative increment) would
// otherwise touch the digit before them.
TEST(NecDeck, NegativeAnswersKeepTheirFieldsApart) {
  NecAnswers a = plainAnswers();
  a.stepMHz = -1;
  a.ground = NecGround{-3, -13, -0.5f, -20};
  const auto lines = crlfLines(necDeck(handDesign(), a));
  EXPECT_EQ(linesStarting(lines, "GM").at(0), "GM 0 0 0 0 0 0 0 -36");
  EXPECT_EQ(linesStarting(lines, "GN").at(0), "GN 0 0 0 0 -13 -0.5");
  EXPECT_EQ(linesStarting(lines, "FR").at(0), "FR 0  3 0 0  14 -1");
  EXPECT_EQ(linesStarting(lines, "RP").at(0), "RP 0 1 360 1510 -20 0. 0. 1. 0. 0.");
}

// A fractional count is used by its whole part: a recalled 4.5 makes the deck of four elements.
// (The count was written as it stood, "EX 0 4.5" and "TL 1 9.5 2 8.5", which nec2c refuses.)
TEST(NecDeck, FractionalCountOfARecalledFileIsWhole) {
  std::string why;
  const auto file = parseDesignFile(" 14 30 0.75 0.05 92.5 4.5 40 400 1\r\n", false, why);
  ASSERT_TRUE(file) << why;
  Design d = handDesign();
  applyDesignFile(d, *file);
  computeElementTable(d);
  EXPECT_EQ(crlfLines(necDeck(d, plainAnswers())),
            crlfLines(necDeck(handDesign(), plainAnswers())));
}

}  // namespace
}  // namespace arven::test
