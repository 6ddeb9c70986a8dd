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
  d.METRIC = false;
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

}  // namespace arven::test
