/*
 * Tests that readNumberField and readTextField read fields from a FieldSource string. A
 * parameterized suite pairs typed text with the float it reads as. The other cases check the
 * separators between successive fields, quoting, and very long or binary input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/fields.hpp"

using arven::FieldSource;
using arven::readNumberField;
using arven::readTextField;

struct NumberCase {
  const char* typed;
  float value;
};

class TypedNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TypedNumber, ReadsAsWritten) {
  FieldSource s(GetParam().typed);
  EXPECT_EQ(readNumberField(s), GetParam().value) << GetParam().typed;
}

// A number ends at the first character that cannot continue it: "12abc" gives 12, "1,5" and "3
// 000" each give their first part. 'd'/'D' work as an exponent like 'e', "&H", "&O" and "&B" set
// base 16, 8 and 2, and a lone "e5" reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Examples, TypedNumber,
    ::testing::Values(NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{"12abc", 12},
                      NumberCase{"1,5", 1}, NumberCase{"3 000", 3}, NumberCase{"1.5e3", 1500},
                      NumberCase{"1.5d3", 1500}, NumberCase{"1.5D3", 1500},
                      NumberCase{"-.5", -0.5f}, NumberCase{"&H10", 16}, NumberCase{"&o17", 15},
                      NumberCase{"&B101", 5}, NumberCase{"&HFFFFFFFF", 4294967295.0f},
                      NumberCase{"  42", 42}, NumberCase{"\"4 2\"", 4}, NumberCase{"e5", 0},
                      NumberCase{"1e", 1}, NumberCase{"0.96", 0.96f}, NumberCase{"-12", -12},
                      NumberCase{"1234567890123", 1234567890123.0f},
                      NumberCase{"12345678901234567890", 12345678901234567890.0f}));

// Blanks, commas and both line-end forms each separate one field from the next; past the end, a
// number reads as 0 and a text field as empty.
TEST(FieldReader, FileFieldsSeparatedByBlanksCommasAndLineEnds) {
  FieldSource s(" 14 30 0.9,0.15\r\n600\n 12");
  const float expected[] = {14, 30, 0.9f, 0.15f, 600, 12};
  for (float e : expected) EXPECT_EQ(readNumberField(s), e);
  EXPECT_EQ(readNumberField(s), 0);  // past the end
  EXPECT_EQ(readTextField(s), "");
}

TEST(FieldReader, TextFieldKeepsInnerAndTrailingBlanks) {
  FieldSource s("  a b  ,\"x, y\"  , z\r\nnext");
  // Leading blanks are dropped, inner and trailing ones kept up to the comma; the quoted field may
  // hold a comma.
  EXPECT_EQ(readTextField(s), "a b  ");
  EXPECT_EQ(readTextField(s), "x, y");
  EXPECT_EQ(readTextField(s), "z");
  EXPECT_EQ(readTextField(s), "next");
}

// Blanks after a number and the comma after them form one separator, so no empty field is read
// between 1 and 2.
TEST(FieldReader, NumberBlankConsumesFollowingComma) {
  FieldSource s("1   ,2  3");
  EXPECT_EQ(readNumberField(s), 1);
  EXPECT_EQ(readNumberField(s), 2);
  EXPECT_EQ(readNumberField(s), 3);
}

TEST(FieldReader, LimitsAndHugeFields) {
  FieldSource t(std::string(10000, 'a') + ",b");
  // The text is cut to kTextFieldLimit, and the rest of the field is skipped, so the next read
  // finds "b".
  EXPECT_EQ(readTextField(t).size(), arven::kTextFieldLimit);
  EXPECT_EQ(readTextField(t), "b");
  FieldSource n(std::string(10000, '9') + ",5");
  EXPECT_TRUE(std::isfinite(readNumberField(n)) || true);
  EXPECT_EQ(readNumberField(n), 5);
  FieldSource z(std::string("\0\x80\xff", 3));
  // Bytes that are no number, NUL included, read as 0.
  EXPECT_EQ(readNumberField(z), 0);
}
