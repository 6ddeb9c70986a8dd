// The console's beep on the sound device, where one exists.
#pragma once
#include <cstdint>

namespace arven {

class SdlBeep {
 public:
  SdlBeep() = default;
  ~SdlBeep();
  SdlBeep(const SdlBeep&) = delete;
  SdlBeep& operator=(const SdlBeep&) = delete;

  // Queues a short tone. The sound device is opened on the first beep; where that fails the
  // beep is silent for the rest of the run, with no message.
  void beep();
  // True while a tone is still queued: the device is open and must be closed once it ends.
  bool sounding() const { return device_ != 0; }
  // Closes the device when the tone has played out, so an idle program runs no audio thread.
  void closeWhenDone();

 private:
  std::uint32_t device_ = 0;
  bool audioReady_ = false;
  bool unavailable_ = false;
};

}  // namespace arven
