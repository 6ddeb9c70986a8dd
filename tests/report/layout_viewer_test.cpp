#include "report/layout_viewer.hpp"

#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace arven {
namespace {

constexpr int kInk = 15, kPaper = 9;

struct LayoutViewer : ::testing::Test {
  test::TestConsole tc;
  Design d;
  LayoutViewer() {
    // A 400-inch rear element, the next one 160 inches in front of it, a third 144 further on.
    d.N = 3;
    d.TAU = 0.9f, d.SIGMA = 0.15f, d.F1 = 14, d.FH = 30;
    d.L[1] = 400, d.L[2] = 360, d.L[3] = 324;
    d.DCUM[0] = 0, d.DCUM[1] = 160, d.DCUM[2] = 304;
    d.HAVE_DESIGN = true;
  }
  // Runs the viewer until the keys run out.
  void view() {
    test::runFlow([&] { viewLayout(tc.con, d); });
  }
  int px(int x, int y) const { return tc.surface.pixel(x, y); }
  // The inked run of row y that contains x: its first and last x.
  std::pair<int, int> runAt(int x, int y) const {
    int a = x, b = x;
    while (a > 0 && px(a - 1, y) == kInk) --a;
    while (b < 639 && px(b + 1, y) == kInk) ++b;
    return {a, b};
  }
  // The inked run of column x that starts at y, going down: its last y.
  int columnEnd(int x, int y) const {
    while (y < 479 && px(x, y + 1) == kInk) ++y;
    return y;
  }
};

TEST_F(LayoutViewer, FirstSizeThenOneMagnification) {
  view();
  // 400 inches at s = 8: 100 pixels from end to end, centred on x = 320.
  ASSERT_EQ(px(320, 25), kInk);
  EXPECT_EQ(runAt(320, 25), std::make_pair(270, 370));
  // 160 inches along the boom: 160 / (8 / 1.5) = 30 pixels below the rear element.
  EXPECT_EQ(runAt(300, 55), std::make_pair(275, 365));
  EXPECT_EQ(px(300, 54), kPaper);
  // The front element, 304 inches back: y = 82, half length 40.5 rounded away from zero.
  EXPECT_EQ(runAt(300, 82), std::make_pair(280, 361));
  // The boom ends on the front element's line.
  EXPECT_EQ(columnEnd(320, 25), 82);
  EXPECT_EQ(tc.row(20), "    Untitled Design" + std::string(40, ' ') + "Magnify? (Y/N)");
  EXPECT_EQ(tc.row(21), "   3 elements");
  EXPECT_EQ(tc.row(22), "   TAU= 0.90");
  EXPECT_EQ(tc.row(23), "   SIGMA= 0.15");
  EXPECT_EQ(tc.row(24), "   14 -  30 MHz");

  // Other keys leave the drawing as it is; Y halves s and draws everything again.
  tc.key("x").key(keys::kUp).key("y");
  view();
  EXPECT_EQ(runAt(320, 25), std::make_pair(220, 420));
  EXPECT_EQ(runAt(300, 85), std::make_pair(230, 410));  // 160 / (4 / 1.5) = 60 pixels down
  EXPECT_EQ(columnEnd(320, 25), 139);                   // 304 / (4 / 1.5) = 114 pixels down
  EXPECT_EQ(px(280, 82), kPaper);                       // the old drawing is gone
  EXPECT_EQ(tc.row(20), "    Untitled Design" + std::string(40, ' ') + "Magnify? (Y/N)");
}

TEST_F(LayoutViewer, MagnifiesWithoutLimitAndReturnsOnN) {
  tc.key("Y").key("y").key("y").key("N").line("anything");
  viewLayout(tc.con, d);  // returns: all keys used
  EXPECT_EQ(tc.keys.remaining(), 0u);
  // s = 1: the rear element runs off both sides and is clipped.
  EXPECT_EQ(runAt(320, 25), std::make_pair(0, 639));
  EXPECT_EQ(tc.row(22).substr(59), "Press 'ENTER' to");
  EXPECT_EQ(tc.row(23).substr(59), "return to Main Menu");
  EXPECT_EQ(tc.row(24).substr(59), "anything");
}

TEST_F(LayoutViewer, BoomEndsOnTheLastDrawnElementForAnyCount) {
  d.N = 2;
  view();
  EXPECT_EQ(columnEnd(320, 25), 55);
  d.N = 1;
  view();
  EXPECT_EQ(px(320, 26), kPaper);
}

TEST_F(LayoutViewer, RefusesWithoutACalculatedDesign) {
  d.HAVE_DESIGN = false;
  tc.line("");
  viewLayout(tc.con, d);
  EXPECT_EQ(tc.row(1), " You must calculate the design before you view it.");
  EXPECT_EQ(tc.row(2), "");
  EXPECT_EQ(tc.row(3), "Press 'ENTER' to return to the Main Menu.?");
}

}  // namespace
}  // namespace arven
