/*
 * Turns an input path into a kind of source, and turns a long-form design file into the NEC deck
 * the analysis runs. The file's values are parsed and applied to a Design, then checked for the
 * values that later divide or bound the sweep. They are carried through the element table, the
 * length-to-diameter ratios and the feeder's input resistance before necDeck writes the deck with
 * a start, step and count. The deck, the element count and the gain estimate go back in one
 * AnalysisSource; any refusal leaves its reason in why and returns nothing.
 */
#include "analyze/analysis_source.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "console/number_format.hpp"
#include "design/gain_estimate.hpp"
#include "export/nec_deck.hpp"
#include "files/design_file.hpp"

namespace arven::analyze {

namespace {

// Extensions are matched without regard to case, so "beam.nec" and "BEAM.NEC" both read as a deck.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The count the export recommends for a step: (FH - F1) / DF + 1 as its "###" picture shows it.
float recommendedCount(const Design& d, float step) {
  const float r = static_cast<float>((double(d.FH) - double(d.F1)) / double(step) + 1.0);
  return static_cast<float>(std::strtod(formatUsing("###", r).c_str(), nullptr));
}

}  // namespace

SourceForm sourceForm(const std::string& path) {
  const std::string p = upper(path);
  if (endsWith(p, ".NEC")) return SourceForm::Deck;
  if (endsWith(p, ".LPD")) return SourceForm::DesignFile;
  if (endsWith(p, ".LPA")) return SourceForm::ShortDesignFile;
  return SourceForm::Unknown;
}

std::optional<AnalysisSource> sourceFromDesignFile(const std::string& text, const std::string& name,
                                                   std::optional<double> stepMHz,
                                                   std::string& why) {
  const auto values = parseDesignFile(text, true, why);
  if (!values) return std::nullopt;
  Design d;
  applyDesignFile(d, *values);
  // Tested before anything divides by the band or a diameter; the negated form also refuses NaN.
  if (!(d.FH > d.F1)) {
    why = "its highest frequency is not above its lowest";
    return std::nullopt;
  }
  if (!(d.DIAR > 0) || !(d.DIAF > 0) || !(d.L[1] > 0)) {
    why = "its rear element or its diameters are zero";
    return std::nullopt;
  }
  // What key C works out before the export can run: the element table and the input
  // resistance the saved feeder gives.
  computeElementTable(d);
  d.LD_REAR = static_cast<float>(double(d.L[1]) / double(d.DIAR));
  d.LD_FRONT = static_cast<float>(double(d.L[elementIndex(d.N)]) / double(d.DIAF));
  computeDipoleImpedances(d);
  d.RIN = inputResistance(d, d.ZCHAR);
  if (!std::isfinite(d.RIN) || !(d.RIN > 0)) {
    why = "its feeder impedance gives no input impedance";
    return std::nullopt;
  }

  NecAnswers plain;
  plain.description = "Design file " + name;
  plain.nameDate = "arven-analyze";
  plain.startMHz = d.F1;
  // With no --step the band is cut in sixteenths: 14 to 30 MHz gives a 1 MHz step, and
  // recommendedCount starts from 16 / 1 + 1 = 17.
  plain.stepMHz = static_cast<float>(stepMHz ? *stepMHz : (double(d.FH) - double(d.F1)) / 16.0);
  plain.count = recommendedCount(d, plain.stepMHz);
  if (!(plain.count >= 1)) {
    why = "the frequency step gives no sweep";
    return std::nullopt;
  }

  AnalysisSource source;
  source.deck = necDeck(d, plain);
  source.elements = lastElement(d.N);
  DesignEstimate e;
  // The gain and front-to-back ratio are read from the design after estimateGain has run on it.
  if (const char* remark = estimateGain(d)) e.message = remark;
  e.gain = d.GAIN, e.frontToBack = d.FB;
  source.estimate = e;
  return source;
}

}  // namespace arven::analyze
