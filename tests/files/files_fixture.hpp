#pragma once
// The example designs and files the design-file tests share (the harness has the rest).
#include <gtest/gtest.h>

#include "design/design.hpp"
#include "support/harness.hpp"

namespace arven::test {

// exampleDesign() as its long-form design file holds it.
inline constexpr const char* kLongLine = " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n";

// F1 14, FH 30, TAU 0.9, SIGMA 0.15, BL 600, N 12, D(1) 96, L(1) 320, DIA 1.5, DIAF 0.5,
// DIAR 1.5, ZCHAR 100: calculated, so the save menu takes it.
inline Design exampleDesign() {
  Design d;
  d.F1 = 14, d.FH = 30, d.TAU = 0.9f, d.SIGMA = 0.15f, d.BL = 600, d.N = 12;
  d.D[1] = 96, d.L[1] = 320, d.DIA = 1.5f, d.DIAF = 0.5f, d.DIAR = 1.5f, d.ZCHAR = 100;
  d.D[2] = 86.4f, d.L[2] = 288, d.DCUM[1] = 96, d.GAIN = 8, d.FB = 20, d.RIN = 50;
  d.TITLE = "BEAM";
  d.HAVE_PARAMS = d.HAVE_DESIGN = true;
  d.METRIC = false;
  return d;
}

// A short-form file: nine numbers, no DIAF, DIAR or ZCHAR.
inline constexpr const char* kShortFormFile = " 10 20 0.85 0.1 400 8 50 500 2.5\r\n";

// The fields kShortFormFile gives a design: its nine numbers, and DIA for both tapered
// diameters.
inline void expectShortFormFields(const Design& d) {
  EXPECT_EQ(d.F1, 10.0f);
  EXPECT_EQ(d.FH, 20.0f);
  EXPECT_EQ(d.TAU, 0.85f);
  EXPECT_EQ(d.SIGMA, 0.1f);
  EXPECT_EQ(d.BL, 400.0f);
  EXPECT_EQ(d.N, 8.0f);
  EXPECT_EQ(d.D[1], 50.0f);
  EXPECT_EQ(d.L[1], 500.0f);
  EXPECT_EQ(d.DIA, 2.5f);
  EXPECT_EQ(d.DIAF, 2.5f);
  EXPECT_EQ(d.DIAR, 2.5f);
}

}  // namespace arven::test
