// What the analysis starts from: the form of the file, and the deck a design file gives.
#include "analyze/analysis_source.hpp"

#include <gtest/gtest.h>

#include "analyze/analyze_support.hpp"
#include "design/gain_estimate.hpp"
#include "export/export_fixtures.hpp"
#include "files/design_file.hpp"

namespace arven::analyze {
namespace {

// The extension alone decides the form, in either case. A bare NEC with no dot is Unknown, and so
// is an extension the analysis does not read, such as ANT.
TEST(AnalysisSource, FormByExtensionInEitherCase) {
  EXPECT_EQ(sourceForm("a/B.NEC"), SourceForm::Deck);
  EXPECT_EQ(sourceForm("b.nec"), SourceForm::Deck);
  EXPECT_EQ(sourceForm("X.LPD"), SourceForm::DesignFile);
  EXPECT_EQ(sourceForm("x.lpd"), SourceForm::DesignFile);
  EXPECT_EQ(sourceForm("X.LPA"), SourceForm::ShortDesignFile);
  EXPECT_EQ(sourceForm("X.ANT"), SourceForm::Unknown);
  EXPECT_EQ(sourceForm("NEC"), SourceForm::Unknown);
}

// Every card but the two the user types (description and name) as the NEC export writes them.
std::string withoutTypedCards(const std::string& deck) {
  // Lines are counted from zero, so the second and sixth lines are left out. Each kept line is
  // copied with its newline, so the results still compare line for line.
  std::string out;
  std::size_t start = 0;
  int line = 0;
  while (start < deck.size()) {
    const std::size_t end = deck.find('\n', start) + 1;
    if (line != 1 && line != 5) out += deck.substr(start, end - start);
    start = end, ++line;
  }
  return out;
}

// The decks are compared without their typed cards, because a deck from a design file and one
// exported from the entry carry a different description and name. The estimate must equal
// estimateGain run on the design as given, not as recalled.
TEST(AnalysisSource, DesignFileGivesTheExportDeckWithPlainAnswers) {
  const Design d = test::lpdaDesign(14, 30, 12, 0.15f, 1.5f, 75);
  std::string why;
  const auto source = sourceFromDesignFile(designFileText(d, true), "A.LPD", std::nullopt, why);
  ASSERT_TRUE(source) << why;
  // 16 steps across the band: 17 frequencies, the export's recommendation for that step.
  const Design recalled = test::recalledDesign(d);
  EXPECT_EQ(withoutTypedCards(source->deck),
            withoutTypedCards(necDeck(recalled, test::plainAnswers(recalled, 17))));
  EXPECT_EQ(source->elements, 12);
  ASSERT_TRUE(source->estimate);
  Design estimated = d;
  estimateGain(estimated);
  EXPECT_EQ(source->estimate->gain, estimated.GAIN);
  EXPECT_EQ(source->estimate->frontToBack, estimated.FB);
  EXPECT_EQ(source->estimate->message, "");
}

TEST(AnalysisSource, StepChosenGivesTheRecommendedCount) {
  const Design d = test::lpdaDesign(14, 30, 6, 0.15f, 1.0f, 100);
  std::string why;
  // A 2 MHz step over 14 to 30 MHz gives (30 - 14) / 2 + 1 = 9 frequencies on the FR card, between
  // the deck's CR LF line ends.
  const auto source = sourceFromDesignFile(designFileText(d, true), "A.LPD", 2.0, why);
  ASSERT_TRUE(source) << why;
  EXPECT_NE(source->deck.find("\r\nFR 0  9 0 0  14 2\r\n"), std::string::npos) << source->deck;
}

// The first case holds nine of the twelve numbers. Each other case changes one field of a good
// line: the sixth to 0, the first two swapped, the tenth to 0, the last to 0.
TEST(AnalysisSource, UnusableDesignFilesAreRefusedWithWhy) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {" 14 30 0.9 0.15 600 12 96 320 1.5\r\n", "numbers where 12 are needed"},
      {" 14 30 0.9 0.15 600 0 96 320 1.5 0.5 1.5 100\r\n", "N is"},
      {" 30 14 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n", "not above its lowest"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0 1.5 100\r\n", "diameters are zero"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 0\r\n", "no input impedance"},
      {"not a design\r\n", "is not a number"},
  };
  for (const auto& c : cases) {
    // A fresh why for each case, so text from an earlier refusal cannot satisfy the search.
    std::string why;
    EXPECT_FALSE(sourceFromDesignFile(c.text, "A.LPD", std::nullopt, why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
}

}  // namespace
}  // namespace arven::analyze
