// The boom tubes bound the feeder: every ZCHAR the search can choose, and ARVEN's own design's,
// stands within the spacing by the feedline formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/feed_spacing.hpp"
#include "design/units.hpp"
#include "optimize/candidate.hpp"
#include "optimize/optimize_options.hpp"
#include "optimize/search_space.hpp"

namespace arven::optimize {
namespace {

// The program name is prepended as argv[0]. The pointers point into args' strings, which live
// until parseOptions returns.
ErrorOr<Parsed> parse(std::vector<std::string> args) {
  args.insert(args.begin(), "arven-optimize");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(FeederBound, EveryChosenZcharKeepsTheBoomsWithinTheSpacing) {
  const struct {
    std::vector<std::string> tubes;
    float od, spacing;  // inches
    bool square;
  } cases[] = {
      {{"--boom-od", "1", "--max-spacing", "2"}, 1, 2, false},
      {{"--boom-od", "1.25", "--square"}, 1.25f, 6 * 1.25f, true},  // the practical limit
      {{"--metric", "--boom-od", "25", "--max-spacing", "60"},
       float(inchesFromMillimetres(25.0f)),
       float(inchesFromMillimetres(60.0f)),
       false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"14", "30", "--diameter", "1.5", "--z0", "200", "--out", "X"};
    // In the metric case the diameter argument "1.5" (args[3]) becomes 38 millimetres.
    if (c.tubes.front() == "--metric") args[3] = "38";
    args.insert(args.end(), c.tubes.begin(), c.tubes.end());
    SCOPED_TRACE(args.back());
    const auto parsed = parse(args);
    ASSERT_TRUE(parsed) << parsed.error().message;
    const Problem& p = parsed.value().options->problem;
    ASSERT_TRUE(p.boomOd);
    EXPECT_NEAR(*p.boomOd, c.od, 1e-5);
    EXPECT_EQ(p.squareBoom, c.square);
    EXPECT_GE(p.highestFeeder, 75);
    EXPECT_LT(p.highestFeeder, 600);
    auto spacing = [&](float z) { return feedlineGeometry(z, *p.boomOd, c.square).spacing; };
    // highestFeeder is the largest whole-ohm ZCHAR whose spacing fits: one ohm more exceeds the
    // limit. The 1e-6 factor allows for float rounding.
    EXPECT_LE(spacing(p.highestFeeder), c.spacing * (1 + 1e-6));
    EXPECT_GT(spacing(p.highestFeeder + 1), c.spacing);
    const auto space = SearchSpace::of(p);
    ASSERT_TRUE(space);
    // The candidates at the low end, middle and high end of the third coordinate all keep their
    // ZCHAR's spacing within the limit.
    for (double z : {0.0, 0.5, 1.0})
      EXPECT_LE(spacing(space->candidate({0.5, 0.5, z, 0}).zchar), c.spacing * (1 + 1e-6)) << z;
    // ARVEN's own design for 200 ohms wants more than the booms carry: it gets the bound.
    EXPECT_EQ(textbookDesign(p).design.ZCHAR, p.highestFeeder);
  }
}

TEST(FeederBound, BoomsTooCloseForAnyFeederAreRefused) {
  const auto parsed = parse(
      {"14", "30", "--diameter", "1.5", "--boom-od", "1", "--max-spacing", "1.1", "--out", "X"});
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.error().message.find("75 ohms needs them 1.202 in apart"), std::string::npos)
      << parsed.error().message;
  // A spacing limit without --boom-od is refused as well.
  EXPECT_FALSE(parse({"14", "30", "--diameter", "1.5", "--max-spacing", "3", "--out", "X"}));
}

}  // namespace
}  // namespace arven::optimize
