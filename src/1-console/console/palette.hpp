#pragma once
#include <array>
#include <cstdint>

namespace arven {

struct Rgb {
  std::uint8_t r, g, b;
};

// The standard 16-colour PC palette; the program uses 9 (light blue) and 15 (white).
inline constexpr std::array<Rgb, 16> kPalette{{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

}  // namespace arven
