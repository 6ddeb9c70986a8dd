/*
 * Checks the console's text cursor and drawing on a grid of 80 columns and 30 rows over a surface
 * 640 pixels wide. The cases cover deferred wrap at the line's end, scrolling that moves drawings
 * with the text, tab and backspace, the rounding of coordinates and the clipping of lines.
 */
#include <gtest/gtest.h>

#include "support/harness.hpp"

using arven::test::TestConsole;

TEST(ConsoleWriting, EightyCharacterLineLeavesEmptyRowBelow) {
  TestConsole t;
  // The 80th character fills the row and leaves the wrap pending; the line end then adds its own
  // newline, leaving row 2 empty.
  t.con.printLine(std::string(80, 'x'));
  t.con.printLine("next");
  EXPECT_EQ(t.row(1), std::string(80, 'x'));
  EXPECT_EQ(t.row(2), "");
  EXPECT_EQ(t.row(3), "next");
}

TEST(ConsoleWriting, BottomRightCellWaitsForNextCharacterToScroll) {
  TestConsole t;
  t.con.printLine("top");
  // Row 30, column 80 is the last cell. The scroll comes only when the next character ("A") is
  // written, not when "Z" is.
  t.con.locate(30, 80);
  t.con.print("Z");
  EXPECT_EQ(t.row(1), "top");
  EXPECT_EQ(t.con.cursorRow(), 30);
  t.con.print("A");
  EXPECT_EQ(t.row(1), "");
  EXPECT_EQ(t.row(29).back(), 'Z');
  EXPECT_EQ(t.row(30), "A");
}

TEST(ConsoleWriting, LocateCancelsPendingWrap) {
  TestConsole t;
  t.con.printLine("top");
  t.con.locate(30, 80);
  t.con.print("Z");
  t.con.locate(5, 1);
  t.con.print("B");
  EXPECT_EQ(t.row(1), "top");
  EXPECT_EQ(t.row(5), "B");
}

// One text row is 16 pixels: after the scroll, the line drawn at y 40 stands at y 24.
TEST(ConsoleWriting, LineEndOnLastRowScrollsDrawingsToo) {
  TestConsole t;
  t.con.line(0, 40, 639, 40);
  const auto fg = t.con.foreground();
  ASSERT_EQ(t.surface.pixel(10, 40), fg);
  t.con.locate(30, 1);
  t.con.newline();
  EXPECT_EQ(t.surface.pixel(10, 24), fg);
  EXPECT_NE(t.surface.pixel(10, 40), fg);
}

TEST(ConsoleWriting, TabStopsEveryEightColumns) {
  TestConsole t;
  t.con.print("ab\tc\t\td");
  // Stops are at columns 9, 17, 25: "ab" then c at 9; the two tabs take d to 25.
  EXPECT_EQ(t.row(1), "ab      c               d");
}

TEST(ConsoleWriting, BackspaceStopsAtColumnOne) {
  TestConsole t;
  // The leading backspaces stay at column 1. The third moves back onto 'b', which 'c' overwrites.
  t.con.print("\b\bab\bc");
  EXPECT_EQ(t.row(1), "ac");
}

TEST(ConsoleDrawing, CoordinatesRoundHalfAwayFromZero) {
  EXPECT_EQ(arven::roundCoordinate(2.5), 3);
  EXPECT_EQ(arven::roundCoordinate(-2.5), -3);
  EXPECT_EQ(arven::roundCoordinate(2.49), 2);
  EXPECT_EQ(arven::roundCoordinate(0), 0);
  EXPECT_EQ(arven::roundCoordinate(-0.4), 0);
}

TEST(ConsoleDrawing, LinesAreClippedAndIncludeBothEnds) {
  TestConsole t;
  const auto fg = t.con.foreground();
  // Endpoints far off the surface are clipped to it, not overflowed.
  t.con.line(-1e30, 100, 1e30, 100);
  EXPECT_EQ(t.surface.pixel(0, 100), fg);
  EXPECT_EQ(t.surface.pixel(639, 100), fg);
  // 10.5 rounds to 11, so pixel 10 stays untouched, and the far end, 20, is drawn.
  t.con.line(10.5, 200, 20, 200);
  EXPECT_NE(t.surface.pixel(10, 200), fg);
  EXPECT_EQ(t.surface.pixel(11, 200), fg);
  EXPECT_EQ(t.surface.pixel(20, 200), fg);
  t.con.line(std::nan(""), 0, 5, 5);  // nothing drawn, no crash
}
