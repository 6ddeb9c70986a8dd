// Where a deck's wires lie and which way the array fires, for decks from ARVEN and elsewhere.
#include "nec/deck_geometry.hpp"

#include <gtest/gtest.h>

#include "export/export_fixtures.hpp"
#include "export/nec_deck.hpp"
#include "nec/lpda_decks.hpp"

namespace arven::analyze {
namespace {

double front(const std::string& deck) {
  const auto az = nec::frontFromWires(nec::readDeck(deck));
  EXPECT_TRUE(az) << az.error().message << "\n" << deck;
  return az ? az.value() : -1;
}

std::string reason(const std::string& deck) {
  const auto az = nec::frontFromWires(nec::readDeck(deck));
  EXPECT_FALSE(az) << deck;
  return az ? "" : az.error().message;
}

TEST(DeckGeometry, FrontFromTheLongestDipoleTowardTheSource) {
  const struct {
    const char* name;
    const char* deck;
    double azimuth;
  } cases[] = {
      {"along +x, centre fed",
       "GW 1 9 0 -2 0 0 2 0 .01\nGW 2 7 1 -1.5 0 1 1.5 0 .01\nGE\nEX 0 2 4 0 1\n", 0},
      {"turned round", "GW 1 5 0 -10 0 0 10 0 .1\nGW 2 5 -3 -8 0 -3 8 0 .1\nGE 0\nEX 0 2 3 0 1 0\n",
       180},
      // Dipoles of two half wires each; the source on the gap's first segment.
      {"split dipoles along +y",
       "GW 1 4 -2 0 0 -0.05 0 0 .01\nGW 2 4 0.05 0 0 2 0 0 .01\nGW 3 3 -1.5 1 0 -0.05 1 0 .01\n"
       "GW 4 3 0.05 1 0 1.5 1 0 .01\nGE\nEX 0 4 1 0 1\n",
       90},
      // Moved by GM (turned 90 degrees about z) and scaled by GS, the source by its number.
      {"moved and scaled",
       "GW 1 9 0 -2 0 0 2 0 .01\nGW 2 7 1 -1.5 0 1 1.5 0 .01\nGM 0 0 0 0 90 0 0 5\nGS 0 0 "
       "0.0254\nGE\nEX 0 0 13 0 1\n",
       90},
      // Copies by GM: three dipoles shrinking toward -x, the source on the last copy.
      {"GM copies", "GW 1 5 0 -2 0 0 2 0 .01\nGM 1 2 0 0 0 -1 0 0\nGE\nEX 0 3 3 0 1\n", 180},
      // Vertical elements (turned about x) over ground, lifted: the boom still along +x.
      {"vertical, lifted",
       "GW 1 9 0 -2 0 0 2 0 .01\nGW 2 7 1 -1.5 0 1 1.5 0 .01\nGM 0 0 90 0 0 0 0 0\nGM 0 0 0 0 0 "
       "0 0 10\nGE 1\nEX 0 2 4 0 1\n",
       0},
  };
  for (const auto& c : cases) EXPECT_NEAR(front(c.deck), c.azimuth, 1e-9) << c.name;
}

// Decks whose source is not on the shortest dipole's centre: the front is the array's, from its
// dipoles, whatever the feed.
TEST(DeckGeometry, FrontFromTheDipolesWhereverTheSourceLies) {
  const std::string turned = "GM 0 0 0 0 30 0 0 0\nGE 0";
  const struct {
    const char* name;
    std::string deck;
    double azimuth;
  } cases[] = {
      {"fed from behind through a line", test::smallLpdaFedFromBehind(), 0},
      {"twin booms, halves on either boom", test::smallTwinBoomLpda(), 0},
      {"fed from behind, turned 30 degrees",
       test::smallLpdaFedFromBehind().replace(test::smallLpdaFedFromBehind().find("GE 0"), 4,
                                              turned),
       30},
      {"twin booms, turned 30 degrees",
       test::smallTwinBoomLpda().replace(test::smallTwinBoomLpda().find("GE 0"), 4, turned), 30},
      {"plain", test::smallLpdaDeck(), 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(front(c.deck), c.azimuth, 1e-9) << c.name;
}

TEST(DeckGeometry, ArvenDecksFireTowardTheShortElementsWithTheirTerminationShort) {
  NecAnswers a;
  a.startMHz = 14, a.stepMHz = 8, a.count = 3;
  a.shortDistance = 30.0f;  // a short wire behind the rear element, shorter than any dipole
  EXPECT_NEAR(front(necDeck(test::handDesign(), a)), 0, 1e-9);
  a.vertical = true;
  a.ground = NecGround{60, 13, 0.005f, 75};
  EXPECT_NEAR(front(necDeck(test::handDesign(), a)), 0, 1e-9);
}

TEST(DeckGeometry, WhatCannotBePlacedOrToldIsRefused) {
  EXPECT_NE(reason("GA 1 5 1 0 90 .01\nGE\nEX 0 1 1 0 1\n").find("GA cards"), std::string::npos);
  EXPECT_NE(
      reason("GW 1 5 0 -2 0 0 2 0 .01\nGX 100 010\nGE\nEX 0 1 3 0 1\n").find("--front-azimuth DEG"),
      std::string::npos);
  EXPECT_NE(reason("GE\nEX 0 1 1 0 1\n").find("no wires"), std::string::npos);
  EXPECT_NE(reason("GW 1 5 0 -2 0 0 2 0 .01\nGE\nEX 0 7 3 0 1\n").find("no segment"),
            std::string::npos);
  // One dipole: the source at its own centre, no way to tell a front.
  EXPECT_NE(reason("GW 1 5 0 -2 0 0 2 0 .01\nGE\nEX 0 1 3 0 1\n").find("cannot be told"),
            std::string::npos);
  EXPECT_NE(reason("GW 1 5 0 -2 0 0 2 0 .01\nGM 1 99999999 0 0 0 1 0 0\nGE\nEX 0 1 3 0 1\n")
                .find("too many wires"),
            std::string::npos);
}

}  // namespace
}  // namespace arven::analyze
