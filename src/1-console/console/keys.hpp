#pragma once
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace arven {

// A key is a text: one character (code 1-255; Enter 13, Backspace 8, Tab 9, Escape 27), or
// code 0 followed by a letter for an extended key. "k" after code 0 is the window's close request.
inline std::string extendedKey(char letter) { return std::string(1, '\0') + letter; }
inline bool isExtendedKey(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

namespace keys {
inline const std::string kUp = extendedKey('H');
inline const std::string kDown = extendedKey('P');
inline const std::string kLeft = extendedKey('K');
inline const std::string kRight = extendedKey('M');
inline const std::string kHome = extendedKey('G');
inline const std::string kEnd = extendedKey('O');
inline const std::string kInsert = extendedKey('R');
inline const std::string kDelete = extendedKey('S');
inline const std::string kPageUp = extendedKey('I');
inline const std::string kPageDown = extendedKey('Q');
inline const std::string kClose = extendedKey('k');
inline const std::string kEnter = "\r";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kEscape = "\x1b";
// F1..F10 are code 0 followed by 59..68.
inline std::string function(int n) { return extendedKey(static_cast<char>(58 + n)); }
}  // namespace keys

// Where keys come from: the window's queue, or a script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Blocks until a key is available (a window presents the screen before it blocks).
  virtual std::string waitKey() = 0;
  virtual void beep() {}
};

// Thrown by a scripted source when a key is awaited and the script has none left.
class KeysExhausted : public std::exception {
 public:
  const char* what() const noexcept override { return "no keys left"; }
};

class ScriptKeySource : public KeySource {
 public:
  ScriptKeySource() = default;
  explicit ScriptKeySource(std::vector<std::string> keys) : keys_(keys.begin(), keys.end()) {}
  void push(std::string key) { keys_.push_back(std::move(key)); }
  // Each character of text as a key, then Enter.
  void pushLine(std::string_view text);
  std::string waitKey() override;
  void beep() override { ++beeps_; }
  std::size_t remaining() const { return keys_.size(); }
  std::size_t consumed() const { return consumed_; }
  int beeps() const { return beeps_; }

 private:
  std::deque<std::string> keys_;
  std::size_t consumed_ = 0;
  int beeps_ = 0;
};

// Parses a key script: one item per line -
//   key C      the single key C
//   line TEXT  TEXT typed, then Enter (everything after "line " up to the line end)
//   enter      Enter
//   ext NAME   up down left right home end ins del pgup pgdn f1..f10 close
// Blank lines and lines starting with '#' are ignored. On a bad line returns false and sets
// error to a message naming the line.
bool parseKeyScript(std::string_view script, std::vector<std::string>& keys, std::string& error);

}  // namespace arven
