#include "files/design_file.hpp"

#include <cmath>
#include <string_view>

#include "console/number_format.hpp"

namespace arven {

namespace {

// The fields of the file in file order, each with its name: the one list the writer, the reader
// and the refusals follow. D is Design or const Design.
template <class D>
auto designFileFields(D& d) {
  struct Field {
    const char* name;
    decltype((d.F1)) value;
  };
  return std::array<Field, kLongFormFields>{{{"F1", d.F1}, {"FH", d.FH}, {"TAU", d.TAU},
                                             {"SIGMA", d.SIGMA}, {"BL", d.BL}, {"N", d.N},
                                             {"D(1)", d.D[1]}, {"L(1)", d.L[1]}, {"DIA", d.DIA},
                                             {"DIAF", d.DIAF}, {"DIAR", d.DIAR},
                                             {"ZCHAR", d.ZCHAR}}};
}

const char* fieldName(int i) {
  static const Design none;
  return designFileFields(none)[i].name;
}

int fieldIndex(std::string_view name) {
  int i = 0;
  while (fieldName(i) != name) ++i;
  return i;
}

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
  const auto fields = designFileFields(d);
  std::string text;
  for (int i = 0; i < fieldCount(longForm); ++i) text += formatNumber(fields[i].value);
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
      why = std::string(fieldName(i)) + " is not a finite number";
      return std::nullopt;
    }
  }
  // The element tables hold 65 elements; loops and indexes formed from N must stay inside.
  const float n = file.values[fieldIndex("N")];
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
      why = std::string(fieldName(i)) + " is negative";
      return std::nullopt;
    }
  }
  // TAU and SIGMA of zero make no array: the spacings vanish and the half apex angle and the
  // mean spacing factor are not numbers.
  for (int i : {fieldIndex("TAU"), fieldIndex("SIGMA")}) {
    if (!(file.values[i] > 0)) {
      why = std::string(fieldName(i)) + " is zero";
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
  auto fields = designFileFields(d);
  for (int i = 0; i < fieldCount(file.longForm); ++i) fields[i].value = file.values[i];
  if (!file.longForm) {
    d.DIAF = d.DIA;
    d.DIAR = d.DIA;
  }
}

std::string savedFieldsText(bool longForm) {
  const int n = fieldCount(longForm);
  std::string text;
  for (int i = 0; i < n - 1; ++i) text += std::string(fieldName(i)) + ",";
  text.pop_back();
  return text + ", and " + fieldName(n - 1);
}

}  // namespace arven
