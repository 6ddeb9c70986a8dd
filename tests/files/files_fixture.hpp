#pragma once
// What the design-file tests share: a working directory of their own, the example design, a
// flow runner that tolerates running out of scripted keys, and a whole-design comparison.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/keys.hpp"
#include "design/design.hpp"
#include "support/harness.hpp"

namespace arven::test {

// Makes a fresh directory the working directory for one test and goes back afterwards.
class InTempDir {
 public:
  explicit InTempDir(const std::string& tag)
      : dir_(makeTempDir(tag)), old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_);
  }
  ~InTempDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  InTempDir(const InTempDir&) = delete;
  InTempDir& operator=(const InTempDir&) = delete;

 private:
  std::string dir_;
  std::filesystem::path old_;
};

// F1 14, FH 30, TAU 0.9, SIGMA 0.15, BL 600, N 12, D(1) 96, L(1) 320, DIA 1.5, DIAF 0.5,
// DIAR 1.5, ZCHAR 100: calculated, so the save menu takes it.
inline Design exampleDesign() {
  Design d;
  d.F1 = 14, d.FH = 30, d.TAU = 0.9f, d.SIGMA = 0.15f, d.BL = 600, d.N = 12;
  d.D[1] = 96, d.L[1] = 320, d.DIA = 1.5f, d.DIAF = 0.5f, d.DIAR = 1.5f, d.ZCHAR = 100;
  d.D[2] = 86.4f, d.L[2] = 288, d.DCUM[1] = 96, d.GAIN = 8, d.FB = 20, d.RIN = 50;
  d.TITLE = "BEAM";
  d.HAVE_PARAMS = d.HAVE_DESIGN = true;
  d.METRIC = "n";
  return d;
}

// Runs a flow; true when it ran to its end, false when it waited for a key the script lacks.
template <class Flow>
bool runFlow(Flow&& flow) {
  try {
    flow();
    return true;
  } catch (const KeysExhausted&) {
    return false;
  }
}

// Every field of the record, so a refused recall can be seen to change nothing at all.
inline void expectSameDesign(const Design& a, const Design& b) {
  const float fa[] = {a.F1, a.FH, a.FA, a.TAU, a.SIGMA, a.N, a.BL, a.DIAR, a.DIAF, a.DIA,
                      a.ZCHAR, a.GAIN, a.FB, a.ALPHA, a.LD_REAR, a.LD_FRONT, a.ZA_FRONT,
                      a.ZA_REAR, a.SIGMA_MEAN, a.Zin, a.RIN, a.FEED_OD, a.FEED_SPACING};
  const float fb[] = {b.F1, b.FH, b.FA, b.TAU, b.SIGMA, b.N, b.BL, b.DIAR, b.DIAF, b.DIA,
                      b.ZCHAR, b.GAIN, b.FB, b.ALPHA, b.LD_REAR, b.LD_FRONT, b.ZA_FRONT,
                      b.ZA_REAR, b.SIGMA_MEAN, b.Zin, b.RIN, b.FEED_OD, b.FEED_SPACING};
  for (std::size_t i = 0; i < std::size(fa); ++i) EXPECT_EQ(fa[i], fb[i]) << "number " << i;
  EXPECT_EQ(a.D, b.D);
  EXPECT_EQ(a.L, b.L);
  EXPECT_EQ(a.DCUM, b.DCUM);
  EXPECT_EQ(a.TITLE, b.TITLE);
  EXPECT_EQ(a.FEED_SQUARE, b.FEED_SQUARE);
  EXPECT_EQ(a.METRIC, b.METRIC);
  EXPECT_EQ(a.HAVE_PARAMS, b.HAVE_PARAMS);
  EXPECT_EQ(a.HAVE_DESIGN, b.HAVE_DESIGN);
}

}  // namespace arven::test
