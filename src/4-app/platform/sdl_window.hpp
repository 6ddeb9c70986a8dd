// The program's one window: shows the console surface, scaled by whole multiples.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace arven {

class Surface;

// Where the 640 x 480 picture goes in an output area of the given pixel size: the largest whole
// multiple that fits, centred. An area smaller than the picture gets it shrunk to fit, aspect kept.
struct PictureRect {
  int x, y, w, h;
  bool operator==(const PictureRect&) const = default;
};
PictureRect pictureRect(int outputWidth, int outputHeight);

class SdlWindow {
 public:
  // Starts SDL's video and opens the window "ARVEN", 640 x 480, resizable. Returns nothing and
  // sets error to one line when no display is available: SDL either fails or picks one of its
  // invisible drivers, and a window nobody can see must not wait for keys.
  static std::unique_ptr<SdlWindow> open(std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows the surface now, at the window's current size.
  void present(const Surface& surface);

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
};

}  // namespace arven
