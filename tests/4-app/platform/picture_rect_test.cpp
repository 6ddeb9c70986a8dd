/*
 * Checks where the 640x480 picture goes in a window: the largest whole multiple that fits,
 * centred. For 1920x1080 that is 1280x960 at (320, 60). An area smaller than the picture shrinks
 * it, keeping its shape.
 */
#include <gtest/gtest.h>

#include "platform/sdl_window.hpp"

using arven::PictureRect;
using arven::pictureRect;

namespace arven {
// gtest uses this to print rectangles in failure messages.
void PrintTo(const PictureRect& r, std::ostream* os) {
  *os << r.w << "x" << r.h << " at " << r.x << "," << r.y;
}
}  // namespace arven

TEST(PictureRect, LargestWholeMultipleCentred) {
  const std::pair<std::pair<int, int>, PictureRect> table[] = {
      {{640, 480}, {0, 0, 640, 480}},
      {{1000, 700}, {180, 110, 640, 480}},  // not yet room for twice the size
      {{1279, 960}, {319, 240, 640, 480}},
      {{1280, 960}, {0, 0, 1280, 960}},
      {{1920, 1080}, {320, 60, 1280, 960}},    // a maximised window on a full-HD screen
      {{3840, 2160}, {640, 120, 2560, 1920}},  // 4K: four times
      {{2560, 1440}, {320, 0, 1920, 1440}},
  };
  for (const auto& [size, rect] : table)
    EXPECT_EQ(pictureRect(size.first, size.second), rect) << size.first << "x" << size.second;
}

TEST(PictureRect, SmallerAreaShrinksKeepingTheShape) {
  EXPECT_EQ(pictureRect(320, 480), (PictureRect{0, 120, 320, 240}));
  EXPECT_EQ(pictureRect(640, 240), (PictureRect{160, 0, 320, 240}));
  EXPECT_EQ(pictureRect(0, 0), (PictureRect{0, 0, 0, 0}));
}
