#pragma once
// The version the screens, the help page and the NEC deck's comment show: the first two parts of
// project(VERSION) in CMakeLists.txt, handed in by the build (src/CMakeLists.txt), so the number
// is written in one place. A macro, so that it joins the screens' literals:
//   "ARVEN " ARVEN_SHOWN_VERSION "   MAIN MENU"
#ifndef ARVEN_SHOWN_VERSION
#error "ARVEN_SHOWN_VERSION comes from the build (src/CMakeLists.txt)"
#endif
