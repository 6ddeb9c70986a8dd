#include "nec/figure_checks.hpp"

#include <cmath>

#include "console/printf_text.hpp"

namespace arven::nec {

namespace {

bool noField(double gain) { return gain <= kNoFieldGain; }

std::string notANumber(const std::string& what, const std::vector<DeckCard>& cards) {
  const std::string cause = cardsWithoutNumbers(cards);
  return "nec2c's " + what + " is not a number" + (cause.empty() ? "" : ": " + cause);
}

}  // namespace

std::string cardsWithoutNumbers(const std::vector<DeckCard>& cards) {
  // The first card of each kind, and how many more there are like it.
  struct Kind {
    const char* says;
    const DeckCard* first = nullptr;
    int more = 0;
  } kinds[] = {{"its TL card gives no characteristic impedance: "},
               {"its GN card asks for a ground type nec2c does not have (-1, 0, 1 or 2): "},
               {"its GN card gives no ground constants (dielectric constant and conductivity): "}};
  auto add = [](Kind& k, const DeckCard& c) { k.first ? void(++k.more) : void(k.first = &c); };
  for (const DeckCard& c : cards) {
    // A line's characteristic impedance divides its equations: zero (or a card cut short
    // before it) leaves the engine nothing to solve.
    if (c.name == "TL" && c.number(4) == 0) add(kinds[0], c);
    if (c.name == "GN") {
      const double type = c.number(0);
      if (type != -1 && type != 0 && type != 1 && type != 2)
        add(kinds[1], c);
      else if ((type == 0 || type == 2) && !(c.number(4) > 0))
        add(kinds[2], c);
    }
  }
  std::string out;
  for (const Kind& k : kinds) {
    if (!k.first) continue;
    out += (out.empty() ? "" : "; ") + std::string(k.says) + k.first->line;
    if (k.more > 0) out += printfText(" (and %d more like it)", k.more);
  }
  return out;
}

std::string unsoundFigures(const FrequencyResult& r, const BeamFigures& f, const FigureSetting& s,
                           const std::vector<DeckCard>& cards) {
  if (!std::isfinite(r.impedance.real()) || !std::isfinite(r.impedance.imag()))
    return notANumber("input impedance", cards);
  for (const std::vector<PatternPoint>* cut : {&r.pattern, &r.elevation})
    for (const PatternPoint& p : *cut)
      if (std::isnan(p.gain) || std::isnan(p.phi) || std::isnan(p.theta))
        return notANumber("gain", cards);
  // Over a ground the space wave cancels at the horizon and below: the engine's figures there
  // are its filler or rounding noise (-195 dBi), whatever the antenna.
  if (s.overGround && s.cutElevation <= 0)
    return "no field at the cut's elevation over this ground: choose --elevation above 0";
  if (!(r.impedance.real() > 0))
    return printfText("its input resistance is not positive (%.4g ohms), so it has no SWR",
                      r.impedance.real());
  if (noField(f.maxGain)) return "no field anywhere in the azimuth cut";
  if (const PatternPoint* front = nearestPoint(r.pattern, s.frontAzimuth);
      !front || noField(front->gain))
    return printfText("no field toward the front (%g deg) in the azimuth cut", s.frontAzimuth);
  if (const PatternPoint* back = nearestPoint(r.pattern, s.frontAzimuth + 180);
      !back || noField(back->gain))
    return printfText(
        "no field toward the back (%g deg) in the azimuth cut, so no front-to-back "
        "ratio",
        std::fmod(s.frontAzimuth + 180, 360.0));
  bool rearField = false;
  for (const PatternPoint& p : r.pattern)
    if (inRearHalf(p.phi, s.frontAzimuth) && !noField(p.gain)) rearField = true;
  if (!rearField)
    return "no field anywhere in the rear half of the azimuth cut, so no front-to-rear ratio";
  // The -3 dB edge of a lobe lies between a point at or above the level and the next below it:
  // when that next point has no field, where the gain crosses the level is not known.
  if (f.beamwidth) {
    const std::size_t n = r.pattern.size();
    const double level = f.maxGain - 3;
    for (std::size_t i = 0; i < n; ++i) {
      if (!noField(r.pattern[i].gain)) continue;
      const PatternPoint& before = r.pattern[(i + n - 1) % n];
      const PatternPoint& after = r.pattern[(i + 1) % n];
      if (before.gain >= level || after.gain >= level)
        return printfText(
            "no field at %g deg, next to the -3 dB edge of the main lobe, so no "
            "beamwidth",
            r.pattern[i].phi);
    }
  }
  if (f.gainAtTakeoff && noField(*f.gainAtTakeoff))
    return "no field in the vertical plane through the front, so no takeoff angle";
  const double figures[] = {f.swr,
                            f.frontGain,
                            f.frontToBack,
                            f.maxGain,
                            f.maxAzimuth,
                            f.frontToRear,
                            f.beamwidth.value_or(0),
                            f.takeoff.value_or(0),
                            f.gainAtTakeoff.value_or(0)};
  for (double x : figures)
    if (!std::isfinite(x)) return "a figure worked from nec2c's answer is not finite";
  return {};
}

}  // namespace arven::nec
