// The feed impedance the closest design would meet, as the infeasible report tells it.
#include <gtest/gtest.h>

#include <complex>

#include "optimize/optimize_text.hpp"

namespace arven::optimize {
namespace {

nec::Evaluation impedances(std::initializer_list<std::complex<double>> zs) {
  nec::Evaluation e;
  e.solved = true;
  double mhz = 14;
  for (const std::complex<double>& z : zs) {
    nec::BeamFigures f;
    f.mhz = mhz++;
    f.impedance = z;
    e.rows.push_back(f);
  }
  return e;
}

TEST(OptimizeText, TheFeedImpedanceTheDesignWouldMeetAndTheBaluns) {
  Problem p;
  p.maxSwr = 2;
  // 100 to 225 ohms: against 150 both ends stand at SWR 1.5, the least worst.
  const std::string text = feedImpedanceText(p, impedances({{100, 0}, {225, 0}}));
  EXPECT_EQ(text,
            "  Feed impedance: SWR 1.50 at worst against 150 ohms: --z0 150 would be met\n"
            "  Through a balun from 50 ohm cable: 1:1 (--z0 50) SWR 4.50, 2:1 (--z0 100) SWR 2.25, "
            "4:1 (--z0 200) SWR 2.00, 9:1 (--z0 450) SWR 4.50 at worst\n");
  // Nothing within the limit: said so, no --z0 offered.
  EXPECT_NE(feedImpedanceText(p, impedances({{30, 0}, {900, 0}}))
                .find(": no feed impedance meets --max-swr\n"),
            std::string::npos);
  // No impedance the engine gave, or none a line can match (no resistance): nothing to tell.
  EXPECT_EQ(feedImpedanceText(p, nec::Evaluation{}), "");
  EXPECT_EQ(feedImpedanceText(p, impedances({{0, 50}})), "");
}

}  // namespace
}  // namespace arven::optimize
