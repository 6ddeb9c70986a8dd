#pragma once
// How a long wait for something outside the program (the print service, a port that takes no
// bytes) keeps the window alive.
#include <chrono>
#include <functional>

namespace arven {

// wait(done, deadline) waits until done() is true or the deadline passes, keeping the window
// painted meanwhile, and returns done(). wake() may be called from another thread once done()
// has become true, to end the wait at once. Empty when there is no window (the caller then
// waits plainly).
struct WindowWait {
  std::function<bool(const std::function<bool()>& done,
                     std::chrono::steady_clock::time_point deadline)>
      wait;
  std::function<void()> wake;
};

}  // namespace arven
