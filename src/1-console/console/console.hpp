#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/keys.hpp"
#include "console/surface.hpp"

namespace arven {

class Font;
struct WindowWait;  // console/window_wait.hpp: <chrono> and <functional> stay out of the dialogues

// The text screen with its keyboard, line editor and drawing. Knows nothing of the platform:
// it writes into a Surface and takes keys from a KeySource.
class Console {
 public:
  Console(Surface& surface, KeySource& keys, const Font* font);

  void setColor(int foreground, int background);
  void cls();
  void locate(int row, int col);
  void print(std::string_view text);
  void newline();
  void printLine(std::string_view text = {}) {
    print(text);
    newline();
  }

  // Keys: waitKey blocks until a key arrives.
  std::string waitKey() { return keys_.waitKey(); }
  void beep() { keys_.beep(); }
  // How a wait for a device keeps the window painted: the caller's, kept alive as long as this
  // console; none without a window.
  void setWindowWait(const WindowWait* wait) { wait_ = wait; }
  const WindowWait* windowWait() const { return wait_; }

  // Input prompts: print the prompt (and "? " when asked), edit a line, go to the next line,
  // return one field of the typed line.
  std::string inputText(std::string_view prompt, bool questionMark = false);
  float inputNumber(std::string_view prompt, bool questionMark = false);
  // The line editor alone: returns the typed line (without Enter); cursor left after the text.
  std::string editLine();

  // Drawing in the foreground colour. Coordinates are rounded half away from zero and clipped.
  void line(double x1, double y1, double x2, double y2);
  void circle(int x, int y, int r);

  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  Surface& surface() { return surface_; }
  const Surface& surface() const { return surface_; }
  // The whole screen as 30 text lines, trailing blanks cut.
  std::string screenText() const { return surface_.screenText(); }

 private:
  void put(unsigned char c);
  void lineFeed();
  void drawCell(int row, int col, unsigned char c);
  void drawCursorMark(int row, int col, bool on);

  Surface& surface_;
  KeySource& keys_;
  const Font* font_;
  std::uint8_t fg_ = 15, bg_ = 9;
  int row_ = 1, col_ = 1;
  bool pendingWrap_ = false;
  const WindowWait* wait_ = nullptr;
};

// Pixel position of a drawing coordinate: half away from zero (2.5 -> 3, -2.5 -> -3).
long long roundCoordinate(double v);

}  // namespace arven
