#pragma once
// Scripted keys that also remember the screen each time a key is awaited, so a flow whose screen
// scrolls or is cleared can be read back prompt by prompt.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "console/surface.hpp"

namespace arven::test {

struct RecordingKeys : KeySource {
  const Surface* surface = nullptr;
  std::deque<std::string> keys;
  std::vector<std::string> screens;
  std::string waitKey() override {
    screens.push_back(surface->screenText());
    if (keys.empty()) throw KeysExhausted();
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  // The text typed, then Enter.
  void type(std::string_view text) {
    for (char c : text) keys.emplace_back(1, c);
    keys.emplace_back("\r");
  }
};

}  // namespace arven::test
