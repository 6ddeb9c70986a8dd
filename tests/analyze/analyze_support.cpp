/*
 * Helpers behind the arven-analyze tests: running the built program through the shell, rebuilding
 * a design as a recall and a calculation would, sweep answers for the export, and splitting CSV
 * and SVG output into fields and texts. runAnalyze writes run.out and run.err into the run's
 * directory and reads them back, so a second run in the same directory overwrites the first one's
 * output.
 */
#include "analyze/analyze_support.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "files/design_file.hpp"
#include "support/harness.hpp"

namespace arven::test {

namespace {

// Single-quotes the text for the shell; each quote inside closes the quoting, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::string analyzeProgram() { return ARVEN_ANALYZE_PROGRAM; }

CommandRun runAnalyze(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& pathDir) {
  std::string cmd = "cd " + quoted(dir) + " && ";
  if (!pathDir.empty()) cmd += "PATH=" + quoted(pathDir) + " ";
  cmd += quoted(ARVEN_ANALYZE_PROGRAM);
  for (const std::string& a : args) cmd += " " + quoted(a);
  cmd += " >" + quoted(dir + "/run.out") + " 2>" + quoted(dir + "/run.err");
  const int raw = std::system(cmd.c_str());
  CommandRun r;
  // The status is -1 when the shell did not exit normally, as when it is killed by a signal.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readFile(dir + "/run.out");
  r.err = readFile(dir + "/run.err");
  return r;
}

// The steps run in this order because each reads the one before. The table fills L, the ratios
// read L(1) and the front element, and the input resistance uses the impedances and the file's
// ZCHAR. A parse failure fails the test and returns a default Design.
Design recalledDesign(const Design& saved) {
  std::string why;
  const auto values = parseDesignFile(designFileText(saved, true), true, why);
  EXPECT_TRUE(values) << why;
  Design d;
  if (!values) return d;
  applyDesignFile(d, *values);
  computeElementTable(d);
  d.LD_REAR = static_cast<float>(double(d.L[1]) / d.DIAR);
  d.LD_FRONT = static_cast<float>(double(d.L[elementIndex(d.N)]) / d.DIAF);
  computeDipoleImpedances(d);
  d.RIN = inputResistance(d, d.ZCHAR);
  return d;
}

NecAnswers plainAnswers(const Design& d, float count) {
  NecAnswers a;
  a.startMHz = d.F1;
  // The step makes the last of count frequencies land on FH: 14 to 30 MHz in 17 frequencies gives
  // a step of 1 MHz.
  a.stepMHz = static_cast<float>((double(d.FH) - double(d.F1)) / (double(count) - 1));
  a.count = count;
  return a;
}

// Splits on every comma with no quoting: a,,b gives three fields with an empty middle one, and a
// line with no comma is a single field.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = line.find(',', start);
      fields.push_back(line.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

// Only hexadecimal character references are decoded, code points below 0x80 to their character and
// any other to '?'. Tags inside the element are dropped but their characters kept.
std::vector<std::string> svgTexts(const std::string& svg) {
  std::vector<std::string> texts;
  std::size_t at = 0;
  while ((at = svg.find("<text", at)) != std::string::npos) {
    const std::size_t end = svg.find("</text>", at);
    if (end == std::string::npos) break;
    std::string chars;
    bool inTag = false;
    for (std::size_t i = svg.find('>', at) + 1; i < end; ++i) {
      const char c = svg[i];
      if (c == '<')
        inTag = true;
      else if (c == '>')
        inTag = false;
      else if (!inTag && c == '&' && svg.compare(i, 3, "&#x") == 0) {
        const std::size_t semi = svg.find(';', i);
        const unsigned long code =
            std::strtoul(svg.substr(i + 3, semi - i - 3).c_str(), nullptr, 16);
        if (code < 0x80)
          chars += static_cast<char>(code);
        else
          chars += '?';
        // Landing on the semicolon lets the loop's ++i step past it.
        i = semi;
      } else if (!inTag)
        chars += c;
    }
    texts.push_back(chars);
    at = end;
  }
  return texts;
}

}  // namespace arven::test
