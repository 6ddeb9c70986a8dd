#pragma once
#include <array>
#include <cmath>
#include <string>

namespace arven {

// The one design record. Every number is single precision, N included; formulas are worked in
// double and rounded to float when stored. Lengths in inches, frequencies in MHz, impedances in
// ohms. Tables hold elements 1..65 (D up to 64): no index outside them, ever.
struct Design {
  static constexpr int kMaxElements = 65;

  // Parameters.
  float F1 = 0, FH = 0, FA = 0, TAU = 0, SIGMA = 0, N = 0, BL = 0;
  float DIAR = 0, DIAF = 0, DIA = 0, ZCHAR = 0;
  std::string TITLE = " Untitled Design ";

  // Estimates.
  float GAIN = 0, FB = 0, ALPHA = 0;

  // Element table: D(1) and L(1) are parameters; D[0], L[0] are never used.
  std::array<float, kMaxElements> D{};         // 0..64
  std::array<float, kMaxElements + 1> L{};     // 0..65
  std::array<float, kMaxElements + 1> DCUM{};  // 0..65

  // Calculation values.
  float LD_REAR = 0, LD_FRONT = 0, ZA_FRONT = 0, ZA_REAR = 0, SIGMA_MEAN = 0, Zin = 0, RIN = 0;

  // Feedline geometry utility.
  float FEED_OD = 0, FEED_SPACING = 0;
  float FEED_ZCHAR = 0;      // the ZCHAR the spacing was worked out for
  bool FEED_SQUARE = false;  // square tubing, worked as round tubing 1.18 times as wide

  bool HAVE_PARAMS = false, HAVE_DESIGN = false;
  bool METRIC = false;  // metric dimensions on the screen and at the prompts

  // Every field, so a test sees a change anywhere in the record.
  bool operator==(const Design&) const = default;
};

// Loops over elements run 1, 2, ... while the counter does not exceed N: the last element a loop
// reaches, limited to the table.
inline int lastElement(float n) {
  if (!(n >= 1)) return 0;
  return n >= Design::kMaxElements ? Design::kMaxElements : static_cast<int>(n);
}

// A table index formed from N (L(N), DCUM(N-1), the source element): the last element the loops
// reach, so the entry it names was always computed with the rest of the table; 1 below one.
inline int elementIndex(float n) { return n >= 1 ? lastElement(n) : 1; }

}  // namespace arven
