#pragma once
// The icon the window gives the desktop (task bar, window switcher): the packaged icon
// packaging/org.arven.Arven.svg, drawn at this size when the program is built (see
// src/CMakeLists.txt), as RGBA bytes row by row. Built in, so start-up reads no file for it.
#include <cstdint>

namespace arven {

inline constexpr int kWindowIconSize = 48;
extern const std::uint8_t kWindowIconRgba[kWindowIconSize * kWindowIconSize * 4];

}  // namespace arven
