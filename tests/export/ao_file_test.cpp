// The AO and NEC4WIN95 files: the feeder built out of wires.
#include "export/ao_file.hpp"

#include <gtest/gtest.h>

#include "export/export_fixtures.hpp"

namespace arven::test {
namespace {

// An empty shortDistance means no termination wires; a value places them that far behind element 1
// (x = -5 for 5.0). spacing sets the gap between the two feeder conductors.
AoAnswers aoAnswers(std::optional<float> shortDistance, float spacing = 2) {
  AoAnswers a;
  a.description1 = "Test LPDA";
  a.description2 = "Second";
  a.mhz = 14;
  a.spacing = spacing;
  a.tubeDiameter = 0.5f;
  a.segments = 5;
  a.shortDistance = shortDistance;
  return a;
}

// handDesign has four elements at x 0, 40, 70 and 92.5, half-lengths 200 down to 84.375. Each
// element is two half wires on opposite conductors at z = ±spacing/2. Each gap adds two feeder
// wires, and the last wire joins the conductors at the front element as the source: 4·4−1 = 15
// wires.
TEST(AoFile, AoWithoutTermination) {
  const std::vector<std::string> expected = {
      "Test LPDA",
      "Free Space ",
      " 14MHz",
      " 15 6061-T6 Wires, Inches",
      "  ",
      " 1 0  -200  -1 0 0  -1 1",
      " 1 0 0 1 0 200 1 1",
      "  ",
      " 1 40  -150   1 40 0   1 1",
      " 1 40 0  -1 40 150  -1 1",
      "  ",
      " 1 70  -112.5  -1 70 0  -1 1",
      " 1 70 0   1 70 112.5   1 1",
      "  ",
      " 1 92.5  -84.375   1 92.5 0   1 1",
      " 1 92.5 0  -1 92.5 84.375  -1 1",
      "  ",
      "  ",
      " 1 0 0 1 40 0 1 0.5",
      " 1 0 0  -1 40 0  -1 0.5",
      " 1 40 0 1 70 0 1 0.5",
      " 1 40 0  -1 70 0  -1 0.5",
      " 1 70 0 1 92.5 0 1 0.5",
      " 1 70 0  -1 92.5 0  -1 0.5",
      " 1 92.5 0 1 92.5 0  -1 0.5",
      " ",
      "1 SOURCE",
      "Wire  15, Center",
      "  ",
  };
  EXPECT_EQ(crlfLines(aoFile(handDesign(), aoAnswers({}), AoVariant::Ao)), expected);
}

// A termination puts four wires ahead of the rest: a stub of half-length 20 at x = −5 and two
// feeder wires to element 1. That makes 19 wires, and with its separator line the file grows by
// five lines.
TEST(AoFile, AoTerminationWiresComeFirst) {
  const auto lines = crlfLines(aoFile(handDesign(), aoAnswers(5.0f), AoVariant::Ao));
  const std::vector<std::string> head = {
      "Test LPDA",
      "Free Space ",
      " 14MHz",
      " 19 6061-T6 Wires, Inches",
      "  ",
      " 1  -5  -20 1  -5 0 1 1",
      " 1  -5 0  -1  -5 20  -1 1",
      " 1  -5 0 1 0 0 1 0.5",
      " 1  -5 0  -1 0 0  -1 0.5",
      " ",
      " 1 0  -200  -1 0 0  -1 1",
  };
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  // The source line names the last wire, which is now 19.
  EXPECT_EQ(lines[lines.size() - 2], "Wire  19, Center");
  EXPECT_EQ(lines.size(), 29u + 5u);
}

// Each wire gets a tag and the 5 segments asked for, except the 2-segment source. The conductors
// sit at z 0 and spacing instead of ±spacing/2. The source sits on segment 70, which is 14 wires
// of 5 segments.
TEST(AoFile, Nec4Win95WithoutTermination) {
  const std::vector<std::string> expected = {
      "CM Test LPDA",
      "CM Second",
      "CE file created by ARVEN 3.3",
      "Free Space ",
      "UNITS Inches",
      "Height 120.000",
      "Circular Boundary",
      "F 14",
      "GW 1 5 0  -200 0 0 0 0 1",
      "GW 2 5 0 0 2 0 200 2 1",
      "GW 3 5 40  -150 2 40 0   2 1",
      "GW 4 5 40 0   0 40 150   0 1",
      "GW 5 5 70  -112.5 0 70 0   0 1",
      "GW 6 5 70 0   2 70 112.5   2 1",
      "GW 7 5 92.5  -84.375 2 92.5 0   2 1",
      "GW 8 5 92.5 0   0 92.5 84.375   0 1",
      "GW 9 5 0 0 2 40 0 2 0.5",
      "GW 10 5 0 0   0 40 0   0 0.5",
      "GW 11 5 40 0 2 70 0 2 0.5",
      "GW 12 5 40 0   0 70 0   0 0.5",
      "GW 13 5 70 0 2 92.5 0 2 0.5",
      "GW 14 5 70 0   0 92.5 0   0 0.5",
      "GW 15 2 92.5 0 2 92.5 0   0 0.5",
      "S  1 70 100  0",
      "Coax  50",
  };
  EXPECT_EQ(crlfLines(aoFile(handDesign(), aoAnswers({}), AoVariant::Nec4Win95)), expected);
}

TEST(AoFile, Nec4Win95WithTermination) {
  const auto lines = crlfLines(aoFile(handDesign(), aoAnswers(5.0f), AoVariant::Nec4Win95));
  const std::vector<std::string> wires = {
      "GW 1 1  -5  -20 2  -5 0 2 1", "GW 2 1  -5 0 0  -5 20 0 1", "GW 3 1  -5 0 2 0 0 2 0.5",
      "GW 4 1  -5 0 0 0 0 0 0.5",    "GW 5 5 0  -200 0 0 0 0 1",
  };
  ASSERT_EQ(lines.size(), 8u + 19u + 1u);  // no "Coax  50"
  // The termination wires take tags 1 to 4 with one segment each, so element 1's first half
  // becomes tag 5.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 13), wires);
  EXPECT_EQ(lines[26], "GW 19 2 92.5 0 2 92.5 0   0 0.5");
  EXPECT_EQ(lines[27], "S  1 73 100  0");
}

// Counts for N = 4..8 with and without termination: W, the tags, SEG and the closing lines.
TEST(AoFile, CountsTagsAndSourceSegment) {
  for (float n : {4.0f, 5.0f, 8.0f}) {
    for (bool terminated : {false, true}) {
      Design d = lpdaDesign(14, 30, n, 0.15f, 1, 100);
      const int N = static_cast<int>(n);
      // Two wires per element, two per gap between elements and one source give 2N + 2(N−1) + 1 =
      // 4N − 1; a termination adds four.
      const int W = terminated ? 4 * N + 3 : 4 * N - 1;
      SCOPED_TRACE("N " + std::to_string(N) + (terminated ? " with termination" : ""));
      const std::optional<float> sd = terminated ? std::optional<float>(10) : std::nullopt;
      const auto ao = crlfLines(aoFile(d, aoAnswers(sd), AoVariant::Ao));
      EXPECT_EQ(ao[3], " " + std::to_string(W) + " 6061-T6 Wires, Inches");
      EXPECT_EQ(ao[ao.size() - 2], "Wire  " + std::to_string(W) + ", Center");
      EXPECT_EQ(readAoWires(aoFile(d, aoAnswers(sd), AoVariant::Ao)).wires.size(),
                static_cast<std::size_t>(W));

      AoAnswers a = aoAnswers(sd);
      a.segments = 7;
      const auto n4w = crlfLines(aoFile(d, a, AoVariant::Nec4Win95));
      const auto gw = linesStarting(n4w, "GW");
      ASSERT_EQ(gw.size(), static_cast<std::size_t>(W));
      for (int t = 1; t <= W; ++t) {
        const auto f = fields(gw[t - 1]);
        EXPECT_EQ(f[1], std::to_string(t));
        // When a termination exists, tags 1 to 4 are its one-segment wires; the last tag is the
        // two-segment source, and every other tag carries the 7 segments asked for.
        const char* segs = terminated && t <= 4 ? "1" : t == W ? "2" : "7";
        EXPECT_EQ(f[2], segs) << gw[t - 1];
      }
      // For N = 4 unterminated this is 14·6 + 16 − 2 = 98, i.e. 14 wires of 7 segments; terminated
      // it is 84 + 17 = 101.
      const int seg = (4 * N - 2) * 6 + 4 * N + (terminated ? 1 : -2);
      EXPECT_EQ(linesStarting(n4w, "S  1").at(0), "S  1 " + std::to_string(seg) + " 100  0");
      // Only the unterminated file ends with Coax 50.
      EXPECT_EQ(n4w.back() == "Coax  50", !terminated);
      EXPECT_EQ(linesStarting(n4w, "Coax").size(), terminated ? 0u : 1u);
    }
  }
}

// The first half of an odd element hangs on the lower conductor and that of an even element on
// the upper one; the second half always on the other: the transposition of the feeder.
TEST(AoFile, HalvesAlternateBetweenTheConductors) {
  const Design d = lpdaDesign(14, 30, 7, 0.15f, 1, 100);
  const float s = 3;
  for (AoVariant v : {AoVariant::Ao, AoVariant::Nec4Win95}) {
    const std::string text = aoFile(d, aoAnswers(12.0f, s), v);
    const WireModel m = v == AoVariant::Ao ? readAoWires(text) : readN4wWires(text);
    // The Ao form centres the conductors at ±s/2; the Nec4Win95 form puts them at 0 and s.
    const double lower = v == AoVariant::Ao ? -1.5 : 0, upper = v == AoVariant::Ao ? 1.5 : 3;
    ASSERT_EQ(m.wires.size(), 4u * 7 + 3);
    for (int k = 1; k <= 7; ++k) {
      // Wires 0 to 3 are the termination, so element k's halves are wire 4 + 2(k−1) and the wire
      // after it.
      const ModelWire& first = m.wires[4 + 2 * (k - 1)];
      const ModelWire& second = m.wires[4 + 2 * (k - 1) + 1];
      SCOPED_TRACE("element " + std::to_string(k));
      EXPECT_LT(std::min(first.y1, first.y2), 0);
      EXPECT_GT(std::max(second.y1, second.y2), 0);
      const double firstZ = k % 2 ? lower : upper, secondZ = k % 2 ? upper : lower;
      EXPECT_EQ(first.z1, firstZ);
      EXPECT_EQ(first.z2, firstZ);
      EXPECT_EQ(second.z1, secondZ);
      EXPECT_EQ(second.z2, secondZ);
      EXPECT_FLOAT_EQ(static_cast<float>(first.x1), d.DCUM[k - 1]);  // 7 digits
      EXPECT_EQ(first.diameter, 1.0);                                // DIA, no tapering
    }
    // The source spans the conductors at the front element.
    const ModelWire& src = m.wires[m.source];
    EXPECT_FLOAT_EQ(static_cast<float>(src.x1), d.DCUM[6]);
    EXPECT_EQ(std::max(src.z1, src.z2), upper);
    EXPECT_EQ(std::min(src.z1, src.z2), lower);
  }
}

// The upper conductor of the termination and of element 1 is written with 7 digits, that of the
// other elements, the feeder and the source with 16.
TEST(AoFile, Nec4Win95UpperConductorDigits) {
  const auto lines = crlfLines(aoFile(handDesign(), aoAnswers(5.0f, 2.2f), AoVariant::Nec4Win95));
  EXPECT_EQ(lines[8], "GW 1 1  -5  -20 2.2  -5 0 2.2 1");
  EXPECT_EQ(lines[13], "GW 6 5 0 0 2.2 0 200 2.2 1");
  // 2.2 stored as a float and printed with 16 digits is 2.200000047683716; tags 1 and 6 still
  // print 2.2.
  EXPECT_EQ(lines[14], "GW 7 5 40  -150 2.200000047683716 40 0   2.200000047683716 1");
}

// Either case of A selects Ao, while '4' and '$' both give Nec4Win95.
TEST(AoFile, VariantFromTheSaveMenuKey) {
  EXPECT_EQ(aoVariantOf('A'), AoVariant::Ao);
  EXPECT_EQ(aoVariantOf('a'), AoVariant::Ao);
  EXPECT_EQ(aoVariantOf('4'), AoVariant::Nec4Win95);
  EXPECT_EQ(aoVariantOf('$'), AoVariant::Nec4Win95);
}

}  // namespace
}  // namespace arven::test
