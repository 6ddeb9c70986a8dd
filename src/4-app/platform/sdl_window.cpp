#include "platform/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/palette.hpp"
#include "console/surface.hpp"
#include "platform/window_icon.hpp"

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
  // The picture goes straight into the window's pixel buffer; with framebuffer acceleration off
  // SDL puts no GL renderer behind that buffer (a fraction of its start-up time and memory).
  // Without SDL's signal handlers SIGINT/SIGTERM still end the program instead of turning into
  // a quit event that counts as a key.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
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
                                Surface::kWidth, Surface::kHeight, SDL_WINDOW_RESIZABLE);
  if (!w->window_ || !SDL_GetWindowSurface(w->window_)) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, Surface::kWidth, Surface::kHeight);
  // ARVEN's own icon in task bars instead of the desktop's generic one. SDL copies the pixels.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint8_t*>(kWindowIconRgba), kWindowIconSize, kWindowIconSize, 32,
          kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(w->window_, icon);
    SDL_FreeSurface(icon);
  }

  // Only keys, text and the window's own events wake the program up.
  for (Uint32 type :
       {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
        SDL_FINGERUP, SDL_FINGERMOTION, SDL_KEYUP, SDL_TEXTEDITING, SDL_KEYMAPCHANGED,
        SDL_CLIPBOARDUPDATE, SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE})
    SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  return w;
}

// The window and SDL itself are left to the process exit. SDL 2.26 wakes its own event
// wait by sending a message to the window over a second X connection; when the window is
// destroyed before the server has handled one still in flight, SDL_Quit meets a BadWindow
// error and Xlib's default handler ends the program with status 1 instead of 0.
SdlWindow::~SdlWindow() = default;

namespace {

// Writes the picture into rect r of the window's pixels, each window pixel taking the colour of
// the nearest surface pixel (whole multiples: exact blocks of k x k).
template <typename Pixel>
void drawScaled(const Surface& surface, const std::array<Uint32, 16>& colours, SDL_Surface* out,
                const PictureRect& r) {
  std::vector<int> srcX(r.w);
  for (int x = 0; x < r.w; ++x) srcX[x] = x * Surface::kWidth / r.w;
  const std::uint8_t* pixels = surface.pixels().data();
  for (int y = 0; y < r.h; ++y) {
    const std::uint8_t* src = pixels + (y * Surface::kHeight / r.h) * Surface::kWidth;
    auto* dst =
        reinterpret_cast<Pixel*>(static_cast<std::uint8_t*>(out->pixels) + (r.y + y) * out->pitch) +
        r.x;
    for (int x = 0; x < r.w; ++x) dst[x] = static_cast<Pixel>(colours[src[srcX[x]] & 15]);
  }
}

}  // namespace

void SdlWindow::present(const Surface& surface) {
  // The window's own pixel buffer (shared memory with the X server where it can): no renderer and
  // no texture, so nothing is held twice. It is re-made by SDL when the window changes size.
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out) return;
  std::array<Uint32, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = SDL_MapRGB(out->format, kPalette[i].r, kPalette[i].g, kPalette[i].b);
  const PictureRect r = pictureRect(out->w, out->h);
  if (r.w <= 0 || r.h <= 0) return;
  if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
  if (r.w != out->w || r.h != out->h) SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
  switch (out->format->BytesPerPixel) {
    case 4:
      drawScaled<Uint32>(surface, colours, out, r);
      break;
    case 2:
      drawScaled<Uint16>(surface, colours, out, r);
      break;
    default:
      break;  // no such window surface on the desktops SDL 2 supports
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace arven
