/*
 * Drives the console's line editor and input prompts through TestConsole, which feeds scripted
 * keys or lines and lets a test read back the returned line, screen rows and beep count. Table
 * rows each type their keys, then Enter, and compare what editLine returns. The other tests cover
 * moving by 80, the beep on a failed delete, the cursor mark drawn on the surface, and how
 * inputText and inputNumber parse typed answers.
 */
#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace k = arven::keys;
using arven::test::TestConsole;

// One table row: name becomes the test name suffix, keys are typed in order, and expected is what
// editLine must return.
struct EditCase {
  const char* name;
  std::vector<std::string> keys;
  std::string expected;
};

class LineEditorKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditorKeys, GivesTheLine) {
  TestConsole t;
  for (auto& key : GetParam().keys) t.key(key);
  // Enter ends the line, so the rows list only the editing keys.
  t.key(k::kEnter);
  EXPECT_EQ(t.con.editLine(), GetParam().expected);
}

// In tabToMultipleOf8 the tab after "ab" pads with six spaces so c lands at index 8; highCodes
// shows a byte above 127 passing through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorKeys,
    ::testing::Values(EditCase{"insert", {"a", "c", k::kLeft, "b"}, "abc"},
                      EditCase{"backspace", {"a", "b", "\b", "c"}, "ac"},
                      EditCase{"backspaceAtStart", {"a", k::kHome, "\b"}, "a"},
                      EditCase{"deleteAtPoint", {"a", "b", k::kHome, k::kDelete}, "b"},
                      EditCase{"homeEnd", {"b", k::kHome, "a", k::kEnd, "c"}, "abc"},
                      EditCase{"escapeClears", {"x", "y", k::kEscape, "z"}, "z"},
                      EditCase{"tabToMultipleOf8", {"a", "b", "\t", "c"}, "ab      c"},
                      EditCase{"rightStopsAtEnd", {"a", k::kRight, k::kRight, "b"}, "ab"},
                      EditCase{
                          "ignoredKeys",
                          {"a", k::kInsert, k::kPageUp, k::kClose, k::function(1), "\x01", "b"},
                          "ab"},
                      EditCase{"highCodes", {"\xe9"}, "\xe9"}),
    [](const auto& test) { return std::string(test.param.name); });

// Trace: the cursor is at 100, Up moves it to 20, and A makes 101 characters with the cursor at
// 21. Down reaches 101, the end, where B appends. Home then Down lands on 80 for C, giving 103
// characters with B last.
TEST(LineEditor, UpAndDownMoveByEighty) {
  TestConsole t;
  for (int i = 0; i < 100; ++i) t.key("x");
  t.key(k::kUp).key("A").key(k::kDown).key("B").key(k::kHome).key(k::kDown).key("C").key(k::kEnter);
  const std::string line = t.con.editLine();
  ASSERT_EQ(line.size(), 103u);
  EXPECT_EQ(line[20], 'A');
  EXPECT_EQ(line[80], 'C');
  EXPECT_EQ(line.back(), 'B');
}

TEST(LineEditor, DeleteAtEndBeeps) {
  TestConsole t;
  t.key("a").key(k::kDelete).key(k::kEnter);
  EXPECT_EQ(t.con.editLine(), "a");
  EXPECT_EQ(t.keys.beeps(), 1);
}

// Looks at the screen each time the editor waits for a key.
class PeekingKeys : public arven::KeySource {
 public:
  explicit PeekingKeys(arven::Surface& s) : surface(s) {}
  std::string waitKey() override {
    // Cell (1, 3): bottom pixel row carries the mark, the row above does not.
    markSeen.push_back(surface.pixel(16, 15) == 15 && surface.pixel(16, 14) == 9);
    // at throws once the editor asks for more than the scripted keys, so an extra wait fails the
    // test instead of blocking.
    return keys.at(next++);
  }
  arven::Surface& surface;
  std::vector<std::string> keys{"a", "\r"};
  std::size_t next = 0;
  // One entry per waitKey call, in call order.
  std::vector<bool> markSeen;
};

// Cells are 8 pixels wide, so x 16 and 24 are columns 3 and 4 of the first row; "? " leaves the
// insertion point at column 3.
TEST(LineEditor, CursorMarkOnBottomPixelRowOfInsertionCell) {
  arven::Surface surface;
  PeekingKeys keys(surface);
  arven::Console con(surface, keys, arven::test::testFont());
  con.setColor(15, 9);
  con.cls();
  con.print("? ");
  EXPECT_EQ(con.editLine(), "a");
  ASSERT_EQ(keys.markSeen.size(), 2u);
  EXPECT_TRUE(keys.markSeen[0]);         // at column 3 before typing
  EXPECT_FALSE(keys.markSeen[1]);        // moved to column 4 after the a
  EXPECT_NE(surface.pixel(24, 15), 15);  // and removed when the line ends
}

// Leading blanks are skipped and the text field ends at the comma, keeping the blank before it.
// "1,5" gives 1, "&H10" reads as hex 16, the empty line gives 0 and "12abc" stops at the letters.
TEST(InputPrompts, TextAndNumberFields) {
  TestConsole t;
  t.line("   hello , world").line("1,5").line("&H10").line("").line("12abc");
  EXPECT_EQ(t.con.inputText("Name:"), "hello ");
  EXPECT_EQ(t.con.inputNumber("N:"), 1.0f);
  EXPECT_EQ(t.con.inputNumber("N:"), 16.0f);
  EXPECT_EQ(t.con.inputNumber("N:", true), 0.0f);
  EXPECT_EQ(t.con.inputNumber("N:"), 12.0f);
  EXPECT_EQ(t.row(1), "Name:   hello , world");
  EXPECT_EQ(t.row(4), "N:?");
}

// A million sevens is far beyond float range; the check only needs a huge value and a return.
TEST(InputPrompts, MegabyteLineDoesNotHang) {
  TestConsole t;
  t.keys.pushLine(std::string(1 << 20, '7'));
  const float v = t.con.inputNumber("N:");
  EXPECT_GT(v, 1e30f);
}
