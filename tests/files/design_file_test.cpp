#include "files/design_file.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "files_fixture.hpp"

namespace {

using arven::applyDesignFile;
using arven::designFileText;
using arven::parseDesignFile;
using arven::test::exampleDesign;
using arven::test::expectShortFormFields;
using arven::test::kShortFormFile;

TEST(DesignFileText, ExampleLinesByteForByte) {
  const arven::Design d = exampleDesign();
  EXPECT_EQ(designFileText(d, true), " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n");
  EXPECT_EQ(designFileText(d, false), " 14 30 0.9 0.15 600 12 96 320 1.5\r\n");
}

TEST(DesignFileText, EveryFreeFormatValueReadsBack) {
  arven::Design d = exampleDesign();
  d.F1 = 1234567.0f, d.FH = 3.0e9f, d.TAU = 0.987654321f, d.SIGMA = 1.0e-5f, d.BL = 0.1f;
  d.N = 10.5f, d.D[1] = 1.0f / 3.0f, d.L[1] = 2.0f / 3.0f, d.DIA = 12345.678f;
  d.DIAF = 6.0e-8f, d.DIAR = 99999.99f, d.ZCHAR = 123.4567f;
  std::string why;
  const auto file = parseDesignFile(designFileText(d, true), true, why);
  ASSERT_TRUE(file) << why;
  const float want[] = {d.F1,   d.FH,   d.TAU, d.SIGMA, d.BL,   d.N,
                        d.D[1], d.L[1], d.DIA, d.DIAF,  d.DIAR, d.ZCHAR};
  for (int i = 0; i < 12; ++i)
    EXPECT_NEAR(file->values[i], want[i], std::fabs(want[i]) * 1e-6) << "field " << i + 1;
}

// Files written on other systems: line ends, a Ctrl-Z, commas and tabs between the numbers,
// the numbers over several lines, text after the last field.
TEST(ParseDesignFile, ReadsFilesFromOtherSystems) {
  const char* texts[] = {
      " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n",
      " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\n",
      " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n\x1a",
      " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\x1a\x1a garbage",
      "14,30,0.9,0.15,600,12,96,320,1.5,0.5,1.5,100\r\n",
      "14, 30 ,\t0.9\t0.15 600 12 96 320 1.5 0.5 1.5 100",
      " 14 30 0.9 0.15 600 12\r\n 96 320 1.5\n0.5 1.5 100\r\n",
      " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100 and more\r\nlines\r\n",
      // An editor's UTF-8 byte-order mark: it was read as a first field of 0, and every value
      // after it one field late.
      "\xEF\xBB\xBF 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n",
      "\357\273\27714,30,0.9,0.15,600,12,96,320,1.5,0.5,1.5,100\r\n",  // the mark in octal
  };
  for (const char* text : texts) {
    std::string why;
    const auto file = parseDesignFile(text, true, why);
    ASSERT_TRUE(file) << text << ": " << why;
    arven::Design d;
    applyDesignFile(d, *file);
    EXPECT_EQ(designFileText(d, true), " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n") << text;
  }
}

TEST(ParseDesignFile, RefusesWhatCannotMakeADesign) {
  struct Case {
    std::string text;
    bool longForm;
    const char* why;
  } cases[] = {
      {"", true, "it holds 0 numbers where 12 are needed"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5\r\n", true, "it holds 9 numbers where 12 are needed"},
      {" 14 30 0.9 0.15 600 12 96\r\n", false, "it holds 7 numbers where 9 are needed"},
      {" 14 30 0.9 0.15 600 12 96 320\x1a 1.5\r\n", false, "it holds 8 numbers where 9 are needed"},
      {" 14 30 0.9 0.15 600 12 96 320\r\n\r\n 1.5\r\n", false,
       "it holds 8 numbers where 9 are needed"},
      {" 14,,0.9 0.15 600 12 96 320 1.5\r\n", false, "field 2 is empty"},
      // The count is of numbers only while every field before the missing ones holds one.
      {"\r\n 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n", true, "field 1 is empty"},
      {"hello world this is a file of plain words\r\n", true, "field 1, hello, is not a number"},
      {" 14 30 hello 0.15 600 12 96 320\r\n", false, "field 3, hello, is not a number"},
      {" 14 30 0.9 0.15 600 200 96 320 1.5\r\n", false, "N is 200, not within 1 to 65"},
      {" 14 30 0.9 0.15 600 0 96 320 1.5\r\n", false, "N is 0, not within 1 to 65"},
      {" 14 30 0.9 0.15 600 -3 96 320 1.5\r\n", false, "N is -3, not within 1 to 65"},
      {" 14 30 0.9 0.15 600 65.5 96 320 1.5\r\n", false, "N is 65.5, not within 1 to 65"},
      {" 14 30 0.9 0.15 600 12 96 1e39 1.5\r\n", false, "L(1) is not a finite number"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 -1e40\r\n", true, "ZCHAR is not a finite number"},
      {" 14 30 abc 0.15 600 12 96 320 1.5\r\n", false, "field 3, abc, is not a number"},
      {" 14 30 0.9 0.15 600 x12 96 320 1.5\r\n", false, "field 6, x12, is not a number"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       true, "field 1 is not a number"},
      {" 14 30 1 0 600 12 0 320 1 1 1 100\r\n", true, "SIGMA is zero"},
      // A word reads as 0. It is named before any check of a field after it: a word put before
      // the numbers of a file was refused for the shifted N of 600, and a word where 0 would do
      // was taken as 0 without a word said.
      {"abc 14 30 0.9 0.15 600 20 96 320 1.5 0.5 1.5 75\r\n", true,
       "field 1, abc, is not a number"},
      {" abc 30 0.9 0.15 600 12 96 320 1.5", false, "field 1, abc, is not a number"},
      {" 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 none\r\n", true,
       "field 12, none, is not a number"},
      // A fault before the word still comes first.
      {" 14 30 0.9 0.15 600 100 96 320 abc\r\n", false, "N is 100, not within 1 to 65"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(parseDesignFile(c.text, c.longForm, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
  // The edges of the tables are fine.
  for (const char* text :
       {" 14 30 0.9 0.15 600 65 96 320 1.5", " 14 30 0.9 0.15 600 1 96 320 1.5"}) {
    std::string why;
    EXPECT_TRUE(parseDesignFile(text, false, why)) << text << ": " << why;
  }
}

// A fractional count (made by hand, or by an older design by element count) is used by its whole
// part everywhere: the loops stopped there, but indexes formed from N rounded half to even and
// read entries no loop had computed, and the NEC deck carried the fraction.
TEST(ApplyDesignFile, FractionalCountIsItsWholePart) {
  for (const char* n : {"10.5", "10.93", "10"}) {
    std::string why;
    const auto file =
        parseDesignFile(std::string(" 14 30 0.9 0.15 600 ") + n + " 96 320 1.5\r\n", false, why);
    ASSERT_TRUE(file) << why;
    arven::Design d;
    applyDesignFile(d, *file);
    EXPECT_EQ(d.N, 10.0f) << n;
    EXPECT_EQ(arven::elementIndex(d.N), 10) << n;
  }
}

TEST(ApplyDesignFile, ShortFormTakesDiametersFromDia) {
  arven::Design d = exampleDesign();
  d.ZCHAR = 123;
  std::string why;
  const auto file = parseDesignFile(kShortFormFile, false, why);
  ASSERT_TRUE(file) << why;
  applyDesignFile(d, *file);
  expectShortFormFields(d);
  EXPECT_EQ(d.ZCHAR, 123.0f);
  EXPECT_EQ(d.D[2], 86.4f) << "the element table stays as it was";
  EXPECT_EQ(d.TITLE, "BEAM");
}

}  // namespace
