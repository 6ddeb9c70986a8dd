#include "platform/sdl_keys.hpp"

#include <SDL.h>

#include <algorithm>

#include "console/surface.hpp"
#include "platform/sdl_window.hpp"

namespace arven {

void SdlKeySource::presentIfStale() {
  // Shown when the window asked for it (exposed, resized), at the first wait, or when the
  // screen changed since it was last shown.
  if (queue_.takeRepaint() || !shownOnce_ || surface_.generation() != shownGeneration_) {
    window_.present(surface_);
    shownGeneration_ = surface_.generation();
    shownOnce_ = true;
  }
}

std::string SdlKeySource::waitKey() {
  for (;;) {
    if (!queue_.empty()) return queue_.take();
    presentIfStale();
    SDL_Event event;
    if (beep_.sounding()) {
      // The only timed wait: while a tone plays, look every 50 ms whether it has ended.
      if (SDL_WaitEventTimeout(&event, 50)) queue_.handle(event);
      beep_.closeWhenDone();
    } else if (SDL_WaitEvent(&event)) {
      queue_.handle(event);
    } else {
      SDL_Delay(100);  // the event queue failed: do not spin
    }
  }
}

bool SdlKeySource::waitUntil(const std::function<bool()>& done,
                             std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (done()) return true;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return done();
    presentIfStale();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(left.count(), 1000))))
      queue_.handle(event);
  }
}

void SdlKeySource::wake() {
  SDL_Event event{};
  event.type = SDL_USEREVENT;  // dropped by the key queue; it only ends the wait
  SDL_PushEvent(&event);
}

}  // namespace arven
