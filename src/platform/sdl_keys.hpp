// The keyboard of the window: the key queue the console reads from.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "console/keys.hpp"
#include "platform/sdl_beep.hpp"

union SDL_Event;

namespace arven {

class SdlWindow;
class Surface;

// Keys come from SDL's event queue, which collects them while the program is busy; one event can
// bring several characters, kept here in order. Waiting shows the surface first and then sleeps
// in the event queue, so an idle window costs no CPU; the window is repainted on expose and resize.
class SdlKeySource : public KeySource {
 public:
  SdlKeySource(SdlWindow& window, const Surface& surface) : window_(window), surface_(surface) {}

  std::string waitKey() override;
  std::string pollKey() override;
  void beep() override { beep_.beep(); }

 private:
  void handle(const SDL_Event& event);
  std::string takeKey();

  SdlWindow& window_;
  const Surface& surface_;
  std::deque<std::string> pending_;
  std::uint64_t shownGeneration_ = 0;
  bool shownOnce_ = false;
  bool needsRepaint_ = false;
  bool closeSeen_ = false;
  SdlBeep beep_;
};

}  // namespace arven
