// Keyboard events of the window turned into the console's key texts.
#pragma once
#include <SDL_events.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"

namespace arven {

// The keys of one text-input event (UTF-8, possibly several characters), one key per character
// in order; characters without a code page 437 code and malformed bytes are dropped.
std::vector<std::string> keysFromText(std::string_view utf8);

// The key of a key press that brings no text: Enter (either), Backspace, Tab and Escape as
// their control codes, the editing and cursor keys and F1-F10 as extended keys. The keypad's
// cursor keys count when Num Lock is off (with it on, they bring digits as text). Every other
// press, letters and modifiers included, gives "".
std::string keyFromKeyDown(SDL_Keycode sym, std::uint16_t mod);

// The keys of the window's events in arrival order, with the window's repaint requests.
class KeyEventQueue {
 public:
  // Takes one event: text, key presses and the close request become keys; expose and resize
  // ask for a repaint; everything else is dropped.
  void handle(const SDL_Event& event);
  bool empty() const { return keys_.empty(); }
  std::string take();
  // True once after any event that needs the window drawn again.
  bool takeRepaint();

 private:
  std::deque<std::string> keys_;
  bool repaint_ = false;
  bool closeSeen_ = false;
};

}  // namespace arven
