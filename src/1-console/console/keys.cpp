/*
 * Turns scripted input into key texts. ScriptKeySource hands queued keys out in order and counts
 * them, and parseKeyScript translates the line-based script language into the same texts.
 */
#include "console/keys.hpp"

#include <array>
#include <utility>

namespace arven {

void ScriptKeySource::pushLine(std::string_view text) {
  // Each character becomes a key of its own, so "ab" queues "a", "b", then Enter.
  for (char c : text) keys_.emplace_back(1, c);
  keys_.push_back(keys::kEnter);
}

std::string ScriptKeySource::waitKey() {
  // An empty queue throws instead of blocking, so a script that runs out ends the run.
  if (keys_.empty()) throw KeysExhausted();
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  ++consumed_;
  return k;
}

namespace {
bool namedKey(std::string_view name, std::string& key) {
  static const std::array<std::pair<std::string_view, char>, 11> named{{{"up", 'H'},
                                                                        {"down", 'P'},
                                                                        {"left", 'K'},
                                                                        {"right", 'M'},
                                                                        {"home", 'G'},
                                                                        {"end", 'O'},
                                                                        {"ins", 'R'},
                                                                        {"del", 'S'},
                                                                        {"pgup", 'I'},
                                                                        {"pgdn", 'Q'},
                                                                        {"close", 'k'}}};
  for (auto& [n, letter] : named)
    if (name == n) {
      key = extendedKey(letter);
      return true;
    }
  // Only "f" followed by one or two digits is read here. "f7" gives 7 and "f10" gives 10, "f0" and
  // "f11" fail the range, and "f05" reads as 5 and so counts as F5.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10) {
      key = keys::function(n);
      return true;
    }
  }
  return false;
}
}  // namespace

bool parseKeyScript(std::string_view script, std::vector<std::string>& keys, std::string& error) {
  int lineNo = 0;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // A last line with no newline takes the whole rest of the script, and the loop then ends.
    script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
    ++lineNo;
    // Lines ending in CR LF are read like lines ending in LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("line ") || line == "line") {
      // A bare "line" queues only Enter. After "line " every character is typed, extra spaces
      // included, while "lineX" matches nothing and is rejected.
      for (char c : line.substr(line.size() > 4 ? 5 : 4)) keys.emplace_back(1, c);
      keys.push_back(keys::kEnter);
    } else if (line.starts_with("key ") && line.size() == 5) {
      keys.emplace_back(1, line[4]);
    } else if (line == "enter") {
      keys.push_back(keys::kEnter);
    } else if (std::string k; line.starts_with("ext ") && namedKey(line.substr(4), k)) {
      keys.push_back(k);
    } else {
      // lineNo counts blank and comment lines too, so the number matches the script's own lines.
      error = "line " + std::to_string(lineNo) + ": cannot read \"" + std::string(line) + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace arven
