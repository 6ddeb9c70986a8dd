// arven: the program in its window. Only wiring: command line, font, window, console, the session
// and its flow.
#include <cstdio>
#include <string>

#include "arven_version.hpp"
#include "console/console.hpp"
#include "console/font.hpp"
#include "console/surface.hpp"
#include "console/window_wait.hpp"
#include "flow/command_line.hpp"
#include "flow/program.hpp"
#include "platform/cups_printer.hpp"
#include "platform/sdl_keys.hpp"
#include "platform/sdl_window.hpp"

int main(int argc, char** argv) {
  if (const int status = arven::handleCommandLine(argc, argv, arven::kVersion); status >= 0)
    return status;
  std::string error;
  const auto font = arven::Font::load(arven::kDefaultFontPath, error);
  if (!font) {
    std::fprintf(stderr, "arven: %s\n", error.c_str());
    return 1;
  }
  const auto window = arven::SdlWindow::open(error);
  if (!window) {
    std::fprintf(stderr, "arven: %s\n", error.c_str());
    return 1;
  }
  arven::Surface surface;
  arven::SdlKeySource keys(*window, surface);
  arven::Console con(surface, keys, &*font);
  arven::Session session(con);
  arven::CupsPrinter printer;  // the system's default printer
  // While the print service or a port that takes no bytes is waited for, the window stays painted.
  const arven::WindowWait wait{
      [&keys](const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
        return keys.waitUntil(done, deadline);
      },
      &arven::SdlKeySource::wake};
  con.setWindowWait(&wait);
  printer.setWait({wait.wait, wait.wake});
  session.printer = &printer;
  return arven::runProgram(session);
}
