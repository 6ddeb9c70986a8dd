/*
 * Draws one page with PLplot into a file in a private directory and returns the file's bytes.
 * drawnPageBytes first checks that the installed PLplot has the device. It then sets the fatal
 * handler, the file, the geometry and the colour map before plinit, and runs draw() before plend.
 * drawingIn is shared with onFatal only while drawing, so a fatal error can remove the page's
 * directory.
 */
#include "common/plot.hpp"

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/exit_status.hpp"
#include "console/channels_file.hpp"
#include "console/printf_text.hpp"
#include "nec/private_directory.hpp"

namespace arven::tools {

namespace {

// PLplot ends the program on a fatal error, with the status its handler gives; the handler
// tells why first and removes the private directory of the page. Nothing of the run's outputs
// is written yet: the status of an output that could not be made.
const std::filesystem::path* drawingIn = nullptr;
int onFatal(const char* message) {
  std::fprintf(stderr, "%s: the plot could not be drawn: %s\n", program_invocation_short_name,
               message);
  std::error_code ec;
  if (drawingIn) std::filesystem::remove_all(*drawingIn, ec);
  return kExitOutput;
}

}  // namespace

PlotFormat plotFormat(const std::string& path) {
  std::string p = path;
  std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return std::tolower(c); });
  auto ends = [&](const char* e) { return p.size() > 4 && p.compare(p.size() - 4, 4, e) == 0; };
  if (ends(".svg")) return PlotFormat::Svg;
  if (ends(".png")) return PlotFormat::Png;
  if (ends(".pdf")) return PlotFormat::Pdf;
  return PlotFormat::Unknown;
}

ErrorOr<std::string> drawnPageBytes(const PageFrame& frame, const std::function<void()>& draw) {
  const char* device = frame.format == PlotFormat::Svg   ? "svg"
                       : frame.format == PlotFormat::Png ? "pngcairo"
                                                         : "pdfcairo";
  // count starts as the arrays' capacity, and plgDevs sets it to the number of devices it listed;
  // only that many names are searched.
  std::array<const char*, 128> menus{}, names{};
  int count = static_cast<int>(names.size());
  const char** menuList = menus.data();
  const char** nameList = names.data();
  plgDevs(&menuList, &nameList, &count);
  if (!std::any_of(names.begin(), names.begin() + count,
                   [&](const char* n) { return std::string(n) == device; }))
    return Error{std::string("PLplot has no ") + device +
                 " device here (Debian package plplot-driver-cairo)"};
  const nec::PrivateDirectory dir;
  if (!dir.ok())
    return Error{std::string("cannot make a temporary directory for the plot: ") +
                 std::strerror(errno)};
  const std::filesystem::path file = dir.path() / "page";
  // The pointer refers to dir, which lives only in this call, and is cleared after plend.
  drawingIn = &dir.path();
  plsexit(onFatal);
  plsdev(device);
  plsfnam(file.c_str());
  // A PDF page gets its size in whole points, such as "842x595". SVG and PNG get 1200x900.
  const std::string geometry =
      frame.format == PlotFormat::Pdf
          ? printfText("%.0f", frame.pdfWidthPt) + "x" + printfText("%.0f", frame.pdfHeightPt)
          : std::string("1200x900");
  plsetopt("geometry", geometry.c_str());
  // The colour map is resized to the frame's count before each index is set from 0.
  plscmap0n(static_cast<PLINT>(frame.colours.size()));
  for (std::size_t i = 0; i < frame.colours.size(); ++i)
    plscol0(static_cast<PLINT>(i), frame.colours[i][0], frame.colours[i][1], frame.colours[i][2]);
  plinit();
  draw();
  plend();
  drawingIn = nullptr;
  std::error_code ec;
  // An error is returned if plend left no page file.
  if (!std::filesystem::is_regular_file(file, ec))
    return Error{"PLplot wrote no page in " + dir.path().string()};
  return readWholeFile(file.string(), WholeRead::ToTheEnd);
}

}  // namespace arven::tools
