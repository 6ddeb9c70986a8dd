// What the analysis starts from: the form of the file, and the deck a design file gives.
#include "nec/analysis_source.hpp"

#include <gtest/gtest.h>

#include "design/gain_estimate.hpp"
#include "export/export_fixtures.hpp"
#include "files/design_file.hpp"
#include "nec/design_decks.hpp"
#include "nec/lpda_decks.hpp"

namespace arven::nec {
namespace {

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

TEST(AnalysisSource, DesignFileGivesTheExportDeckWithPlainAnswers) {
  const Design d = test::lpdaDesign(14, 30, 12, 0.15f, 1.5f, 75);
  const auto source = sourceFromDesignFile(designFileText(d, true), "A.LPD", std::nullopt);
  ASSERT_TRUE(source) << source.error().message;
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

TEST(AnalysisSource, StepChosenGivesTheRecommendedCountExactly) {
  const Design d = test::lpdaDesign(14, 30, 6, 0.15f, 1.0f, 100);
  const struct {
    double step;
    int count;
  } cases[] = {{2.0, 9}, {3.0, 7}, {0.01, 1601}};  // 1601: more than the export's "###" shows
  for (const auto& c : cases) {
    const auto source = sourceFromDesignFile(designFileText(d, true), "A.LPD", c.step);
    ASSERT_TRUE(source) << source.error().message;
    ASSERT_TRUE(source->sweep);
    EXPECT_EQ(source->sweep->count, c.count) << c.step;
    EXPECT_EQ(source->sweep->frequency(0), 14);
    // The band kept: a step of 3 that does not divide it becomes 16 / 6.
    EXPECT_EQ(source->sweep->frequency(c.count - 1), 30);
    EXPECT_NEAR(source->sweep->frequency(1), 14 + 16.0 / (c.count - 1), 1e-9);
  }
  // Beyond the stated maximum: refused, with the count and the limit.
  const auto tooFine = sourceFromDesignFile(designFileText(d, true), "A.LPD", 0.001);
  ASSERT_FALSE(tooFine);
  EXPECT_EQ(tooFine.error().message, "--step 0.001 gives 16 001 frequencies, more than 10 000");
}

TEST(AnalysisSource, FrontElementTooThickIsRefusedAsTheCalculationRefusesIt) {
  Design d = test::lpdaDesign(14, 30, 6, 0.15f, 1.0f, 100);
  d.DIAF = d.L[elementIndex(d.N)] / 5;  // length-to-diameter 5, below the calculation's 10
  const auto source = sourceFromDesignFile(designFileText(d, true), "A.LPD", std::nullopt);
  ASSERT_FALSE(source);
  EXPECT_NE(source.error().message.find("front element is too thick"), std::string::npos)
      << source.error().message;
}

TEST(AnalysisSource, UnusableDesignFilesAreRefusedWithWhy) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {" 14 30 0.9 0.15 600 12 96 320 1.5\r\n", "numbers where 12 are needed"},
      {" 14 30 0.9 0.15 600 0 96 320 1.5 0.5 1.5 100\r\n", "N is"},
      {" 30 14 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n", "not above its lowest"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0 1.5 100\r\n", "diameter is not positive"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 0\r\n", "no input impedance"},
      {"not a design\r\n", "is not a number"},
  };
  for (const auto& c : cases) {
    const auto source = sourceFromDesignFile(c.text, "A.LPD", std::nullopt);
    ASSERT_FALSE(source) << c.text;
    EXPECT_NE(source.error().message.find(c.why), std::string::npos)
        << c.text << ": " << source.error().message;
  }
}

}  // namespace
}  // namespace arven::nec
