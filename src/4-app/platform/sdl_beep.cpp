#include "platform/sdl_beep.hpp"

#include <SDL.h>

#include <sys/stat.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace arven {

namespace {

constexpr int kRate = 22050;

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A machine without a sound card or sound server would only fill the terminal with the audio
// library's complaints, so the audio subsystem is not even started there.
bool soundDeviceLikely() {
  if (exists("/dev/snd")) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    return exists(std::string(runtime) + "/pulse/native") ||
           exists(std::string(runtime) + "/pipewire-0");
  return false;
}

// 100 ms of an 880 Hz square wave at a modest level, then 60 ms of silence so that closing the
// device when the queue is empty does not cut the tone still in the device's buffer.
std::vector<Sint16> tone() {
  std::vector<Sint16> samples(kRate * 160 / 1000, 0);
  const int toneSamples = kRate / 10, halfPeriod = kRate / (2 * 880);
  for (int i = 0; i < toneSamples; ++i) samples[i] = (i / halfPeriod) % 2 ? -3000 : 3000;
  return samples;
}

}  // namespace

SdlBeep::~SdlBeep() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (audioReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlBeep::beep() {
  if (unavailable_) return;
  if (!audioReady_) {
    if (!soundDeviceLikely() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      unavailable_ = true;
      return;
    }
    audioReady_ = true;
  }
  if (!device_) {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
      unavailable_ = true;
      return;
    }
  }
  static const std::vector<Sint16> samples = tone();
  // A burst of beeps queues at most a few tones, not an ever longer noise.
  if (SDL_GetQueuedAudioSize(device_) < 2 * samples.size() * sizeof(Sint16))
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
  SDL_PauseAudioDevice(device_, 0);
}

void SdlBeep::closeWhenDone() {
  if (device_ && SDL_GetQueuedAudioSize(device_) == 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

}  // namespace arven
