# Writes the window icon's pixels (raw RGBA, SIZE x SIZE) as the C++ array window_icon.hpp
# declares, so the program carries its icon and reads no file for it at start-up.
#   cmake -DRGBA=<icon.rgba> -DSIZE=<pixels> -DOUT=<window_icon_pixels.cpp> -P EmbedIcon.cmake
file(READ "${RGBA}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR want "${SIZE} * ${SIZE} * 4 * 2")
if(NOT digits EQUAL want)
  message(FATAL_ERROR "${RGBA}: ${digits} hex digits, expected ${want} (${SIZE} x ${SIZE} RGBA)")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.new" "// Made by cmake/EmbedIcon.cmake from packaging/org.arven.Arven.svg.\n"
  "#include \"platform/window_icon.hpp\"\n\nnamespace arven {\n\n"
  "const std::uint8_t kWindowIconRgba[kWindowIconSize * kWindowIconSize * 4] = {\n${bytes}};\n\n"
  "}  // namespace arven\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
