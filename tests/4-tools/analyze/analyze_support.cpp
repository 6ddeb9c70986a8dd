#include "analyze/analyze_support.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "support/harness.hpp"

namespace arven::test {

std::string analyzeProgram() { return ARVEN_ANALYZE_PROGRAM; }

CommandRun runAnalyze(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& pathDir) {
  return runProgram(ARVEN_ANALYZE_PROGRAM, dir, args,
                    pathDir.empty() ? "" : "PATH=" + shellQuoted(pathDir));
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
