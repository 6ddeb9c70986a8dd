/*
 * Turns SDL events into the console's key texts: typed text becomes code page 437 characters, key
 * presses that bring no text become control or extended keys, and window events become a close key
 * or a repaint flag. KeyEventQueue::handle fills the deque that take drains in arrival order,
 * while takeRepaint reads the flag and clears it.
 */
#include "platform/sdl_keymap.hpp"

#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace arven {

std::vector<std::string> keysFromText(std::string_view utf8) {
  std::vector<std::string> keys;
  // Only nextCodePoint shortens utf8 here, so it must consume bytes on every call, malformed ones
  // included, for this loop to end; a code point with no code page 437 code adds no key.
  while (!utf8.empty())
    if (const auto cp = nextCodePoint(utf8))
      if (const auto code = cp437FromUnicode(*cp)) keys.emplace_back(1, static_cast<char>(*code));
  return keys;
}

std::string keyFromKeyDown(SDL_Keycode sym, std::uint16_t mod) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
      return keys::kEnter;
    case SDLK_BACKSPACE:
      return keys::kBackspace;
    case SDLK_TAB:
      return keys::kTab;
    case SDLK_ESCAPE:
      return keys::kEscape;
    case SDLK_UP:
      return keys::kUp;
    case SDLK_DOWN:
      return keys::kDown;
    case SDLK_LEFT:
      return keys::kLeft;
    case SDLK_RIGHT:
      return keys::kRight;
    case SDLK_HOME:
      return keys::kHome;
    case SDLK_END:
      return keys::kEnd;
    case SDLK_INSERT:
      return keys::kInsert;
    case SDLK_DELETE:
      return keys::kDelete;
    case SDLK_PAGEUP:
      return keys::kPageUp;
    case SDLK_PAGEDOWN:
      return keys::kPageDown;
    default:
      break;
  }
  // SDL numbers F1 to F10 one after another, so F3 gives function(3); F11 and F12 go on to the
  // keypad switch and give "".
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return keys::function(static_cast<int>(sym - SDLK_F1) + 1);
  // With Num Lock on, the keypad brings its digits as SDL_TEXTINPUT as well, so the key press
  // gives nothing here or the digit would be counted twice.
  if (mod & KMOD_NUM) return {};
  switch (sym) {
    case SDLK_KP_8:
      return keys::kUp;
    case SDLK_KP_2:
      return keys::kDown;
    case SDLK_KP_4:
      return keys::kLeft;
    case SDLK_KP_6:
      return keys::kRight;
    case SDLK_KP_7:
      return keys::kHome;
    case SDLK_KP_1:
      return keys::kEnd;
    case SDLK_KP_0:
      return keys::kInsert;
    case SDLK_KP_PERIOD:
      return keys::kDelete;
    case SDLK_KP_9:
      return keys::kPageUp;
    case SDLK_KP_3:
      return keys::kPageDown;
    default:
      return {};
  }
}

// Callers check empty() first: front() of an empty deque is undefined.
std::string KeyEventQueue::take() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool KeyEventQueue::takeRepaint() {
  const bool r = repaint_;
  repaint_ = false;
  return r;
}

void KeyEventQueue::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      for (std::string& key : keysFromText(event.text.text)) keys_.push_back(std::move(key));
      break;
    case SDL_KEYDOWN:
      if (std::string key = keyFromKeyDown(event.key.keysym.sym, event.key.keysym.mod);
          !key.empty())
        keys_.push_back(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // The close button asks; the program decides (it ignores the request).
          keys_.push_back(keys::kClose);
          // Marks the close as already queued, so the SDL_QUIT handling below adds no second one.
          closeSeen_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          repaint_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_QUIT:
      // Closing the last window sends both events: one close request, not two.
      if (!closeSeen_) keys_.push_back(keys::kClose);
      // Cleared so that a later close starts afresh.
      closeSeen_ = false;
      break;
    // Lost render targets or a reset render device leave the window's content gone, so it must be
    // drawn again.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      repaint_ = true;
      break;
    default:
      break;
  }
}

}  // namespace arven
