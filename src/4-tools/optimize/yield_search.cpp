#include "optimize/yield_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/tolerance_deck.hpp"
#include "common/tolerance_statistics.hpp"
#include "nec/deck_cards.hpp"

namespace arven::optimize {

namespace {

// A design whose steering builds come this close to the target is checked in full: the small
// set's share is rough.
constexpr double kSteeringSlack = 0.10;
// At most this many designs are checked on the full count of builds.
constexpr int kMostFullChecks = 3;
// The least step of the margin, as a share of the limit's room above SWR 1.
constexpr double kLeastStep = 0.02;
// The margin never takes more than this share of that room.
constexpr double kMostMargin = 0.9;

std::string deckText(const std::vector<nec::DeckCard>& cards) {
  std::string out;
  for (const nec::DeckCard& c : cards) out += c.line + "\r\n";
  return out;
}

// The worst SWR of each build, an unsolved or unbuilt one counted as infinite.
std::vector<double> worstSwrs(const BuildSet& b) {
  std::vector<double> out;
  for (std::size_t i = 0; i < b.bands.size(); ++i)
    out.push_back(b.builtOk[i] && b.bands[i].solved ? b.bands[i].summary.worstSwr
                                                    : std::numeric_limits<double>::infinity());
  return out;
}

bool stopped(SearchOutcome::Stop s) {
  return s == SearchOutcome::Stop::Interrupted || s == SearchOutcome::Stop::Failed;
}

}  // namespace

ErrorOr<BuildSet> judgeBuilds(const Problem& p, const CandidateDesign& d, const SearchSettings& s,
                              const YieldAsk& ask, int trials, nec::BatchEvaluator& evaluator) {
  const std::vector<nec::DeckCard> cards = nec::readDeck(candidateDeck(d, s));
  const tools::DeckElements elements = TRY(tools::deckElements(cards));
  const std::size_t n = elements.cards.size();
  const auto draws = tools::unitErrors(ask.seed, trials, static_cast<int>(2 * n));
  BuildSet set;
  std::vector<std::string> decks;
  std::vector<std::size_t> deckOf;
  for (const std::vector<double>& u : draws) {
    std::vector<double> lengths, places;
    for (std::size_t k = 0; k < n; ++k) {
      lengths.push_back(u[k] * ask.tolerance);
      if (ask.positionTolerance > 0) places.push_back(u[n + k] * ask.positionTolerance);
    }
    auto moved = tools::movedElements(cards, elements, lengths, places);
    set.builtOk.push_back(bool(moved));
    if (moved) {
      deckOf.push_back(set.lengthErrors.size());
      decks.push_back(deckText(*moved));
    }
    set.lengthErrors.push_back(std::move(lengths));
    set.positionErrors.push_back(std::move(places));
  }
  const nec::JudgeOutcome judged =
      nec::judgeBands(evaluator, decks, {p.f1, p.fh}, {p.maxSwr, p.minFrontToBack});
  if (judged.status != nec::BatchOutcome::Status::Done)
    return Error{
        judged.status == nec::BatchOutcome::Status::Interrupted
            ? "interrupted"
            : (judged.message.empty() ? std::string("the engine stopped") : judged.message)};
  set.bands.resize(draws.size());
  for (std::size_t i = 0; i < deckOf.size(); ++i) set.bands[deckOf[i]] = judged.bands[i];
  for (std::size_t i = 0; i < set.bands.size(); ++i) {
    if (!set.builtOk[i]) set.bands[i].failure = "an element would be cut to nothing";
    if (set.builtOk[i] && set.bands[i].solved && set.bands[i].verdict.met()) ++set.passed;
  }
  return set;
}

YieldOutcome yieldSearch(const Problem& p, const SearchSpace& space, const CandidateDesign& start,
                         nec::BatchEvaluator& evaluator, const SearchSettings& settings,
                         const YieldAsk& ask,
                         const std::function<void(const SearchProgress&)>& progress) {
  YieldOutcome out;
  auto stopWith = [&](const SearchOutcome& o) {
    out.stop = o.stop, out.signal = o.signal, out.message = o.message;
  };
  auto buildsFailed = [&](const Error& e) {
    out.stop = SearchOutcome::Stop::Failed;
    out.message = "the builds of a design could not be judged: " + e.message;
  };
  const int steering = std::min(ask.searchTrials, ask.trials);
  // A design found: judged against the problem's own limits, its steering builds; its index
  // (an earlier one when the search found it again), or none when the run must stop.
  auto add = [&](const Tried& t, double margin) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < out.candidates.size(); ++i)
      if (out.candidates[i].tried.design.candidate == t.design.candidate) return i;
    YieldCandidate c;
    c.tried = t;
    c.tried.verdict = judge(p, t.design, t.evaluation);
    c.margin = margin;
    auto builds = judgeBuilds(p, t.design, settings, ask, steering, evaluator);
    if (!builds) {
      buildsFailed(builds.error());
      return std::nullopt;
    }
    c.quick = std::move(*builds);
    out.candidates.push_back(std::move(c));
    return out.candidates.size() - 1;
  };

  ++out.searches;
  out.nominal = search(p, space, start, evaluator, settings, progress);
  if (stopped(out.nominal.stop) || !out.nominal.result()) {
    stopWith(out.nominal);
    return out;
  }
  auto last = add(*out.nominal.result(), 0);
  if (!last) return out;

  const double room = p.maxSwr - 1;
  double margin = 0;
  // A plain answer that misses the limits as drawn ends the rounds before they start: a search
  // against tighter limits, from the same start on the same budget, fares no better, and builds
  // of a design that misses them as drawn rarely keep them.
  const int rounds = out.candidates[*last].tried.verdict.feasible ? ask.rounds : 0;
  for (int round = 0; round < rounds; ++round) {
    YieldCandidate& c = out.candidates[*last];
    // A design that reaches the target on the steering builds is checked on them all before
    // the margin moves: the small set may flatter it.
    if (c.quick.yield() >= ask.target - 1e-12 && !c.full && c.tried.verdict.feasible) {
      auto builds = ask.trials == steering
                        ? ErrorOr<BuildSet>(c.quick)
                        : judgeBuilds(p, c.tried.design, settings, ask, ask.trials, evaluator);
      if (!builds) {
        buildsFailed(builds.error());
        return out;
      }
      c.full = std::move(*builds);
    }
    const bool reaches = c.best().yield() >= ask.target - 1e-12;
    if (reaches && margin == 0) break;  // the plain answer keeps the yield: nothing to give up
    // What the target's share of the builds reaches, against the limit: short by this much
    // (positive), or this much to spare (negative).
    const double atTarget = tools::quantile(worstSwrs(c.best()), ask.target);
    const double shortBy = std::isfinite(atTarget) ? atTarget - p.maxSwr : room;
    if (reaches)
      margin = std::max(0.0, margin + shortBy / 2);  // give some of the spare back for gain
    else
      margin += std::max(shortBy, kLeastStep * room);
    margin = std::min(margin, kMostMargin * room);
    Problem tighter = p;
    tighter.maxSwr = p.maxSwr - margin;
    ++out.searches;
    const SearchOutcome found = search(tighter, space, start, evaluator, settings, progress);
    if (stopped(found.stop)) {
      stopWith(found);
      return out;
    }
    if (!found.result()) break;
    last = add(*found.result(), margin);
    if (!last) return out;
  }

  // The full count of builds, the most gain first, on designs that keep the limits as drawn and
  // came near the target on the steering builds.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < out.candidates.size(); ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return out.candidates[a].tried.evaluation.summary.minGain >
           out.candidates[b].tried.evaluation.summary.minGain;
  });
  auto checkFully = [&](YieldCandidate& c) -> bool {
    if (c.full) return true;
    if (ask.trials == steering) {
      c.full = c.quick;
      return true;
    }
    auto builds = judgeBuilds(p, c.tried.design, settings, ask, ask.trials, evaluator);
    if (!builds) {
      buildsFailed(builds.error());
      return false;
    }
    c.full = std::move(*builds);
    return true;
  };
  int checks = 0;
  for (std::size_t i : order) {
    YieldCandidate& c = out.candidates[i];
    if (!c.tried.verdict.feasible || c.quick.yield() < ask.target - kSteeringSlack) continue;
    if (checks++ == kMostFullChecks) break;
    if (!checkFully(c)) return out;
    if (c.full->yield() >= ask.target - 1e-12) {
      out.answer = i;
      break;
    }
  }
  if (!out.answer) {
    // None reaches it: the closest, by the most builds kept (then the most gain), in full.
    std::optional<std::size_t> pick;
    for (std::size_t i : order)
      if (!pick || out.candidates[i].best().yield() > out.candidates[*pick].best().yield())
        pick = i;
    out.closest = *pick;
    YieldCandidate& closest = out.candidates[out.closest];
    if (!checkFully(closest)) return out;
    if (closest.tried.verdict.feasible && closest.full->yield() >= ask.target - 1e-12)
      out.answer = out.closest;
  }
  {
    auto one = judgeOneAtATime(p, out.shown().tried.design, settings, ask, evaluator);
    if (!one) {
      buildsFailed(one.error());
      return out;
    }
    out.oneAtATime = std::move(*one);
  }
  return out;
}

ErrorOr<std::vector<nec::JudgedBand>> judgeOneAtATime(const Problem& p, const CandidateDesign& d,
                                                      const SearchSettings& s, const YieldAsk& ask,
                                                      nec::BatchEvaluator& evaluator) {
  const std::vector<nec::DeckCard> cards = nec::readDeck(candidateDeck(d, s));
  const tools::DeckElements elements = TRY(tools::deckElements(cards));
  const std::size_t n = elements.cards.size();
  std::vector<std::string> decks;
  std::vector<std::optional<std::size_t>> deckOf;
  for (std::size_t k = 0; k < n; ++k)
    for (double sign : {1.0, -1.0}) {
      std::vector<double> errors(n, 0.0);
      errors[k] = sign * ask.tolerance;
      auto moved = tools::movedElements(cards, elements, errors, {});
      deckOf.push_back(moved ? std::optional(decks.size()) : std::nullopt);
      if (moved) decks.push_back(deckText(*moved));
    }
  const nec::JudgeOutcome judged =
      nec::judgeBands(evaluator, decks, {p.f1, p.fh}, {p.maxSwr, p.minFrontToBack});
  if (judged.status != nec::BatchOutcome::Status::Done)
    return Error{judged.message.empty() ? std::string("the engine stopped") : judged.message};
  std::vector<nec::JudgedBand> out;
  for (const auto& at : deckOf) {
    out.push_back(at ? judged.bands[*at] : nec::JudgedBand{});
    if (!at) out.back().failure = "an element would be cut to nothing";
  }
  return out;
}

}  // namespace arven::optimize
