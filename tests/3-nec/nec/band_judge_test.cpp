// The band judge through a stand-in for nec2c behind the batch evaluator: a response of the
// frequency alone, so the true worst of each band is known in closed form.
#include "nec/band_judge.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace arven::nec {
namespace {

constexpr double kZ0 = 50;

// Figures at one frequency; a reason instead makes the frequency's figures unsound.
struct Response {
  double swr = 1.5, gain = 6, fb = 20;
  std::string unsound;
};
using Landscape = std::function<Response(const std::string& deck, double mhz)>;

class FakeEngine : public BatchEvaluator {
 public:
  explicit FakeEngine(Landscape l) : BatchEvaluator(kZ0), landscape_(std::move(l)) {}
  std::string refuseAt;  // a deck the engine refuses

 protected:
  Solved solve(const std::string& deck, const std::vector<DeckCard>&, const Sweep& sweep,
               std::optional<std::chrono::steady_clock::time_point>) override {
    Solved out;
    out.status = BatchOutcome::Status::Done;
    if (deck == refuseAt) {
      out.evaluation.failure = "nec2c refused the deck:\nSEGMENT DATA ERROR";
      return out;
    }
    for (const double f : sweep.frequencies()) {
      const Response r = landscape_(deck, f);
      BeamFigures b;
      b.mhz = f, b.swr = r.swr, b.frontGain = r.gain, b.frontToBack = r.fb;
      // A real load of swr times the reference: the SWR read back is the one given.
      b.impedance = {kZ0 * r.swr, 0};
      out.evaluation.rows.push_back(b);
      out.evaluation.unsound.push_back(r.unsound);
    }
    out.evaluation.solved = true;
    return out;
  }

 private:
  Landscape landscape_;
};

// A deck the stand-in tells apart from others by its text alone.
std::string deck(int n) { return "CM deck " + std::to_string(n) + "\nGE\nFR 0 1 0 0 10 0\nEN\n"; }

// A resonance: a narrow bump of the SWR of this height and half width over a floor.
double bump(double f, double at, double height, double halfWidth) {
  const double u = (f - at) / halfWidth;
  return height / (1 + u * u);
}

JudgeOutcome judge(FakeEngine& engine, const std::vector<std::string>& decks, Band band,
                   BandLimits limits = {}) {
  return judgeBands(engine, decks, band, limits);
}

TEST(BandJudge, FindsANarrowSwrPeakBetweenTheGridPointsToTheStatedAccuracy) {
  // 27.23 MHz falls between the points of the first sweep over 10-30 MHz, and its half width
  // (0.12 MHz) is a sixth of their spacing.
  FakeEngine engine([](const std::string&, double f) {
    Response r;
    r.swr = 1.3 + 0.05 * std::sin(f) + bump(f, 27.23, 0.7, 0.12);
    return r;
  });
  const auto out = judge(engine, {deck(1)}, {10, 30});
  ASSERT_EQ(out.status, BatchOutcome::Status::Done);
  const JudgedBand& b = out.bands.at(0);
  ASSERT_TRUE(b.solved) << b.failure;
  const double truth = 1.3 + 0.05 * std::sin(27.23) + 0.7;  // within 1e-4 of the true top
  EXPECT_NEAR(b.summary.worstSwr, truth, 0.005);
  EXPECT_LE(b.summary.worstSwr, truth + 1e-4);  // a figure solved, never an extrapolation
  EXPECT_NEAR(b.summary.worstSwrMhz, 27.23, 0.05);
  EXPECT_LT(b.solves, 401 / 4) << "the judge costs no more than a quarter of a dense sweep";
  EXPECT_EQ(b.solves, static_cast<int>(b.rows.size()));
  // The worst frequency is among the rows, which rise.
  bool among = false;
  for (std::size_t i = 0; i < b.rows.size(); ++i) {
    if (i) {
      EXPECT_LT(b.rows[i - 1].mhz, b.rows[i].mhz);
    }
    among = among || b.rows[i].mhz == b.summary.worstSwrMhz;
  }
  EXPECT_TRUE(among);
}

TEST(BandJudge, GainAndFrontToBackMinimaToTheStatedAccuracy) {
  FakeEngine engine([](const std::string&, double f) {
    Response r;
    r.gain = 7 - 2 * std::exp(-std::pow((f - 14.37) / 0.4, 2));  // a dip to 5 dBi
    r.fb = 18 + 0.5 * std::pow(f - 16.81, 2);                    // smallest at 16.81 MHz
    return r;
  });
  const auto out = judge(engine, {deck(1)}, {14, 18});
  const JudgedBand& b = out.bands.at(0);
  ASSERT_TRUE(b.solved) << b.failure;
  EXPECT_NEAR(b.summary.minGain, 5, 0.02);
  EXPECT_GE(b.summary.minGain, 5 - 1e-9);
  EXPECT_NEAR(b.summary.minFrontToBack, 18, 0.02);
  EXPECT_NEAR(b.summary.minFrontToBackMhz, 16.81, 0.2);
}

// Where two branches cross (the F/B as the rear lobe that rules it changes) a minimum is a kink
// that no parabola fits; and nec2c prints its gains to 0.01 dB, so a gain read back near its
// minimum is a staircase of flat treads. Both are found to the accuracy all the same, without
// halving into every tread edge.
TEST(BandJudge, KinkedAndPrintedMinimaToTheStatedAccuracyInFewSolves) {
  auto printed = [](double db) { return std::round(db * 100) / 100; };
  FakeEngine engine([&](const std::string&, double f) {
    Response r;
    r.swr = 2 - 0.05 * std::fabs(f - 24.7725);
    r.gain = printed(6.2 + 0.004 * std::pow(f - 24.45, 2) + 0.0003 * std::sin(40 * f));
    r.fb = printed(15 + 3 * std::fabs(f - 22.4023) + 0.2 * std::sin(f));
    return r;
  });
  const Band band{14, 30};
  const auto out = judge(engine, {deck(1)}, band);
  const JudgedBand& b = out.bands.at(0);
  ASSERT_TRUE(b.solved) << b.failure;
  EXPECT_NEAR(b.summary.worstSwr, 2, 0.005);
  EXPECT_NEAR(b.summary.minGain, 6.2, 0.02);
  EXPECT_NEAR(b.summary.minFrontToBack, 15 + 0.2 * std::sin(22.4023), 0.02);
  EXPECT_LE(b.solves, coarsePointsFor(band, {}) + 20) << "a few solves each, not dozens";
}

TEST(BandJudge, AFlatBandCostsTheFirstSweepAlone) {
  FakeEngine engine([](const std::string&, double) { return Response{}; });
  const Band band{88, 108};
  const auto out = judge(engine, {deck(1)}, band);
  const JudgedBand& b = out.bands.at(0);
  ASSERT_TRUE(b.solved) << b.failure;
  EXPECT_EQ(b.solves, coarsePointsFor(band, {}));
  EXPECT_DOUBLE_EQ(b.summary.worstSwr, 1.5);
  EXPECT_DOUBLE_EQ(b.rows.front().mhz, 88);
  EXPECT_DOUBLE_EQ(b.rows.back().mhz, 108);
}

TEST(BandJudge, APeakAtTheBandEdgeIsTheEdgeItself) {
  // The SWR climbs to the top of the band and past it: the worst is at 30 MHz exactly.
  FakeEngine engine([](const std::string&, double f) {
    Response r;
    r.swr = 1.2 + bump(f, 30.4, 1.0, 0.5);
    return r;
  });
  const auto out = judge(engine, {deck(1)}, {10, 30});
  const JudgedBand& b = out.bands.at(0);
  ASSERT_TRUE(b.solved) << b.failure;
  EXPECT_DOUBLE_EQ(b.summary.worstSwrMhz, 30);
  EXPECT_NEAR(b.summary.worstSwr, 1.2 + bump(30, 30.4, 1.0, 0.5), 1e-12);
  // A peak just inside the lower edge is found inside, not at the edge.
  FakeEngine inside([](const std::string&, double f) {
    Response r;
    r.swr = 1.2 + bump(f, 10.2, 1.0, 0.3);
    return r;
  });
  const auto judgedInside = judge(inside, {deck(1)}, {10, 30});
  const JudgedBand& c = judgedInside.bands.at(0);
  ASSERT_TRUE(c.solved) << c.failure;
  EXPECT_NEAR(c.summary.worstSwr, 2.2, 0.005);
  EXPECT_NEAR(c.summary.worstSwrMhz, 10.2, 0.05);
}

TEST(BandJudge, AFrequencyWithoutSoundFiguresFailsTheDeckWithItsReason) {
  // Deck 2 has no field toward the back at one frequency of its first sweep; deck 1 is sound,
  // deck 3 the engine refuses. Each deck is judged on its own.
  const Band band{10, 30};
  const double bad = 10 + 20.0 * 5 / (coarsePointsFor(band, {}) - 1);
  FakeEngine engine([&](const std::string& d, double f) {
    Response r;
    if (d == deck(2) && std::fabs(f - bad) < 1e-9)
      r.unsound =
          "no field toward the back (180 deg) in the azimuth cut, so no front-to-back ratio";
    return r;
  });
  engine.refuseAt = deck(3);
  const auto out = judge(engine, {deck(1), deck(2), deck(3)}, band);
  ASSERT_EQ(out.status, BatchOutcome::Status::Done);
  ASSERT_EQ(out.bands.size(), 3u);
  EXPECT_TRUE(out.bands[0].solved);
  EXPECT_FALSE(out.bands[1].solved);
  ASSERT_TRUE(out.bands[1].failedMhz);
  EXPECT_DOUBLE_EQ(*out.bands[1].failedMhz, bad);
  EXPECT_NE(out.bands[1].failure.find("no field toward the back"), std::string::npos)
      << out.bands[1].failure;
  EXPECT_EQ(out.bands[1].failure.rfind("at ", 0), 0u) << out.bands[1].failure;
  EXPECT_FALSE(out.bands[2].solved);
  EXPECT_NE(out.bands[2].failure.find("SEGMENT DATA ERROR"), std::string::npos);
  EXPECT_FALSE(out.bands[2].failedMhz);
}

TEST(BandJudge, ManyDecksJudgedTogetherEachToItsOwnWorst) {
  // Each deck's peak at its own frequency; the same answers as each deck judged alone.
  auto landscape = [](const std::string& d, double f) {
    const double at = 14.1 + 0.37 * (d[8] - '0');
    Response r;
    r.swr = 1.4 + bump(f, at, 0.5, 0.12);
    return r;
  };
  FakeEngine together(landscape);
  std::vector<std::string> decks;
  for (int i = 1; i <= 8; ++i) decks.push_back(deck(i));
  const auto all = judge(together, decks, {14, 18});
  ASSERT_EQ(all.bands.size(), decks.size());
  for (std::size_t i = 0; i < decks.size(); ++i) {
    FakeEngine alone(landscape);
    const auto judgedAlone = judge(alone, {decks[i]}, {14, 18});
    const JudgedBand& one = judgedAlone.bands.at(0);
    EXPECT_DOUBLE_EQ(all.bands[i].summary.worstSwr, one.summary.worstSwr) << i;
    EXPECT_NEAR(all.bands[i].summary.worstSwr, 1.9, 0.005) << i;
  }
}

TEST(BandJudge, TheVerdictIsOfTheRowsAgainstTheLimits) {
  FakeEngine engine([](const std::string&, double f) {
    Response r;
    r.swr = 1.5 + bump(f, 16.02, 0.6, 0.12);
    return r;
  });
  BandLimits limits;
  limits.maxSwr = 2.0;
  const auto out = judge(engine, {deck(1)}, {14, 18}, limits);
  const JudgedBand& b = out.bands.at(0);
  ASSERT_TRUE(b.solved);
  EXPECT_FALSE(b.verdict.met());
  ASSERT_EQ(b.verdict.misses.size(), 1u);
  EXPECT_NE(b.verdict.misses[0].find("SWR reaches 2.1"), std::string::npos) << b.verdict.misses[0];
}

}  // namespace
}  // namespace arven::nec
