#include "export/nec_deck.hpp"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "design/program_version.hpp"
#include "export/line_pieces.hpp"

namespace arven {

namespace {

using pieces::free16;
using pieces::free7;

// NEC decks are 80-column card images; longer cards are refused or cut short by the readers.
constexpr std::size_t kCardColumns = 80;

// Significant digits of a number too large for its picture even when widened; fewer when the
// card would not fit its 80 columns otherwise.
constexpr int kWideDigits[] = {7, 4, 2};

// A picture's number as a NEC reader can take it. The screens show a number too large for its
// picture shortened with an "%e+" mark, which no NEC reader accepts: here the field is widened
// for that number alone, and a number of more than 12 characters even so is written with an
// exponent. Numbers that fit their picture are written exactly as the screens write them.
template <class T>
std::string pic(std::string_view picture, T x, int digits = kWideDigits[0]) {
  std::string text = formatUsing(picture, x);
  if (text.find('%') == std::string::npos) return text;
  std::string wider(picture);
  while (text.find('%') != std::string::npos) {
    wider.insert(0, 1, '#');
    text = formatUsing(wider, x);
  }
  if (text.size() <= 12 && digits == kWideDigits[0]) return text;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*E", digits - 1, double(x));
  return buf;
}

// The fewest digits that read back as the same single-precision value: 0.0468.
std::string shortestText(float x) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// One card. Fixed texts go in unchanged; a number that would run into the number before it
// (a picture filled to its first position, a negative free number after a digit) gets one blank,
// because the analysis programs split fields on blanks only and would read the two as one.
class Card {
 public:
  explicit Card(std::string_view start) : text_(start) {}
  Card& text(std::string_view t) {
    text_ += t;
    lastWasNumber_ = false;
    return *this;
  }
  Card& number(const std::string& n) {
    if (!n.empty() && n.front() != ' ' && !text_.empty() && text_.back() != ' ' &&
        (lastWasNumber_ || isNumberChar(text_.back())))
      text_ += ' ';
    text_ += n;
    lastWasNumber_ = true;
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
  bool lastWasNumber_ = false;
};

// Segments of element k: odd, tapering from 2N + 9 at the rear to 11 at the front.
double segments(float n, int k) { return 2.0 * double(n) + 11.0 - 2.0 * k; }

// The card with numbers too large for their pictures in the most digits that still fit the
// card's 80 columns.
template <class Build>
Card fittedCard(Build build) {
  Card card = build(kWideDigits[0]);
  for (std::size_t i = 1; i < std::size(kWideDigits) && card.str().size() > kCardColumns; ++i)
    card = build(kWideDigits[i]);
  return card;
}

// A comment text on as many cards as it needs, the continuations first as CM cards, so a long
// name and date still ends on its CE card. Each piece ends after a blank where one falls within
// the card, and nothing of the text is left out.
void putComment(std::string& out, std::string_view kind, std::string_view text) {
  constexpr std::size_t kTextColumns = kCardColumns - 4;  // after "CM  "
  while (text.size() > kTextColumns) {
    std::size_t cut = text.substr(0, kTextColumns).rfind(' ');
    if (cut == std::string_view::npos || cut == 0) cut = kTextColumns - 1;
    pieces::endLine(out, "CM  " + std::string(text.substr(0, cut + 1)));
    text.remove_prefix(cut + 1);
  }
  pieces::endLine(out, std::string(kind) + "  " + std::string(text));
}

std::string frequencyCard(const NecAnswers& a) {
  return Card("FR 0 ")
      .number(free7(a.count))
      .text(" 0 0 ")
      .number(free7(a.startMHz))
      .number(free7(a.stepMHz))
      .str();
}

}  // namespace

std::string necDeck(const Design& design, const NecAnswers& a) {
  const float N = design.N;
  const int last = lastElement(N);
  const auto& L = design.L;
  const auto& DCUM = design.DCUM;
  const double L1 = L[1];
  std::string out;
  auto put = [&](const Card& card) { pieces::endLine(out, card.str()); };
  // A comment card: its text after the kind and two blanks, continued on further cards.
  auto comment = [&](const Card& card) {
    const std::string_view text = card.str();
    putComment(out, text.substr(0, 2), text.substr(4));
  };

  comment(Card("CM  Created by ARVEN " ARVEN_SHOWN_VERSION));
  comment(Card("CM  ").text(a.description));
  comment(Card("CM  F1 = ")
              .number(free7(design.F1))
              .text(" MHz, FH = ")
              .number(free7(design.FH))
              .text(" MHz, Num elements = ")
              .number(free7(N)));
  comment(Card("CM  TAU = ")
              .number(free7(design.TAU))
              .text(" SIGMA = ")
              .number(a.designDigits ? shortestText(design.SIGMA) : pic("#.##", design.SIGMA))
              .text(" L/D = ")
              .number(free7(design.LD_REAR)));
  comment(Card("CM  Input Z = ")
              .number(pic("###", design.RIN))
              .text(" ohms, Feeder Z = ")
              .number(free7(design.ZCHAR))
              .text(" ohms"));
  for (const std::string& note : a.notes) comment(Card("CM  ").text(note));
  comment(Card("CE  ").text(a.nameDate));

  // Elements: wires along y, centred on the x axis, element k at x = DCUM(k-1).
  put(fittedCard([&](int digits) {
    return Card("GW 1 ")
        .number(free7(static_cast<float>(segments(N, 1))))
        .text(" 0.000 ")
        .text("  ")
        .number(pic("#####.###", -L1 / 2, digits))
        .text(" 0.000 ")
        .text(" 0.000 ")
        .number(pic("#####.###", L1 / 2, digits))
        .text(" 0.000 ")
        .number(pic("####.###", double(design.DIAR) / 2, digits));
  }));
  float d = design.DIAR;  // tapers by TAU per element, in single precision
  for (int k = 2; k <= last; ++k) {
    d = static_cast<float>(double(d) * double(design.TAU));
    put(fittedCard([&](int digits) {
      return Card("GW")
          .number(free7(static_cast<float>(k)))
          .number(free7(static_cast<float>(segments(N, k))))
          .number(pic("#####.###", DCUM[k - 1], digits))
          .text("  ")
          .number(pic("#####.###", -double(L[k]) / 2, digits))
          .text(" 0.000 ")
          .number(pic("#####.###", DCUM[k - 1], digits))
          .number(pic("#####.###", double(L[k]) / 2, digits))
          .text(" 0.000 ")
          .number(pic("####.###", double(d) / 2, digits));
    }));
  }
  if (a.shortDistance) {
    // The short: a wire L(1)/20 long behind the rear element, with the rear element's radius.
    const float sd = *a.shortDistance;
    put(fittedCard([&](int digits) {
      return Card("GW 100 3 ")
          .number(free7(-sd))
          .number(pic("####.###", -L1 / 40, digits))
          .text(" 0.000 ")
          .number(pic("####.###", -sd, digits))
          .number(pic("####.###", L1 / 40, digits))
          .text(" 0.000 ")
          .number(pic("####.###", double(design.DIAR) / 2, digits));
    }));
  }
  if (a.vertical) put(Card("GM 0 0 90 0 0 0 0 0"));
  if (a.ground) put(Card("GM 0 0 0 0 0 0 0").number(free7(12.0f * a.ground->heightFeet)));
  put(Card("GS 0 0 0.0254"));
  put(Card("GE").number(free7(a.ground ? 1.0f : 0.0f)).text(" ").text("0 0. "));
  put(Card("EX 0").number(free7(N)).text(" 6 00 1. 0."));
  put(Card(frequencyCard(a)));

  // Feeder: crossed lines (negative impedance) between the centre segments of neighbours.
  for (int k = 1; k <= last - 1; ++k) {
    put(Card("TL")
            .number(free7(static_cast<float>(k)))
            .number(free16((segments(N, k) + 1) / 2))
            .number(free7(static_cast<float>(k + 1)))
            .number(free16((segments(N, k) - 1) / 2))
            .text("  ")
            .number(free7(-design.ZCHAR))
            .text(" 0. 0. 0. 0. 0."));
  }
  if (a.shortDistance && *a.shortDistance > 0) {
    // An uncrossed line from the short to the rear element's centre; 1000 S at its first end.
    put(Card("TL 100 2 1 ")
            .number(free16((segments(N, 0) - 1) / 2))
            .number(free7(design.ZCHAR))
            .text(" 0. 1000. 0. 0. 0."));
  }
  if (a.ground)
    put(Card("GN 0 0 0 0")
            .number(free7(a.ground->dielectric))
            .number(free7(a.ground->conductivity)));
  if (a.ground)
    put(Card("RP 0 1 360 1510").number(free7(a.ground->theta)).text(" ").text("0. 0. 1. 0. 0."));
  else
    put(Card("RP 0 1 360 1510 90. 0. 0. 1. 0. 0."));
  put(Card(frequencyCard(a)));
  put(Card(a.ground ? "RP 0 181 1 1510 -90. 0. 1. 1. 0. 0."
                    : "RP 0 360 1 1510 -90. 0. 1. 1. 0. 0."));
  put(Card("EN"));
  return out;
}

}  // namespace arven
