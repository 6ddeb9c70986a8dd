// How the sheet writes a length: plainly at any size, inches with the nearest sixteenth.
#include <gtest/gtest.h>

#include "sheet/sheet_text.hpp"

namespace arven::sheet {
namespace {

TEST(SheetText, InchesShowTheNearestSixteenth) {
  const struct {
    double inches;
    const char* text;
  } cases[] = {{0, "0"},           {0.03, "0"},           {0.04, "1/16"},        {0.75, "3/4"},
               {2.4375, "2 7/16"}, {12.999, "13"},        {107.537, "107 9/16"}, {-20.0, "-20"},
               {-0.5, "-1/2"},     {1720.594, "1720 5/8"}};
  for (const auto& c : cases) EXPECT_EQ(sixteenths(c.inches), c.text) << c.inches;
  EXPECT_EQ(lengthWithUnit(2.4375, false), "2.438 in (2 7/16)");
  EXPECT_EQ(lengthWithUnit(2.4375, true), "61.9 mm");
}

TEST(SheetText, SmallDiametersStayReadable) {
  // Not "(1/16)" for every thin element: the nearest 1/32, or millimetres below 1/4 inch.
  EXPECT_EQ(diameterText(0.523, false), "0.523 in (17/32)");
  EXPECT_EQ(diameterText(1.35, false, false), "1.350 (1 11/32)");
  EXPECT_EQ(diameterText(0.0808, false), "0.081 in (2.1 mm)");
  EXPECT_EQ(diameterText(0.0625, false, false), "0.062 (1.6 mm)");
  EXPECT_EQ(diameterText(0.5, true), "12.7 mm");
}

TEST(SheetText, NumbersArePlainAtAnySize) {
  // Where the screens' pictures overflow into "%e+1", the sheet writes every digit.
  EXPECT_EQ(plainLength(12.84, false), "12.840");
  EXPECT_EQ(plainLength(123456.789, false), "123456.789");
  EXPECT_EQ(plainLength(123456.789, true), "3135808.8");
  EXPECT_EQ(plainLength(-0.0001, false), "0.000");
}

}  // namespace
}  // namespace arven::sheet
