#pragma once
// Shared set-up for the calculation tests: designs as the entry would leave them, and a run of a
// flow on a scripted console that stops cleanly when the script runs out.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "support/harness.hpp"

namespace arven::test {

// F1 14, FH 30, TAU 0.9, SIGMA 0.15; the rear element 421.7 inches long and 1 inch thick.
inline Design tauSigmaDesign(float n, float diaf) {
  Design d;
  d.F1 = 14, d.FH = 30, d.TAU = 0.9f, d.SIGMA = 0.15f, d.N = n;
  d.D[1] = 126.51f, d.L[1] = 421.7f;
  d.DIAR = 1.0f, d.DIA = 1.0f, d.DIAF = diaf;
  d.METRIC = false;
  d.HAVE_PARAMS = true;
  return d;
}

inline Design fourElements() { return tauSigmaDesign(4, 0.729f); }

struct FlowRun {
  TestConsole tc;
  Design design;
  bool finished = false;  // the flow returned before the script ran out

  explicit FlowRun(Design d) : design(std::move(d)) {}
  // Typed lines (each ended by Enter); a text of the form "key:X" is the single key X.
  FlowRun& script(std::initializer_list<std::string> items) {
    for (const auto& s : items) {
      if (s.rfind("key:", 0) == 0)
        tc.key(s.substr(4));
      else
        tc.line(s);
    }
    return *this;
  }
  FlowRun& run(const std::function<void(Console&, Design&)>& flow) {
    finished = runFlow([&] { flow(tc.con, design); });
    return *this;
  }
  std::string screen() const { return tc.screen(); }
  std::string row(int r) const { return tc.row(r); }
  std::vector<std::string> rows(int first, int last) const { return tc.rows(first, last); }
};

}  // namespace arven::test
