#include "platform/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "console/palette.hpp"
#include "console/surface.hpp"

namespace arven {

PictureRect pictureRect(int outputWidth, int outputHeight) {
  const int W = Surface::kWidth, H = Surface::kHeight;
  const int scale = std::min(outputWidth / W, outputHeight / H);
  int w = W * scale, h = H * scale;
  if (scale < 1) {
    // Smaller than the picture (a tiny screen): shrink, keeping the 4:3 shape.
    w = std::min(outputWidth, outputHeight * W / H);
    h = w * H / W;
  }
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

std::unique_ptr<SdlWindow> SdlWindow::open(std::string& error) {
  // The software renderer starts in a fraction of the time and memory of the GL one, and this
  // picture needs nothing more. Without our own signal handlers SIGINT/SIGTERM still end the
  // program instead of turning into a quit event that counts as a key.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A design tool waiting for a key should not keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

  const std::string noDisplay =
      "no display available: ARVEN needs a graphical desktop to open its window";
  // Without a display name SDL would probe every driver (the Wayland library complains on
  // stderr) and end on an invisible one.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    error = noDisplay;
    return nullptr;
  }
  // An X display alone: try X only, so an unreachable one is not followed by a Wayland probe.
  if (!wayland || !*wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = noDisplay + " (" + SDL_GetError() + ")";
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_Quit();
    error = noDisplay;
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow);  // private constructor: make_unique cannot reach it
  w->window_ = SDL_CreateWindow("ARVEN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                Surface::kWidth, Surface::kHeight,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (w->window_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (w->renderer_)
    w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_XRGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, Surface::kWidth, Surface::kHeight);
  if (!w->texture_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetTextureScaleMode(w->texture_, SDL_ScaleModeNearest);
  SDL_SetWindowMinimumSize(w->window_, Surface::kWidth, Surface::kHeight);

  // Only keys, text and the window's own events wake the program up.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                      SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION, SDL_KEYUP, SDL_TEXTEDITING,
                      SDL_KEYMAPCHANGED, SDL_CLIPBOARDUPDATE, SDL_DROPFILE, SDL_DROPTEXT,
                      SDL_DROPBEGIN, SDL_DROPCOMPLETE})
    SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  return w;
}

// The window, renderer and SDL itself are left to the process exit. SDL 2.26 wakes its own event
// wait by sending a message to the window over a second X connection; when the window is
// destroyed before the server has handled one still in flight, SDL_Quit meets a BadWindow
// error and Xlib's default handler ends the program with status 1 instead of 0.
SdlWindow::~SdlWindow() = default;

void SdlWindow::present(const Surface& surface) {
  static const std::array<Uint32, 16> colours = [] {
    std::array<Uint32, 16> c{};
    for (std::size_t i = 0; i < c.size(); ++i)
      c[i] = 0xFF000000u | (Uint32{kPalette[i].r} << 16) | (Uint32{kPalette[i].g} << 8) | kPalette[i].b;
    return c;
  }();
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    const std::uint8_t* src = surface.pixels().data();
    for (int y = 0; y < Surface::kHeight; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < Surface::kWidth; ++x) row[x] = colours[*src++ & 15];
    }
    SDL_UnlockTexture(texture_);
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const PictureRect r = pictureRect(ow, oh);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

}  // namespace arven
