// Decks of designs the entry accepts, at the edges it accepts, written by the NEC export with
// every option and long comments: nec2c takes each one. The decks are kept cheap (few elements,
// one frequency); what they prove is that the engine reads every card, not how the beam looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "calc/calculated_values.hpp"
#include "console/number_format.hpp"
#include "export/export_fixtures.hpp"
#include "export/export_flows.hpp"
#include "export/nec_deck.hpp"
#include "export/nec_engine.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

struct EntryCase {
  const char* name;
  bool metric;
  const char* answers;  // the parameter dialogue, from the lowest frequency to its closing pause
};

std::ostream& operator<<(std::ostream& os, const EntryCase& c) { return os << c.name; }

const EntryCase kEntries[] = {
    {"TauSigmaInches", false, "line 14\nline 30\nline 1\nline y\nline .8\nline .1\nenter\n"},
    {"TauSigmaMetric", true, "line 7\nline 14\nline 30\nline y\nline .85\nline .12\nenter\n"},
    {"CountMetric", true, "line 14\nline 30\nline 25\nline n\nline n\nline 6\nline 4\nenter\n"},
    {"KnownDesignInches", false,
     "line 14\nline 30\nline 1\nline n\nline y\nline 5\nline 150\nline 30\nenter\n"},
    // The largest booms: spacings just short of the largest float, on few elements.
    {"LargestBoomInches", false,
     "line 2\nline 30\nline 8\nline n\nline n\nline 4\nline 1E+38\nenter\n"},
    {"LargestBoomFeet", false,
     "line 2\nline 30\nline 8\nline n\nline n\nline 4\nline 0\nline 8E+36\nenter\n"},
    {"LargestBoomMetric", true,
     "line 2\nline 30\nline 200\nline n\nline n\nline 5\nline 2.5E+36\nenter\n"},
    {"TenThousandInchBoom", false,
     "line 2\nline 30\nline 8\nline n\nline n\nline 4\nline 12000\nenter\n"},
};

// The export's questions: each option, and comments longer than a card (a comma would end the
// typed answer).
std::vector<NecScript> exportAnswers(const Design& d) {
  NecScript plain;
  plain.description = "A log-periodic dipole array made for a test of every card of its deck " +
                      std::string(60, 'd') + " end of the description";
  plain.nameDate = "A tester with a long name " + std::string(70, 'n') + " 17 December 2026";
  plain.start = "14", plain.step = "1", plain.count = "1";
  NecScript terminated = plain;
  terminated.shortDistance = formatNumber(d.L[1] / 8);
  terminated.vertical = true;
  NecScript ground = terminated;
  ground.vertical = false;
  ground.ground = true;
  ground.height = "60", ground.dielectric = "13", ground.conductivity = "0.005";
  ground.theta = "80";
  // Vertical elements stand on their centres: the height (feet) keeps the longest above ground.
  NecScript verticalGround = plain;
  verticalGround.vertical = verticalGround.ground = true;
  const float longest = *std::max_element(d.L.begin() + 1, d.L.begin() + lastElement(d.N) + 1);
  verticalGround.height = formatNumber(longest / 24 + 10);
  verticalGround.dielectric = "5";
  verticalGround.conductivity = "0.001", verticalGround.theta = "60";
  return {plain, terminated, ground, verticalGround};
}

class NecEntryDeck : public ::testing::TestWithParam<EntryCase> {};

TEST_P(NecEntryDeck, EveryExportOptionAcceptedByTheEngine) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const EntryCase& c = GetParam();
  ProgramRun entry;
  entry.run(std::string("key n\n") + (c.metric ? "key y\n" : "key n\n") + "key d\n" + c.answers);
  Design design = entry.session.design;
  ASSERT_TRUE(design.HAVE_PARAMS) << entry.screen();
  ASSERT_EQ(entry.screen().find("try again"), std::string::npos) << entry.screen();
  // The calculation's values, as it leaves them, for a feeder of 100 ohms.
  design.ZCHAR = 100;
  ASSERT_TRUE(recomputeCalculatedValues(design)) << c.name;

  const TempDir dir("nec-entry");
  int n = 0;
  for (const NecScript& answers : exportAnswers(design)) {
    const std::string name = std::string(c.name) + std::to_string(++n);
    SCOPED_TRACE(name);
    TestConsole tc;
    typeNec(tc, dir / name, answers);
    exportNec(tc.con, design);
    const std::string path = dir / (name + ".NEC");
    ASSERT_TRUE(std::filesystem::exists(path)) << tc.screen();
    const std::string deck = readFile(path);
    for (const std::string& card : crlfLines(deck)) {
      EXPECT_LE(card.size(), 80u) << card;
      EXPECT_EQ(card.find('%'), std::string::npos) << card;
    }
    const NecResult r = runNec(path);
    EXPECT_FALSE(r.failed()) << "nec2c status " << r.status << " " << r.errors << "\n" << deck;
    EXPECT_EQ(r.blocks.size(), 2u) << deck;  // the azimuth pass, then the elevation pass
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, NecEntryDeck, ::testing::ValuesIn(kEntries),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace arven::test
