/*
 * Writes and reads back the two comment cards that record what a design was judged against.
 * judgedCardTexts builds the cards' texts; judgedAgainst scans CM and CE cards, takes the first
 * "Judged against" card and then the first "Limits judged" card after it, and gives none if either
 * is missing or does not parse; deckReference prefers that impedance over the design's input
 * impedance.
 */
#include "nec/judged_cards.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace arven::nec {

namespace {

constexpr const char* kAgainst = "Judged against ";
constexpr const char* kLimits = "Limits judged: SWR at most ";

// The shortest text that reads back as the same value of its type.
template <class T>
std::string shortest(T x) {
  char buf[64];
  // to_chars with no precision writes the fewest digits that round-trip, so 14.0f gives "14".
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

// A number at the front of text (after the words before it), with the rest after it; none when
// the text does not start with words and then a finite number.
std::optional<double> numberAfter(std::string_view& text, std::string_view words) {
  if (!text.starts_with(words)) return std::nullopt;
  text.remove_prefix(words.size());
  // Copied because strtod needs a terminated string and a string_view is not.
  const std::string rest(text);
  char* end = nullptr;
  const double x = std::strtod(rest.c_str(), &end);
  if (end == rest.c_str() || !std::isfinite(x)) return std::nullopt;
  // Advances past the number so the next call matches the words that follow it.
  text.remove_prefix(static_cast<std::size_t>(end - rest.c_str()));
  return x;
}

// The comment's text after its "CM" and blanks.
std::string_view commentText(const DeckCard& c) {
  std::string_view t = c.line;
  // Drops the two-letter card name; a line shorter than that becomes empty.
  t.remove_prefix(std::min<std::size_t>(2, t.size()));
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\r')) t.remove_suffix(1);
  return t;
}

}  // namespace

std::vector<std::string> judgedCardTexts(const JudgedAgainst& j) {
  std::vector<std::string> out;
  out.push_back(kAgainst + shortest(j.z0) + " ohms over " + shortest(j.f1) + " to " +
                shortest(j.fh) + " MHz by arven-optimize");
  std::string limits = kLimits + shortest(j.maxSwr);
  if (j.minFrontToBack) limits += ", F/B at least " + shortest(*j.minFrontToBack) + " dB";
  out.push_back(limits);
  return out;
}

std::optional<JudgedAgainst> judgedAgainst(const std::vector<DeckCard>& cards) {
  std::optional<JudgedAgainst> against;
  bool limits = false;
  for (const DeckCard& c : cards) {
    if (c.name != "CM" && c.name != "CE") continue;
    std::string_view t = commentText(c);
    if (!against && t.starts_with(kAgainst)) {
      const auto z0 = numberAfter(t, kAgainst);
      const auto f1 = z0 ? numberAfter(t, " ohms over ") : std::nullopt;
      const auto fh = f1 ? numberAfter(t, " to ") : std::nullopt;
      // "50 ohms over 30 to 14 MHz" gives none, since fh must exceed f1 and both must be positive.
      if (!fh || !t.starts_with(" MHz") || !(*z0 > 0) || !(*f1 > 0) || !(*fh > *f1))
        return std::nullopt;
      // maxSwr starts at 2 until the limits card replaces it.
      against = JudgedAgainst{*z0, static_cast<float>(*f1), static_cast<float>(*fh), 2, {}};
    } else if (against && !limits && t.starts_with(kLimits)) {
      const auto swr = numberAfter(t, kLimits);
      if (!swr || !(*swr > 1)) return std::nullopt;
      against->maxSwr = *swr;
      // Text left after the SWR must be exactly ", F/B at least N dB"; with nothing left, F/B
      // stays none.
      if (!t.empty()) {
        const auto fb = numberAfter(t, ", F/B at least ");
        if (!fb || t != " dB") return std::nullopt;
        against->minFrontToBack = *fb;
      }
      limits = true;
    }
  }
  if (!limits) return std::nullopt;
  return against;
}

std::optional<double> deckReference(const std::vector<DeckCard>& cards) {
  if (const auto j = judgedAgainst(cards)) return j->z0;
  return designInputImpedance(cards);
}

}  // namespace arven::nec
