# The version number reaches the program through one generated header, from project(VERSION);
# main.cpp hands it to the command line (the core sources stay free of generated files).
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.hpp.in
  ${CMAKE_BINARY_DIR}/generated/arven_version.hpp @ONLY)
target_include_directories(arven_core INTERFACE ${CMAKE_BINARY_DIR}/generated)
