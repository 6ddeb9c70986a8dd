// The keyboard of the window: the key queue the console reads from.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "console/keys.hpp"
#include "platform/sdl_beep.hpp"
#include "platform/sdl_keymap.hpp"

namespace arven {

class SdlWindow;
class Surface;

// Keys come from SDL's event queue, which collects them while the program is busy; one event can
// bring several characters, kept in order. Waiting shows the surface first and then sleeps in
// the event queue, so an idle window costs no CPU; the window is repainted on expose and resize.
class SdlKeySource : public KeySource {
 public:
  SdlKeySource(SdlWindow& window, const Surface& surface) : window_(window), surface_(surface) {}

  std::string waitKey() override;
  void beep() override { beep_.beep(); }

  // Waits until done() or the deadline, keeping the window painted and collecting keys meanwhile
  // (they are read later, as typed ahead); returns done(). Sleeps in the event queue: wake()
  // from another thread ends the sleep when done() has become true.
  bool waitUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);
  static void wake();

 private:
  // Before every wait: the window shows the surface as it is now.
  void presentIfStale();

  SdlWindow& window_;
  const Surface& surface_;
  KeyEventQueue queue_;
  std::uint64_t shownGeneration_ = 0;
  bool shownOnce_ = false;
  SdlBeep beep_;
};

}  // namespace arven
