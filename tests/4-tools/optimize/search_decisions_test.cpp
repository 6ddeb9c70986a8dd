// The optimizer's decisions, through a stand-in for nec2c behind the batch evaluator: which
// design is better, the ranking, the other element counts, the evaluation cache, the budget,
// and that the answer is judged on the sweep it is reported on.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>

#include "nec/deck_cards.hpp"
#include "optimize/optimize_text.hpp"
#include "optimize/progress_line.hpp"
#include "optimize/search.hpp"
#include "optimize/search_context.hpp"
#include "optimize/search_report.hpp"
#include "optimize/shortfall.hpp"
#include "optimize/sweeps.hpp"
#include "optimize/yield_search.hpp"
#include "optimize/yield_text.hpp"

namespace arven::optimize {
namespace {

// What the stand-in reads from a deck: the design's shape.
struct Shape {
  int elements = 0;
  double boom = 0, zchar = 0;
  bool terminated = false;
  // How far the elements' lengths stray from one ratio between neighbours: 0 as designed (to
  // the deck's rounding), more in a build cut within a tolerance.
  double irregularity = 0;
};

Shape shapeOf(const std::vector<nec::DeckCard>& cards) {
  Shape s;
  std::vector<double> lengths;
  for (const nec::DeckCard& c : cards) {
    if (c.name == "GW" && c.number(0) == 100) s.terminated = true;
    if (c.name == "GW" && c.number(0) != 100) {
      ++s.elements, s.boom = std::max(s.boom, c.number(2));
      lengths.push_back(c.number(6) - c.number(3));
    }
    if (c.name == "TL" && c.number(0) != 100) s.zchar = std::abs(c.number(4));
  }
  std::vector<double> ratios;
  for (std::size_t k = 1; k < lengths.size(); ++k) ratios.push_back(lengths[k] / lengths[k - 1]);
  double mean = 0;
  for (double r : ratios) mean += r / double(ratios.size());
  for (double r : ratios) s.irregularity = std::max(s.irregularity, std::abs(r - mean));
  return s;
}

// Figures at one frequency from the design's shape: the landscape of a test.
using Landscape = std::function<nec::BeamFigures(const Shape&, double mhz)>;

class FakeEvaluator : public nec::BatchEvaluator {
 public:
  explicit FakeEvaluator(Landscape l) : nec::BatchEvaluator(50), landscape_(std::move(l)) {}
  int calls = 0;
  int throwAt = 0;    // the call that throws, 0: none
  int timeOutAt = 0;  // from this call on, a call under a deadline finds it passed; 0: never

 protected:
  nec::Solved solve(const std::string&, const std::vector<nec::DeckCard>& cards,
                    const nec::Sweep& sweep,
                    std::optional<std::chrono::steady_clock::time_point> deadline) override {
    if (++calls == throwAt) throw std::runtime_error("the model broke");
    nec::Solved out;
    if (timeOutAt > 0 && calls >= timeOutAt && deadline) {
      out.status = nec::BatchOutcome::Status::TimedOut;
      return out;
    }
    out.status = nec::BatchOutcome::Status::Done;
    const Shape shape = shapeOf(cards);
    for (const double f : sweep.frequencies()) out.evaluation.rows.push_back(landscape_(shape, f));
    out.evaluation.solved = true;
    out.evaluation.summary = nec::summarise(out.evaluation.rows);
    return out;
  }

 private:
  Landscape landscape_;
};

nec::BeamFigures figures(double mhz, double swr, double gain, double fb = 20) {
  nec::BeamFigures r;
  r.mhz = mhz, r.swr = swr, r.frontGain = gain, r.maxGain = gain, r.frontToBack = fb;
  r.frontToRear = fb;
  return r;
}

std::string printfTextForTest(double inches) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f in", inches);
  return buf;
}

Problem hfProblem() {
  Problem p;
  p.f1 = 14, p.fh = 18, p.rearDiameter = 1, p.maxBoom = 150, p.maxElements = 5;
  return p;
}

struct FakeRun {
  SearchOutcome outcome;
  int engineCalls = 0;
};

FakeRun runSearch(const Problem& p, const Landscape& l, int evaluations, int throwAt = 0) {
  FakeEvaluator fake(l);
  fake.throwAt = throwAt;
  const auto space = SearchSpace::of(p);
  EXPECT_TRUE(space);
  SearchSettings s;
  s.evaluations = evaluations;
  const ExportSweep fine = verificationSweep(p.f1, p.fh);
  s.stepMHz = fine.step, s.count = fine.count;
  FakeRun r{search(p, *space, textbookDesign(p), fake, s, {}), 0};
  r.engineCalls = fake.calls;
  return r;
}

Verdict verdict(bool feasible, double violation) {
  Verdict v;
  v.feasible = feasible, v.violation = violation;
  return v;
}
nec::Evaluation gain(double g) {
  nec::Evaluation e;
  e.solved = true, e.summary.minGain = g;
  return e;
}

TEST(SearchDecisions, BetterPutsFeasibleFirstThenGainOrTheSmallerMiss) {
  struct Case {
    const char* what;
    Verdict a;
    double gainA;
    Verdict b;
    double gainB;
    bool aBetter;
  };
  const std::vector<Case> cases = {
      {"feasible beats infeasible with more gain", verdict(true, 0), 3, verdict(false, 0.1), 9,
       true},
      {"infeasible loses to feasible with less gain", verdict(false, 0.1), 9, verdict(true, 0), 3,
       false},
      {"of two feasible, the higher gain", verdict(true, 0), 6, verdict(true, 0), 5, true},
      {"of two feasible, not the lower gain", verdict(true, 0), 5, verdict(true, 0), 6, false},
      {"of two infeasible, the smaller miss", verdict(false, 0.1), 2, verdict(false, 0.5), 9, true},
      {"of two infeasible, not the larger miss", verdict(false, 0.5), 9, verdict(false, 0.1), 2,
       false},
      {"the same miss: the higher gain", verdict(false, 0.2), 7, verdict(false, 0.2), 6, true},
      {"a design is not better than itself", verdict(true, 0), 6, verdict(true, 0), 6, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(better(c.a, gain(c.gainA), c.b, gain(c.gainB)), c.aBetter) << c.what;
}

nec::Evaluation band(const std::vector<nec::BeamFigures>& rows) {
  nec::Evaluation e;
  e.solved = true, e.rows = rows, e.summary = nec::summarise(rows);
  return e;
}

// The boom as built: a terminated design's stub counts; and each miss quotes the figures the
// table shows.
TEST(SearchDecisions, JudgeCountsTheStubInTheBoomAndQuotesTheTablesFigures) {
  Problem p = hfProblem();
  p.minFrontToBack = 10;
  CandidateDesign d = designByCount(p, 5);
  ASSERT_LE(d.design.BL, 150.001f);
  const nec::Evaluation good = band({figures(14, 1.5, 6), figures(18, 1.7, 6.5)});
  EXPECT_TRUE(judge(p, d, good).feasible);

  d.candidate.shortDistance = 10;
  EXPECT_NEAR(overallBoom(d), double(d.design.BL) + 10, 1e-9);
  const Verdict stub = judge(p, d, good);
  EXPECT_FALSE(stub.feasible);
  ASSERT_EQ(stub.misses.size(), 1u);
  EXPECT_NE(stub.misses[0].find("in with the stub: 10.0 in over --max-boom 150"), std::string::npos)
      << stub.misses[0];
  const std::string table = comparisonTable(p, {"a", &d, &good, &stub}, {"b", &d, &good, &stub});
  EXPECT_NE(table.find("Overall boom"), std::string::npos) << table;
  EXPECT_NE(table.find(printfTextForTest(double(d.design.BL) + 10)), std::string::npos) << table;

  d.candidate.shortDistance.reset();
  const nec::Evaluation bad =
      band({figures(14, 1.5, 6, 7.5), figures(15, std::numeric_limits<double>::infinity(), 6, -3.5),
            figures(18, 2.5, 6, 12)});
  const Verdict v = judge(p, d, bad);
  EXPECT_FALSE(v.feasible);
  const std::vector<std::string> expected = {
      "SWR reaches infinite at 15.000 MHz: above --max-swr 2",
      "F/B falls to -3.5 dB at 15.000 MHz: 13.5 dB below --min-fb 10"};
  EXPECT_EQ(v.misses, expected);
}

TEST(SearchDecisions, RankedListsEachDesignBestFirst) {
  std::vector<Tried> tried(4);
  const double gains[] = {5, 7, 6, 9};
  const bool feasible[] = {true, true, true, false};
  for (std::size_t i = 0; i < tried.size(); ++i) {
    tried[i].evaluation = gain(gains[i]);
    tried[i].verdict = verdict(feasible[i], feasible[i] ? 0 : 0.3);
  }
  const auto order = ranked(tried);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], &tried[1]);
  EXPECT_EQ(order[1], &tried[2]);
  EXPECT_EQ(order[2], &tried[0]);
  EXPECT_EQ(order[3], &tried[3]);  // the most gain, but misses a limit
}

TEST(SearchDecisions, OtherCountsSpreadFromTheFewestToTheLimitWithoutTheStart) {
  struct Case {
    std::optional<int> limit;
    int start, most;
    std::vector<int> counts;
  };
  const std::vector<Case> cases = {
      {5, 5, 10, {4}},         {8, 8, 10, {4, 5, 6, 7}},
      {14, 14, 3, {4, 9, 13}}, {std::nullopt, 6, 10, {4, 5}},
      {14, 14, 0, {}},
  };
  for (const Case& c : cases) {
    Problem p = hfProblem();
    p.maxElements = c.limit;
    EXPECT_EQ(otherCounts(p, c.start, c.most), c.counts) << c.start << " " << c.most;
  }
}

TEST(SearchDecisions, TheBudgetSplitAddsUpAndDoesNotOverflow) {
  for (const int n : {1, 12, 100, 1000000, INT_MAX}) {
    const Budget b = splitBudget(n);
    EXPECT_EQ(static_cast<long long>(b.exploring) + b.judging + b.polishing, n) << n;
    EXPECT_GE(b.exploring, b.judging + b.polishing) << n;
    EXPECT_GE(b.judging, 0);
  }
}

TEST(SearchDecisions, TheCacheSolvesEachDeckOncePerSweep) {
  FakeEvaluator fake([](const Shape&, double f) { return figures(f, 1.5, 6); });
  const Problem p = hfProblem();
  const SearchSettings s{};
  const std::string deck = candidateDeck(textbookDesign(p), s);
  nec::Sweep sweep = searchSweep(p.f1, p.fh);
  ASSERT_EQ(fake.evaluate({deck, deck}, sweep).status, nec::BatchOutcome::Status::Done);
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(fake.cachedCount(), 1);
  sweep.count -= 1;  // another sweep: solved again
  ASSERT_EQ(fake.evaluate({deck}, sweep).status, nec::BatchOutcome::Status::Done);
  EXPECT_EQ(fake.calls, 2);
}

// A resonance's dip of the gain: 4 dB deep, half as deep this far (MHz) from its centre. Its
// flanks are what the band judge follows in; the search sweep, stepping over its centre, sees
// a fraction of it.
double dipOf(double f, double centre, double halfWidth) {
  const double u = (f - centre) / halfWidth;
  return 4 / (1 + u * u);
}

// A dip narrower than the search step, between two search frequencies, for the designs with
// the most gain (ZCHAR above 400): the search sweep barely sees it, the band judge finds it.
TEST(SearchDecisions, ANarrowDipBetweenSearchFrequenciesNeverReachesTheAnswer) {
  const Problem p = hfProblem();
  const nec::Sweep coarse = searchSweep(p.f1, p.fh);
  const double below = coarse.frequency(coarse.count / 2),
               above = coarse.frequency(coarse.count / 2 + 1);
  const double dip = (below + above) / 2, width = 0.06;
  ASSERT_GT((above - below) / 2, width);
  const Landscape l = [&](const Shape& s, double f) {
    const double g = 5 + s.zchar / 200;
    return figures(f, 1.5, s.zchar > 400 ? g - dipOf(f, dip, width) : g);
  };
  const FakeRun r = runSearch(p, l, 100);
  ASSERT_TRUE(r.outcome.result());
  const Tried& result = *r.outcome.result();
  EXPECT_TRUE(result.verdict.feasible);
  EXPECT_LE(result.design.candidate.zchar, 400) << "a design with the dip was reported";
  EXPECT_GE(result.evaluation.summary.minGain, r.outcome.start()->evaluation.summary.minGain);
  // No design judged on the verification sweep is rated above the answer.
  for (const Tried& t : r.outcome.fine)
    EXPECT_FALSE(better(t.verdict, t.evaluation, result.verdict, result.evaluation))
        << t.design.candidate.zchar;
  // The designs with the dip were best on the search sweep and were judged on the fine one.
  const auto explored = ranked(r.outcome.tried);
  EXPECT_GT(explored.front()->design.candidate.zchar, 400);
  // The best design free of the dip sits on its edge, ZCHAR 400 (7 dBi): the polish climbs
  // toward it from the best one judged; at the default budget it comes within 0.2 dB, with
  // three times the budget it reaches it.
  EXPECT_GE(result.evaluation.summary.minGain, 7 - 0.2);
  const FakeRun longer = runSearch(p, l, 300);
  ASSERT_TRUE(longer.outcome.result());
  EXPECT_EQ(longer.outcome.result()->design.candidate.zchar, 400);
  EXPECT_NEAR(longer.outcome.result()->evaluation.summary.minGain, 7, 1e-9);
}

// Two hills of gain along ZCHAR: the higher one (8 dBi at 550 ohms) lies in a narrow dip
// between search frequencies (dipOf), the lower one (7 dBi at 250 ohms) is free of it. The search
// must find the lower hill's top, though the search sweep ranks the whole higher hill above it.
TEST(SearchDecisions, TheBestDesignFreeOfTheDipIsFoundBesideHigherDippedOnes) {
  const Problem p = hfProblem();
  const nec::Sweep coarse = searchSweep(p.f1, p.fh);
  const double dip =
      (coarse.frequency(coarse.count / 2) + coarse.frequency(coarse.count / 2 + 1)) / 2;
  const Landscape l = [&](const Shape& s, double f) {
    const double g = std::max(8 - std::abs(s.zchar - 550) / 50, 7 - std::abs(s.zchar - 250) / 100);
    return figures(f, 1.5, s.zchar > 450 ? g - dipOf(f, dip, 0.06) : g);
  };
  const FakeRun r = runSearch(p, l, 100);
  ASSERT_TRUE(r.outcome.result());
  const Tried& result = *r.outcome.result();
  EXPECT_NEAR(result.evaluation.summary.minGain, 7, 0.05);
  EXPECT_LE(result.design.candidate.zchar, 450) << "a design with the dip was reported";
  for (const Tried& t : r.outcome.fine)
    EXPECT_FALSE(better(t.verdict, t.evaluation, result.verdict, result.evaluation));
}

// The gain grows with ZCHAR and so does the SWR: the best design sits on the SWR limit. ARVEN's
// own design misses the limit narrowly.
TEST(SearchDecisions, TheAnswerSitsOnTheSwrLimitWithoutGivingUpGain) {
  const Problem p = hfProblem();
  const Landscape l = [](const Shape& s, double f) {
    return figures(f, 1.5 + (s.zchar - 75) / 250, 5 + s.zchar / 100);
  };
  // At the default budget the polish starts from the best design; with more, also from the
  // near miss with more gain.
  for (const int budget : {100, 200}) {
    const FakeRun r = runSearch(p, l, budget);
    ASSERT_TRUE(r.outcome.result());
    const Tried& result = *r.outcome.result();
    EXPECT_TRUE(result.verdict.feasible) << budget;
    EXPECT_GE(result.design.candidate.zchar, 195) << budget;  // the limit: ZCHAR 200
    EXPECT_LE(result.design.candidate.zchar, 200) << budget;
  }
}

TEST(SearchDecisions, NloptResultsAndErrorsAreRecordedAndReported) {
  const Problem p = hfProblem();
  const Landscape l = [](const Shape& s, double f) { return figures(f, 1.5, 5 + s.zchar / 100); };
  const FakeRun r = runSearch(p, l, 40);
  int nlopt = 0, exploring = 0;
  for (const StageEnd& s : r.outcome.stages) {
    if (s.nloptResult) ++nlopt;
    if (s.kind == StageEnd::Kind::Exploring) exploring += s.evaluations;
    EXPECT_EQ(s.error, "") << s.name;
  }
  EXPECT_GE(nlopt, 2);  // DIRECT-L and BOBYQA at least
  EXPECT_EQ(exploring, splitBudget(40).exploring);
  const std::string text = searchReport(r.outcome, 14, 81);
  EXPECT_NE(text.find("Evaluations: " + std::to_string(exploring) + " exploring on 14"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("DIRECT-L"), std::string::npos) << text;
  EXPECT_NE(text.find("the result was found at evaluation"), std::string::npos) << text;

  // The evaluator throws inside the global stage: the stage ends, says why, the search goes on.
  const FakeRun broken = runSearch(p, l, 40, 4);
  bool told = false;
  for (const StageEnd& s : broken.outcome.stages)
    if (s.error == "the model broke") told = true;
  EXPECT_TRUE(told);
  EXPECT_NE(searchReport(broken.outcome, 14, 81).find("ended early: the model broke"),
            std::string::npos);
  EXPECT_TRUE(broken.outcome.result());
}

// No design can meet SWR 2: the SWR falls with ZCHAR to 2.3 at best. The report names the
// closest the search came with the figure the table shows, and the limit that would be met.
TEST(SearchDecisions, WhenNoDesignMeetsTheLimitsTheClosestIsToldInTheTablesFigures) {
  Problem p = hfProblem();
  p.minFrontToBack = 12;
  const Landscape l = [](const Shape& s, double f) {
    return figures(f, 2.3 + (600 - s.zchar) / 500, 6, 10 + s.zchar / 100);
  };
  const FakeRun r = runSearch(p, l, 60);
  ASSERT_TRUE(r.outcome.result());
  const Tried& result = *r.outcome.result();
  ASSERT_FALSE(result.verdict.feasible);
  const std::string text = shortfallReport(p, r.outcome);
  char swr[16];
  std::snprintf(swr, sizeof swr, "%.2f", result.evaluation.summary.worstSwr);
  EXPECT_NE(text.find("SWR " + std::string(swr) + " at worst"), std::string::npos) << text;
  EXPECT_NE(text.find("--max-swr " + std::string(swr) + " would be met"), std::string::npos)
      << text;
  EXPECT_NE(text.find("F/B: no design judged there held the SWR limit"), std::string::npos) << text;
  // The message of the miss quotes the table's worst SWR too.
  ASSERT_FALSE(result.verdict.misses.empty());
  EXPECT_EQ(result.verdict.misses[0].rfind("SWR reaches " + std::string(swr) + " at", 0), 0u)
      << result.verdict.misses[0];
}

// The designs of the stage for other counts are ARVEN's own for exactly the counts otherCounts
// gives, each judged once.
TEST(SearchStages, ArvensDesignsForTheOtherCountsAreThoseOtherCountsGives) {
  const Problem p = hfProblem();
  const Landscape l = [](const Shape& s, double f) {
    return figures(f, 1.5, 5 + s.elements / 4.0);
  };
  const FakeRun r = runSearch(p, l, 100);
  const int own = static_cast<int>(textbookDesign(p).design.N);
  const int limit = splitBudget(100).exploring;
  const std::vector<int> expected =
      otherCounts(p, own, std::min(SearchTuning{}.otherCounts, (limit - 1) / 4));
  ASSERT_FALSE(expected.empty());
  std::vector<int> judged;
  for (const Tried& t : r.outcome.tried)
    if (t.stage == "ARVEN's design for other counts")
      judged.push_back(static_cast<int>(t.design.design.N));
  EXPECT_EQ(judged, expected);
  for (const int n : judged) EXPECT_NE(n, own);
  EXPECT_EQ(r.outcome.tried.front().stage, "ARVEN's own design");
}

// BOBYQA's start: a value on or within a thousandth of a bound is put on it; one nearer the
// bound than the first step keeps its place with the step cut to its room; others step 8 %.
TEST(SearchStages, TheLocalStartKeepsItsPlaceNearABound) {
  const SearchTuning t;
  const detail::LocalStart s = detail::localStart({0.0004, 0.03, 0.5, 0.9995}, t);
  EXPECT_EQ(s.x[0], 0.0);
  EXPECT_DOUBLE_EQ(s.x[1], 0.03);
  EXPECT_DOUBLE_EQ(s.step[1], 0.03);
  EXPECT_DOUBLE_EQ(s.x[2], 0.5);
  EXPECT_DOUBLE_EQ(s.step[2], t.localStep);
  EXPECT_EQ(s.x[3], 1.0);
  // Through the search: the local stage from ARVEN's own design judges its element count, not
  // one less, first.
  const Problem p = hfProblem();
  const Landscape l = [](const Shape& sh, double f) { return figures(f, 1.5, 5 + sh.zchar / 100); };
  const FakeRun r = runSearch(p, l, 100);
  const int own = static_cast<int>(r.outcome.tried.front().design.design.N);
  bool anyAtOwnCount = false;
  for (const Tried& tr : r.outcome.tried)
    if (tr.stage == "BOBYQA" && static_cast<int>(tr.design.design.N) == own) anyAtOwnCount = true;
  EXPECT_TRUE(anyAtOwnCount);
}

// The polish starts from the best design and, with budget for two starts, from a narrow miss
// with more gain: two COBYLA stages, the answer on the SWR limit.
TEST(SearchStages, ThePolishAlsoStartsFromANarrowMissWithMoreGain) {
  const Problem p = hfProblem();
  const Landscape l = [](const Shape& s, double f) {
    return figures(f, 1.5 + (s.zchar - 75) / 250, 5 + s.zchar / 100);
  };
  const FakeRun r = runSearch(p, l, 200);
  int cobyla = 0;
  for (const StageEnd& s : r.outcome.stages)
    if (s.name == "COBYLA") ++cobyla;
  EXPECT_EQ(cobyla, 2);
  // A narrow miss with more gain than the best was judged on the band, and the polish's starts
  // include it: a COBYLA design beyond ZCHAR 200 (outside the limit) was tried.
  bool nearMissJudged = false, polishedFromIt = false;
  for (const Tried& t : r.outcome.fine) {
    const double swr = t.evaluation.summary.worstSwr;
    if (!t.verdict.feasible && swr <= p.maxSwr * SearchTuning{}.nearSwr) nearMissJudged = true;
    if (t.stage == "COBYLA" && t.design.candidate.zchar > 200) polishedFromIt = true;
  }
  EXPECT_TRUE(nearMissJudged);
  EXPECT_TRUE(polishedFromIt);
  ASSERT_TRUE(r.outcome.result());
  EXPECT_TRUE(r.outcome.result()->verdict.feasible);
}

// The time limit passes while exploring: exploring ends there, ARVEN's own design and the best
// explored one are still judged on the band (the verification is not cut), no polish runs.
TEST(SearchStages, ATimeLimitEndsTheExploringButNotTheVerification) {
  const Problem p = hfProblem();
  FakeEvaluator fake([](const Shape& s, double f) { return figures(f, 1.5, 5 + s.zchar / 100); });
  fake.timeOutAt = 8;
  const auto space = SearchSpace::of(p);
  ASSERT_TRUE(space);
  SearchSettings s;
  s.evaluations = 100;
  s.deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
  const SearchOutcome o = search(p, *space, textbookDesign(p), fake, s, {});
  EXPECT_EQ(o.stop, SearchOutcome::Stop::TimedOut);
  EXPECT_LT(o.tried.size(), 8u);
  ASSERT_TRUE(o.start());
  EXPECT_TRUE(o.start()->evaluation.solved);
  ASSERT_TRUE(o.result());
  EXPECT_TRUE(o.result()->evaluation.solved);
  EXPECT_GE(o.fine.size(), 2u);  // ARVEN's own and the best explored
  for (const StageEnd& st : o.stages) EXPECT_NE(st.kind, StageEnd::Kind::Polishing) << st.name;
}

// Of two designs that miss the SWR limit, the one over the boom limit comes closer to it: the
// closest line names the one that keeps the boom, with every value a builder needs.
TEST(SearchDecisions, TheClosestDesignKeepsTheBoomLimitAndNamesTheTermination) {
  Problem p = hfProblem();
  const CandidateDesign longBoom = designOf(p, {0.93f, 0.06f, 200, std::nullopt});
  const CandidateDesign shortBoom = designOf(p, {0.85f, 0.05f, 200, 4.0f});
  ASSERT_TRUE(longBoom.calculable && shortBoom.calculable);
  const double a = overallBoom(longBoom), b = overallBoom(shortBoom);
  ASSERT_GT(a, b);
  p.maxBoom = static_cast<float>((a + b) / 2);
  auto tried = [&](const CandidateDesign& d, double swr) {
    nec::Evaluation e;
    e.solved = true;
    e.rows = {figures(14, swr, 6), figures(18, swr, 6)};
    e.summary = nec::summarise(e.rows);
    return Tried{d, e, judge(p, d, e), 1, "test"};
  };
  SearchOutcome o;
  o.fine = {tried(longBoom, 2.1), tried(shortBoom, 2.4)};
  ASSERT_FALSE(o.fine[0].verdict.feasible);
  const std::string text = shortfallReport(p, o);
  EXPECT_NE(text.find("SWR 2.40 at worst"), std::string::npos) << text;
  EXPECT_EQ(text.find("SWR 2.10"), std::string::npos) << text;
  EXPECT_NE(text.find("ZCHAR 200, the short 4.00 in behind the rear element"), std::string::npos)
      << text;
}

TEST(SearchDecisions, TheTimeLeftIsSaidInMinutesWithinTheHourOnly) {
  EXPECT_EQ(timeLeftText(75), "about 1:15 left");
  EXPECT_EQ(timeLeftText(3600), "about 60:00 left");
  EXPECT_EQ(timeLeftText(3601), "more than an hour left");
  EXPECT_EQ(timeLeftText(1555 * 60.0 + 2), "more than an hour left");
  EXPECT_EQ(timeLeftText(std::numeric_limits<double>::infinity()), "more than an hour left");
}

// The builds of the search for yield: +-3 mm on every element, the tolerance run's draws.
YieldAsk threeMillimetres(int trials, int steering) {
  YieldAsk a;
  a.tolerance = 3 / 25.4, a.unit = "mm", a.perInch = 25.4;
  a.trials = trials, a.searchTrials = steering;
  return a;
}

struct YieldRun {
  YieldOutcome outcome;
  std::string report, csv;
};

YieldRun runYieldSearch(const Problem& p, const Landscape& l, int evaluations,
                        const YieldAsk& ask) {
  FakeEvaluator fake(l);
  const auto space = SearchSpace::of(p);
  EXPECT_TRUE(space);
  SearchSettings s;
  s.evaluations = evaluations;
  s.seed = static_cast<unsigned>(ask.seed);
  const ExportSweep fine = verificationSweep(p.f1, p.fh);
  s.stepMHz = fine.step, s.count = fine.count;
  YieldRun r;
  r.outcome = yieldSearch(p, *space, textbookDesign(p), fake, s, ask, {});
  if (!r.outcome.candidates.empty()) {
    r.report = yieldReport(p, ask, r.outcome);
    r.csv = yieldCsv(p, ask, r.outcome, s);
  }
  return r;
}

// The gain rises with ZCHAR; the SWR is 1.2 up to ZCHAR 300 (a plateau), then stands on a cliff
// at 1.9 and reaches the limit 2 at 320. A build strays from the design and its SWR rises with
// how far (about 0.3 at the most for +-3 mm at the cost 600).
nec::BeamFigures cliffAndPlateau(const Shape& s, double f, double strayCost) {
  const double swr =
      (s.zchar <= 300 ? 1.2 : 1.9 + (s.zchar - 300) * 0.005) + strayCost * s.irregularity;
  return figures(f, swr, 5 + s.zchar / 100);
}

TEST(SearchDecisions, AskedForAYieldTheAnswerLeavesTheCliffForThePlateau) {
  const Problem p = hfProblem();
  const Landscape l = [](const Shape& s, double f) { return cliffAndPlateau(s, f, 600); };
  const YieldRun r = runYieldSearch(p, l, 100, threeMillimetres(60, 20));
  ASSERT_EQ(r.outcome.stop, SearchOutcome::Stop::Finished) << r.outcome.message;
  ASSERT_FALSE(r.outcome.candidates.empty());
  // The plain answer sits on the cliff, at the limit, and nearly no build keeps it.
  const YieldCandidate& plain = r.outcome.candidates.front();
  EXPECT_GT(plain.tried.design.candidate.zchar, 300) << r.report;
  EXPECT_LT(plain.quick.yield(), 0.5) << r.report;
  // The answer is on the plateau, keeps the yield on the full count, and says what it cost.
  ASSERT_TRUE(r.outcome.answer) << r.report;
  const YieldCandidate& answer = r.outcome.shown();
  EXPECT_LE(answer.tried.design.candidate.zchar, 300) << r.report;
  ASSERT_TRUE(answer.full);
  EXPECT_EQ(answer.full->count(), 60);
  EXPECT_GE(answer.full->yield(), 0.95) << r.report;
  EXPECT_TRUE(answer.tried.verdict.feasible);
  EXPECT_LT(answer.tried.evaluation.summary.minGain, plain.tried.evaluation.summary.minGain);
  EXPECT_NE(r.report.find("Yield at \u00b1 3 mm, judged on the band: "), std::string::npos)
      << r.report;
  EXPECT_NE(r.report.find("target 95 %\n"), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("Gain given up for it: "), std::string::npos) << r.report;
  // The CSV: the design as drawn with its fingerprint, each element alone long and short, every
  // build of the full count.
  int trials = 0, single = 0;
  for (std::size_t at = 0; (at = r.csv.find('\n', at)) != std::string::npos; ++at) {
    trials += r.csv.compare(at + 1, 6, "trial,") == 0;
    single += r.csv.compare(at + 1, 12, "one element,") == 0;
  }
  EXPECT_EQ(trials, 60);
  EXPECT_EQ(single, 2 * answer.tried.design.design.N);
  EXPECT_NE(r.csv.find("\nas drawn,0,0,0,mm,50,2,,14,18,yes,"), std::string::npos) << r.csv;
  EXPECT_NE(r.csv.find(";zchar="), std::string::npos);

  // The same seed gives the same search, builds and files; the builds are the seed's.
  const YieldRun again = runYieldSearch(p, l, 100, threeMillimetres(60, 20));
  EXPECT_EQ(again.report, r.report);
  EXPECT_EQ(again.csv, r.csv);
  YieldAsk other = threeMillimetres(60, 20);
  other.seed = 7;
  const YieldRun seven = runYieldSearch(p, l, 100, other);
  EXPECT_NE(seven.csv, r.csv);
}

// Every build strays past the limit: no design keeps the yield. The closest is shown, checked on
// the full count, and the report says the target was not reached.
TEST(SearchDecisions, AYieldNeverReachedShowsTheClosest) {
  const Problem p = hfProblem();
  const Landscape l = [](const Shape& s, double f) { return cliffAndPlateau(s, f, 1e6); };
  const YieldRun r = runYieldSearch(p, l, 40, threeMillimetres(30, 10));
  ASSERT_EQ(r.outcome.stop, SearchOutcome::Stop::Finished) << r.outcome.message;
  EXPECT_FALSE(r.outcome.answer);
  const YieldCandidate& closest = r.outcome.shown();
  ASSERT_TRUE(closest.full);
  EXPECT_EQ(closest.full->count(), 30);
  EXPECT_LT(closest.full->yield(), 0.95);
  for (const YieldCandidate& c : r.outcome.candidates)
    EXPECT_LE(c.best().yield(), closest.best().yield());
  EXPECT_NE(r.report.find("target 95 % not reached\n"), std::string::npos) << r.report;
  EXPECT_EQ(r.outcome.searches, 4) << r.report;  // the plain one and every round
}

// No design meets the limits even as drawn: the tighter searches are not made (they fare no
// better), the plain answer is shown as the closest, and the report says why.
TEST(SearchDecisions, APlainAnswerMissingTheLimitsAsDrawnMakesNoTighterSearch) {
  const Problem p = hfProblem();
  const Landscape l = [](const Shape& s, double f) {
    return figures(f, 2.5 + s.zchar / 1000, 5 + s.zchar / 100);
  };
  const YieldRun r = runYieldSearch(p, l, 40, threeMillimetres(30, 10));
  ASSERT_EQ(r.outcome.stop, SearchOutcome::Stop::Finished) << r.outcome.message;
  EXPECT_FALSE(r.outcome.answer);
  EXPECT_EQ(r.outcome.searches, 1) << r.report;
  ASSERT_EQ(r.outcome.candidates.size(), 1u);
  EXPECT_FALSE(r.outcome.shown().tried.verdict.feasible);
  EXPECT_NE(r.report.find("The plain search's best design misses the limits as drawn: no tighter "
                          "search made\n"),
            std::string::npos)
      << r.report;
}

}  // namespace
}  // namespace arven::optimize
