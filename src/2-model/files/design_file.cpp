#include "files/design_file.hpp"

#include <algorithm>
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
  return std::array<Field, kLongFormFields>{{{"F1", d.F1},
                                             {"FH", d.FH},
                                             {"TAU", d.TAU},
                                             {"SIGMA", d.SIGMA},
                                             {"BL", d.BL},
                                             {"N", d.N},
                                             {"D(1)", d.D[1]},
                                             {"L(1)", d.L[1]},
                                             {"DIA", d.DIA},
                                             {"DIAF", d.DIAF},
                                             {"DIAR", d.DIAR},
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

namespace {

// An editor's UTF-8 byte-order mark at the start of the file is no part of its first field.
void skipByteOrderMark(FieldSource& source) {
  if (source.position() != 0) return;
  FieldSource probe = source;
  for (const int c : {0xEF, 0xBB, 0xBF})
    if (probe.get() != c) return;
  source = probe;
}

// The text of one field as the file holds it, blanks, comma and line end cut off.
std::string fieldText(const FieldSource& source, std::size_t from) {
  // Only the start of a long field is ever shown or looked at.
  const std::string text(source.slice(from, std::min(source.position(), from + 256)));
  const auto first = text.find_first_not_of(" \t\"");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\",\r\n\"");
  return text.substr(first, last - first + 1);
}

// Whether a field starts the way a number does; anything else reads as 0 without being one.
bool startsLikeNumber(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  if (i < text.size() && text[i] >= '0' && text[i] <= '9') return true;
  return !text.empty() && text[0] == '&';
}

// "field 3, hello, is not a number"; a field of unprintable bytes is not repeated.
std::string notANumber(int index, const std::string& text) {
  bool printable = text.size() <= 20;
  for (const char c : text) printable = printable && c >= ' ' && c <= '~';
  const std::string field = "field " + std::to_string(index + 1);
  return printable ? field + ", " + text + ", is not a number" : field + " is not a number";
}

// What is wrong with the values of the fields before `limit`, each kind of check in turn.
std::optional<std::string> valueFault(const DesignFileValues& file, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (!std::isfinite(file.values[i]))
      return std::string(fieldName(i)) + " is not a finite number";
  }
  // The element tables hold 65 elements; loops and indexes formed from N must stay inside.
  const int fieldN = fieldIndex("N");
  const float n = file.values[fieldN];
  if (fieldN < limit && !(n >= 1.0f && n <= static_cast<float>(Design::kMaxElements))) {
    std::string shown = formatNumber(n);
    if (shown[0] == ' ') shown.erase(0, 1);
    return "N is " + shown + ", not within 1 to " + std::to_string(Design::kMaxElements);
  }
  // The fields are written with nothing between them, each non-negative one bringing its own
  // blank: a negative value would run into the field before it, and the design saved again
  // could not be read back.
  for (int i = 0; i < limit; ++i) {
    if (file.values[i] < 0) return std::string(fieldName(i)) + " is negative";
  }
  // TAU and SIGMA of zero make no array: the spacings vanish and the half apex angle and the
  // mean spacing factor are not numbers.
  for (int i : {fieldIndex("TAU"), fieldIndex("SIGMA")}) {
    if (i < limit && !(file.values[i] > 0)) return std::string(fieldName(i)) + " is zero";
  }
  return std::nullopt;
}

}  // namespace

std::optional<DesignFileValues> readDesignFields(FieldSource& source, bool longForm,
                                                 std::string& why) {
  DesignFileValues file;
  file.longForm = longForm;
  const int needed = fieldCount(longForm);
  skipByteOrderMark(source);
  std::array<std::string, kLongFormFields> texts;
  int present = 0;
  int lastPresent = -1;
  for (int i = 0; i < needed; ++i) {
    if (numberFollows(source)) ++present, lastPresent = i;
    const std::size_t from = source.position();
    file.values[i] = readNumberField(source);
    texts[i] = fieldText(source, from);
  }
  if (present < needed) {
    // The first thing in the file that is wrong: an empty field with more after it, or text.
    for (int i = 0; i < needed; ++i) {
      if (texts[i].empty() && i < lastPresent) {
        why = "field " + std::to_string(i + 1) + " is empty";
        return std::nullopt;
      }
      if (!texts[i].empty() && !startsLikeNumber(texts[i])) {
        why = notANumber(i, texts[i]);
        return std::nullopt;
      }
    }
    why = "it holds " + std::to_string(present) + " numbers where " + std::to_string(needed) +
          " are needed";
    return std::nullopt;
  }
  // A field that is text where a number belongs reads as 0 and is named before any check of a
  // field after it: the values after a stray word are no guide to what is wrong.
  int firstWord = 0;
  while (firstWord < needed && (texts[firstWord].empty() || startsLikeNumber(texts[firstWord])))
    ++firstWord;
  if (auto fault = valueFault(file, firstWord)) {
    why = std::move(*fault);
    return std::nullopt;
  }
  if (firstWord < needed) {
    why = notANumber(firstWord, texts[firstWord]);
    return std::nullopt;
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
  // A count is whole: a fraction would be looped over by its whole part, written as it stands
  // into the NEC deck (which the engine refuses), and index entries no loop computed.
  d.N = std::trunc(d.N);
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
