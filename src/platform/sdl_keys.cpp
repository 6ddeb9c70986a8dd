#include "platform/sdl_keys.hpp"

#include <SDL.h>

#include "console/surface.hpp"
#include "platform/sdl_keymap.hpp"
#include "platform/sdl_window.hpp"

namespace arven {

std::string SdlKeySource::takeKey() {
  std::string key = std::move(pending_.front());
  pending_.pop_front();
  return key;
}

std::string SdlKeySource::waitKey() {
  for (;;) {
    if (!pending_.empty()) return takeKey();
    if (needsRepaint_ || !shownOnce_ || surface_.generation() != shownGeneration_) {
      window_.present(surface_);
      shownGeneration_ = surface_.generation();
      shownOnce_ = true;
      needsRepaint_ = false;
    }
    SDL_Event event;
    if (beep_.sounding()) {
      // The only timed wait: while a tone plays, look every 50 ms whether it has ended.
      if (SDL_WaitEventTimeout(&event, 50)) handle(event);
      beep_.closeWhenDone();
    } else if (SDL_WaitEvent(&event)) {
      handle(event);
    } else {
      SDL_Delay(100);  // the event queue failed: do not spin
    }
  }
}

std::string SdlKeySource::pollKey() {
  SDL_Event event;
  while (pending_.empty() && SDL_PollEvent(&event)) handle(event);
  return pending_.empty() ? std::string() : takeKey();
}

void SdlKeySource::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      for (std::string& key : keysFromText(event.text.text)) pending_.push_back(std::move(key));
      break;
    case SDL_KEYDOWN:
      if (std::string key = keyFromKeyDown(event.key.keysym.sym, event.key.keysym.mod); !key.empty())
        pending_.push_back(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // The close button asks; the program decides (it ignores the request).
          pending_.push_back(keys::kClose);
          closeSeen_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          needsRepaint_ = true;
          break;
        default: break;
      }
      break;
    case SDL_QUIT:
      // Closing the last window sends both events: one close request, not two.
      if (!closeSeen_) pending_.push_back(keys::kClose);
      closeSeen_ = false;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      needsRepaint_ = true;
      break;
    default: break;
  }
}

}  // namespace arven
