#include "files/design_file.hpp"

#include <cmath>

#include "console/number_format.hpp"

namespace arven {

namespace {

constexpr const char* kFieldNames[kLongFormFields] = {"F1",   "FH",   "TAU", "SIGMA",
                                                      "BL",   "N",    "D(1)", "L(1)",
                                                      "DIA",  "DIAF", "DIAR", "ZCHAR"};
constexpr int kFieldTau = 2, kFieldSigma = 3, kFieldN = 5;

int fieldCount(bool longForm) { return longForm ? kLongFormFields : kShortFormFields; }

// True when a field with something in it comes next. An empty field (a line end or a comma
// straight away, or the end of the file) would read as 0 but is no number of the file.
bool numberFollows(FieldSource probe) {
  while (probe.peek() == ' ' || probe.peek() == '\t') probe.get();
  const int c = probe.peek();
  return c != -1 && c != ',' && c != '\r' && c != '\n';
}

}  // namespace

const char* designFileExtension(bool longForm) { return longForm ? ".LPD" : ".LPA"; }

std::string designFileText(const Design& d, bool longForm) {
  const std::array<float, kLongFormFields> values = {d.F1,   d.FH,   d.TAU, d.SIGMA,
                                                     d.BL,   d.N,    d.D[1], d.L[1],
                                                     d.DIA,  d.DIAF, d.DIAR, d.ZCHAR};
  std::string text;
  for (int i = 0; i < fieldCount(longForm); ++i) text += formatNumber(values[i]);
  return text + "\r\n";
}

std::optional<DesignFileValues> readDesignFields(FieldSource& source, bool longForm,
                                                 std::string& why) {
  DesignFileValues file;
  file.longForm = longForm;
  const int needed = fieldCount(longForm);
  int present = 0;
  for (int i = 0; i < needed; ++i) {
    if (numberFollows(source)) ++present;
    file.values[i] = readNumberField(source);
  }
  if (present < needed) {
    why = "it holds " + std::to_string(present) + " numbers where " + std::to_string(needed) +
          " are needed";
    return std::nullopt;
  }
  for (int i = 0; i < needed; ++i) {
    if (!std::isfinite(file.values[i])) {
      why = std::string(kFieldNames[i]) + " is not a finite number";
      return std::nullopt;
    }
  }
  // The element tables hold 65 elements; loops and indexes formed from N must stay inside.
  const float n = file.values[kFieldN];
  if (!(n >= 1.0f && n <= static_cast<float>(Design::kMaxElements))) {
    std::string shown = formatNumber(n);
    if (shown[0] == ' ') shown.erase(0, 1);
    why = "N is " + shown + ", not within 1 to " + std::to_string(Design::kMaxElements);
    return std::nullopt;
  }
  // The fields are written with nothing between them, each non-negative one bringing its own
  // blank: a negative value would run into the field before it, and the design saved again
  // could not be read back.
  for (int i = 0; i < needed; ++i) {
    if (file.values[i] < 0) {
      why = std::string(kFieldNames[i]) + " is negative";
      return std::nullopt;
    }
  }
  // TAU and SIGMA of zero make no array: the spacings vanish and the half apex angle and the
  // mean spacing factor are not numbers.
  for (int i : {kFieldTau, kFieldSigma}) {
    if (!(file.values[i] > 0)) {
      why = std::string(kFieldNames[i]) + " is zero";
      return std::nullopt;
    }
  }
  return file;
}

std::optional<DesignFileValues> parseDesignFile(std::string text, bool longForm, std::string& why) {
  if (const auto eof = text.find('\x1a'); eof != std::string::npos) text.resize(eof);
  FieldSource source(std::move(text));
  return readDesignFields(source, longForm, why);
}

void applyDesignFile(Design& d, const DesignFileValues& file) {
  const auto& v = file.values;
  d.F1 = v[0];
  d.FH = v[1];
  d.TAU = v[2];
  d.SIGMA = v[3];
  d.BL = v[4];
  d.N = v[5];
  d.D[1] = v[6];
  d.L[1] = v[7];
  d.DIA = v[8];
  if (file.longForm) {
    d.DIAF = v[9];
    d.DIAR = v[10];
    d.ZCHAR = v[11];
  } else {
    d.DIAF = d.DIA;
    d.DIAR = d.DIA;
  }
}

}  // namespace arven
