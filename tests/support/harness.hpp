#pragma once
// Test harness: a console on an in-memory surface fed by scripted keys, and a runner for the
// whole program from start-up.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/font.hpp"
#include "flow/session.hpp"
#include "support/recording_keys.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {

// The real font when the machine has it (pixels then match the window), otherwise none.
const Font* testFont();

// A console with scripted keys, for driving one flow directly.
struct TestConsole {
  Surface surface;
  ScriptKeySource keys;
  Console con{surface, keys, testFont()};
  TestConsole() { con.setColor(15, 9), con.cls(); }
  // Queues the text typed, then Enter.
  TestConsole& line(std::string_view text) {
    keys.pushLine(text);
    return *this;
  }
  TestConsole& key(std::string k) {
    keys.push(std::move(k));
    return *this;
  }
  std::string screen() const { return surface.screenText(); }
  // Row r (1-based) of the text layer, trailing blanks cut.
  std::string row(int r) const;
  // Rows first..last, trailing blanks cut: what a test is about, not the whole screen.
  std::vector<std::string> rows(int first, int last) const;
};

// A whole screen as TestConsole::screen() gives it, written by its rows from `first` on; every
// other row is empty. Compare a screen in full once where it is made; elsewhere compare rows.
inline std::string screenFrom(int first, const std::vector<std::string>& lines) {
  std::string text;
  const int last = std::max(Surface::kRows, first + int(lines.size()) - 1);  // too many: no match
  for (int r = 1; r <= last; ++r) {
    const int i = r - first;
    if (i >= 0 && i < int(lines.size())) text += lines[std::size_t(i)];
    text += '\n';
  }
  return text;
}

// Runs a flow; true when it ran to its end, false when it waited for a key the script lacks.
template <class Flow>
bool runFlow(Flow&& flow) {
  try {
    flow();
    return true;
  } catch (const KeysExhausted&) {
    return false;
  }
}

// The keys of a start in inch units and a design entered by TAU and SIGMA (14-30 MHz, rear
// element 1.5 inches, TAU 0.9, SIGMA 0.15), not yet calculated: back at the main menu.
inline constexpr const char* kEnteredDesignScript =
    "key n\nkey n\n"
    "key d\nline 14\nline 30\nline 1.5\nline y\nline .9\nline .15\nenter\n";

// Keys from the key-script syntax of arven-script ("key x", "line ...", "enter", "ext up").
std::vector<std::string> scriptKeys(std::string_view script);

// Runs the whole program from start-up until it ends or the keys run out.
struct ProgramRun {
  TestConsole tc;
  Session session{tc.con};
  bool ended = false;  // E on the exit screen
  int status = -1;
  // Runs with these keys; returns *this.
  ProgramRun& run(std::string_view script);
  std::string screen() const { return tc.screen(); }
  std::string row(int r) const { return tc.row(r); }
};

// Runs the arven-script tool in dir with a key script; returns its exit status, screen text in
// screen.
int runScriptTool(const std::string& dir, std::string_view script, std::string* screen = nullptr,
                  const std::string& extraArgs = "");

// Where the tests' temporary directories go: test-tmp in the build tree (kept for a look when a
// test fails).
std::string buildTempArea();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace arven::test
