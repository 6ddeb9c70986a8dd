// The NW wire file: header, wires, source and transmission lines.
#include "export/nw_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "export/export_fixtures.hpp"

namespace arven::test {
namespace {

// Builds the answers every NW test uses. The description and 14 MHz stay fixed. An empty sweep
// gives unswept elements, and an empty shortDistance gives no rear termination.
NwAnswers nwAnswers(std::optional<float> sweep, std::optional<float> shortDistance) {
  NwAnswers a;
  a.description = "Test LPDA";
  a.mhz = 14;
  a.sweepDegrees = sweep;
  a.shortDistance = shortDistance;
  return a;
}

TEST(NwFile, UnsweptWithoutTermination) {
  const std::vector<std::string> expected = {
      "Test LPDA",
      "FREE SPACE SYMMETRIC",
      " 14MHz",
      " 4 6061-T6 Wires, Inches",
      "  ",
      " 1 0 -200 0 0 200 0 1",
      " 1 40 -150 0 40 150 0 0.75",
      " 1 70 -112.5 0 70 112.5 0 0.5625",
      " 1 92.5 -84.375 0 92.5 84.375 0 0.421875",
      "  ",
      "1 SOURCE",
      "Wire  4, Center",
      "  ",
      " 3 transmission lines",
      "Wire  1 center to wire  2 center  z= 100",
      "Wire  2 center to wire  3 center  z= 100",
      "Wire  3 center to wire  4 center  z= 100",
  };
  // The plain layout has five header lines and one wire per element: x at the element's position,
  // y from -L/2 to L/2. The source sits on the last wire, and one 100-ohm line joins each
  // neighbouring pair.
  EXPECT_EQ(crlfLines(nwFile(handDesign(), nwAnswers({}, {}))), expected);
}

TEST(NwFile, SweptWithTermination) {
  // Sweep angle 0: the arms continue the centre piece; every wire has the rear diameter DIA.
  const auto lines = crlfLines(nwFile(handDesign(), nwAnswers(0.0f, 5.0f)));
  // With a sweep, each element becomes three wires: its centre piece and two arms. The termination
  // puts a shorting wire first, at x = -5, the short distance behind element 1. So four elements
  // give 1 + 3·4 = 13 wires.
  const std::vector<std::string> head = {
      "Test LPDA",
      "FREE SPACE SYMMETRIC",
      " 14MHz",
      " 13 6061-T6 Wires, Inches",
      "  ",
      " 1 -5 -20 0 -5 20 0 1",
      " 1 0 -20 0 0 20 0 1",
      " 1 0 -20 0 0 -200 0 1",
      " 1 0 20 0 0 200 0 1",
      " 1 40 -15 0 40 15 0 1",
      " 1 40 -15 0 40 -150 0 1",
      " 1 40 15 0 40 150 0 1",
  };
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  const std::vector<std::string> tail = {
      "  ",
      "1 SOURCE",
      "Wire  11, Center",
      "  ",
      " 4 transmission lines",
      "Wire  1  center to wire  2  center  z= 100 short end1",
      "Wire  2 center to wire  5 center  z= 100",
      "Wire  5 center to wire  8 center  z= 100",
      "Wire  8 center to wire  11 center  z= 100",
  };
  // Five header lines, thirteen wire lines, then the nine tail lines: 27 in all.
  ASSERT_EQ(lines.size(), 5u + 13u + tail.size());
  // The source is wire 11, the centre piece of the fourth element. The line from the shorting wire
  // to wire 2 carries "short end1" and comes before the three element lines.
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(tail.size()), lines.end()),
            tail);
}

// Wire counts, the source wire and the pairs of the lines for all four layouts.
TEST(NwFile, CountsSourceAndLinePairs) {
  struct Case {
    bool swept, terminated;
    int wires, source;
    std::vector<std::pair<int, int>> pairs;
  };
  // The source is always the last element's centre wire. Unswept, that is wire 4, or 5 with the
  // termination. Swept, it is 3k-2 for element k, so element 4 gives 10, or 11 with the
  // termination. Line pairs link centre wires.
  const Case cases[] = {
      {false, false, 4, 4, {{1, 2}, {2, 3}, {3, 4}}},
      {false, true, 5, 5, {{2, 3}, {3, 4}, {4, 5}}},
      {true, false, 12, 10, {{1, 4}, {4, 7}, {7, 10}}},
      {true, true, 13, 11, {{2, 5}, {5, 8}, {8, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.swept ? "swept" : "unswept") +
                 (c.terminated ? " with" : " without") + " termination");
    const auto lines = crlfLines(
        nwFile(handDesign(), nwAnswers(c.swept ? std::optional<float>(30) : std::nullopt,
                                       c.terminated ? std::optional<float>(8) : std::nullopt)));
    EXPECT_EQ(lines[3], " " + std::to_string(c.wires) + " 6061-T6 Wires, Inches");
    int wireLines = 0;
    for (const auto& l : lines)
      if (l.rfind(" 1 ", 0) == 0 && fields(l).size() == 8) ++wireLines;
    EXPECT_EQ(wireLines, c.wires);
    EXPECT_EQ(linesStarting(lines, "Wire  " + std::to_string(c.source) + ", Center").size(), 1u);
    const auto tls = linesStarting(lines, "Wire ");
    // The "Wire " lines are the source line plus one per transmission line, including the short's
    // line when terminated.
    ASSERT_EQ(tls.size(), 1 + c.pairs.size() + (c.terminated ? 1 : 0));
    EXPECT_EQ(linesStarting(lines, " " + std::to_string(c.pairs.size() + (c.terminated ? 1 : 0)) +
                                       " transmission lines")
                  .size(),
              1u);
    // The element-to-element lines come last, so they are compared against the end of tls.
    for (std::size_t j = 0; j < c.pairs.size(); ++j)
      EXPECT_EQ(tls[tls.size() - c.pairs.size() + j],
                "Wire  " + std::to_string(c.pairs[j].first) + " center to wire  " +
                    std::to_string(c.pairs[j].second) + " center  z= 100");
  }
}

// A swept arm ends L(k)/2 from the element centre, turned forward by the angle (with 3.14 for pi);
// the ends are written with 16 digits, so they agree to 1e-12.
TEST(NwFile, SweptArmsEndAtHalfTheElementTurnedForward) {
  const Design d = handDesign();
  const auto lines = crlfLines(nwFile(d, nwAnswers(30.0f, {})));
  // The angle is converted to radians with the float 3.14 for pi, as the file does. For example,
  // 30 degrees gives about 0.52333.
  const double angle = double(3.14f) * 30.0 / 180.0;
  for (int k = 1; k <= 4; ++k) {
    const auto first = fields(lines[5 + 3 * (k - 1) + 1]),
               second = fields(lines[5 + 3 * (k - 1) + 2]);
    const double half = double(d.L[k]) / 2, x = double(d.DCUM[k - 1]);
    // first[4] and first[5] are the far end of the first arm. It moves forward by sin(angle)·L/2
    // from the element's x and lies -cos(angle)·L/2 to the side.
    EXPECT_NEAR(std::strtod(first[4].c_str(), nullptr), std::sin(angle) * half + x, 1e-12);
    EXPECT_NEAR(std::strtod(first[5].c_str(), nullptr), -std::cos(angle) * half, 1e-12);
    EXPECT_NEAR(std::strtod(second[5].c_str(), nullptr), std::cos(angle) * half, 1e-12);
  }
}

// Negative coordinates get one blank of their own; no two numbers touch.
TEST(NwFile, NumbersOfAWireLineAreSeparatedByOneBlank) {
  // A sweep of 10 and a short of 3 produce negative and fractional coordinates on every kind of
  // wire.
  for (const auto& l : crlfLines(nwFile(handDesign(), nwAnswers(10.0f, 3.0f)))) {
    if (l.rfind(" 1 ", 0) != 0) continue;
    EXPECT_EQ(l.find("  "), std::string::npos) << l;
    EXPECT_EQ(fields(l).size(), 8u) << l;
  }
}

}  // namespace
}  // namespace arven::test
