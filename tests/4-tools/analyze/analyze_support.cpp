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

std::string analyzeProgram() { return ARVEN_ANALYZE_PROGRAM; }

CommandRun runAnalyze(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& pathDir) {
  return runProgram(ARVEN_ANALYZE_PROGRAM, dir, args,
                    pathDir.empty() ? "" : "PATH=" + shellQuoted(pathDir));
}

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
  a.stepMHz = static_cast<float>((double(d.FH) - double(d.F1)) / (double(count) - 1));
  a.count = count;
  return a;
}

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
