/*
 * Helpers shared by the sheet tests: they run the sheet program, build the test designs and read
 * numbers and command output back. Each design is saved by feeding scripted keys to a tool, then
 * parsed from its file and recomputed into a Design. savedDesigns does that work once per process,
 * on its first call, in one temporary directory, and every later caller gets the same list.
 */
#include "sheet/sheet_support.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "calc/calculated_values.hpp"
#include "files/design_file.hpp"
#include "support/harness.hpp"

namespace arven::test {

// The path comes from the ARVEN_SHEET_PROGRAM macro, fixed when the tests are built.
std::string sheetProgram() { return ARVEN_SHEET_PROGRAM; }

SheetRun runSheet(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& prefix) {
  return runProgram(ARVEN_SHEET_PROGRAM, dir, args, prefix);
}

const std::vector<EnteredDesign>& enteredDesigns() {
  static const std::vector<EnteredDesign> designs = {
      // The user guide's first design: 11 elements, a termination recommended.
      {"BEAM", false, "line 14\nline 30\nline 1.5\nline y\nline 0.9\nline 0.08\n", "200"},
      // Two metres, metric, TAU and SIGMA: 7 elements, TAU above the termination's limit.
      {"TWOM", true, "line 144\nline 148\nline 10\nline y\nline .95\nline .17\n", "50"},
      // 3.5 to 30 MHz on 65 elements over 2000 inches: the largest table.
      {"BIG", false, "line 3.5\nline 30\nline 2\nline n\nline n\nline 65\nline 2000\n", "50"},
      // Six metres, metric, by count: the fewest elements, 4 on a 1.2 m boom.
      {"SIX", true, "line 50\nline 54\nline 12\nline n\nline n\nline 4\nline 1.2\n", "100"},
  };
  return designs;
}

std::string saveDesign(const std::string& dir, const EnteredDesign& d) {
  // The design's entry lines and its input impedance are spliced between fixed keystrokes. The
  // saved file is then expected at dir/NAME.LPD.
  std::string keys = std::string("key n\n") + (d.metric ? "key y\n" : "key n\n") + "key d\n" +
                     d.entry + "enter\nkey c\nenter\nenter\nline " + d.zin +
                     "\nkey n\nenter\nkey s\nkey d\nline " + d.name + "\nenter\n";
  std::string screen;
  runScriptTool(dir, keys, &screen);
  const std::string path = dir + "/" + d.name + ".LPD";
  EXPECT_FALSE(readFile(path).empty()) << d.name << " was not saved; screen:\n" << screen;
  std::remove((dir + "/keys.txt").c_str());
  std::remove((dir + "/screen.txt").c_str());
  return path;
}

Design recalledFromFile(const std::string& path) {
  std::string why;
  const auto values = parseDesignFile(readFile(path), true, why);
  EXPECT_TRUE(values) << why;
  Design d;
  // When parsing fails, the expectation above records it and a default Design is returned.
  if (!values) return d;
  applyDesignFile(d, *values);
  EXPECT_TRUE(recomputeCalculatedValues(d));
  return d;
}

const std::vector<SavedDesign>& savedDesigns() {
  // The directory is static too, so the saved files outlive every test that uses their paths.
  static TempDir dir("sheet-designs");
  static const std::vector<SavedDesign> saved = [] {
    std::vector<SavedDesign> v;
    for (const EnteredDesign& e : enteredDesigns()) {
      const std::string path = saveDesign(dir.path(), e);
      Design d = recalledFromFile(path);
      d.METRIC = e.metric;
      v.push_back({e, path, d});
    }
    return v;
  }();
  return saved;
}

// Returns NaN when the marker or a digit after it is missing. For example, with marker "yMin=" the
// text yMin="12.5" skips the quote and gives 12.5.
double numberAfter(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return std::nan("");
  const std::size_t digit = text.find_first_of("-0123456789", at + marker.size());
  if (digit == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + digit, nullptr);
}

std::string commandOutput(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  // If popen fails, the output is empty and *status is left as the caller set it.
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int raw = ::pclose(p);
  // A command ended by a signal reports -1.
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

}  // namespace arven::test
