#include "console/fields.hpp"

#include <cstdint>
#include <cstdlib>

namespace arven {

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t'; }

// Consumes a line end at the read position if there is one: LF, or CR with an optional LF.
bool takeLineEnd(FieldSource& s) {
  if (s.peek() == '\n') {
    s.get();
    return true;
  }
  if (s.peek() == '\r') {
    s.get();
    if (s.peek() == '\n') s.get();
    return true;
  }
  return false;
}

void skipBlanks(FieldSource& s) {
  while (isBlank(s.peek())) s.get();
}

// After a blank or a closing quote: skip blanks, then consume one comma or line end.
void finishAfterBlank(FieldSource& s) {
  skipBlanks(s);
  if (s.peek() == ',')
    s.get();
  else
    takeLineEnd(s);
}

// The field's characters up to its end, as many as a field of its kind holds. A number field's
// d and D exponents and its & prefix are read by numberFieldValue.
std::string collect(FieldSource& s, bool number) {
  std::string out;
  const std::size_t limit = number ? kNumberFieldLimit : kTextFieldLimit;
  auto add = [&](int c) {
    if (out.size() < limit) out += static_cast<char>(c);
  };
  skipBlanks(s);
  bool quoted = false;
  if (s.peek() == '"') {
    s.get();
    quoted = true;
  }
  while (!s.atEnd()) {
    const int c = s.peek();
    if (c == '\n' || c == '\r') {
      takeLineEnd(s);
      return out;
    }
    if (quoted) {
      s.get();
      if (c == '"') {
        quoted = false;
        if (!number) {
          finishAfterBlank(s);
          return out;
        }
        continue;
      }
      add(c);
      continue;
    }
    if (c == ',') {
      s.get();
      return out;
    }
    if (number && isBlank(c)) {
      finishAfterBlank(s);
      return out;
    }
    s.get();
    add(c);
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal floating-point prefix: [sign] digits [. digits] [e [sign] digits].
float decimalValue(const std::string& f) {
  std::size_t i = 0;
  std::string clean;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) clean += f[i++];
  bool digits = false;
  while (i < f.size() && isDigit(f[i])) clean += f[i++], digits = true;
  if (i < f.size() && f[i] == '.') {
    clean += f[i++];
    while (i < f.size() && isDigit(f[i])) clean += f[i++], digits = true;
  }
  if (!digits) return 0.0f;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < f.size() && (f[j] == '+' || f[j] == '-')) exp += f[j++];
    bool expDigits = false;
    while (j < f.size() && isDigit(f[j])) exp += f[j++], expDigits = true;
    if (expDigits) clean += exp;
  }
  return std::strtof(clean.c_str(), nullptr);
}

// Integer with &H/&O/&B or an optional sign, in 64-bit arithmetic (wrapping for &-forms).
float integerValue(const std::string& f) {
  std::size_t i = 0;
  while (i < f.size() && isBlank(static_cast<unsigned char>(f[i]))) ++i;
  if (i + 1 < f.size() && f[i] == '&') {
    const char kind = f[i + 1];
    int base = 0;
    if (kind == 'H' || kind == 'h')
      base = 16;
    else if (kind == 'O' || kind == 'o')
      base = 8;
    else if (kind == 'B' || kind == 'b')
      base = 2;
    if (base) {
      std::uint64_t v = 0;
      for (i += 2; i < f.size(); ++i) {
        const char c = f[i];
        int d;
        if (isDigit(c))
          d = c - '0';
        else if (c >= 'a' && c <= 'f')
          d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
          d = c - 'A' + 10;
        else
          break;
        if (d >= base) break;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
      }
      return static_cast<float>(static_cast<std::int64_t>(v));
    }
  }
  bool neg = false;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) neg = f[i++] == '-';
  std::uint64_t v = 0;
  for (; i < f.size() && isDigit(f[i]); ++i) v = v * 10 + static_cast<std::uint64_t>(f[i] - '0');
  const auto s = static_cast<std::int64_t>(v);
  return static_cast<float>(neg ? -s : s);
}

}  // namespace

float numberFieldValue(const std::string& field) {
  bool decimal = false, ampersand = false;
  for (char c : field) {
    if (c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D') decimal = true;
    if (c == '&') ampersand = true;
  }
  std::string f = field;
  for (char& c : f) c = c == 'd' ? 'e' : c == 'D' ? 'E' : c;
  if (decimal && !ampersand) return decimalValue(f);
  const bool startsWithAmp =
      f.find_first_not_of(" \t") != std::string::npos && f[f.find_first_not_of(" \t")] == '&';
  if (f.size() < 10 || startsWithAmp || f.size() <= 18) return integerValue(f);
  return decimalValue(f);
}

std::string readTextField(FieldSource& source) { return collect(source, false); }

float readNumberField(FieldSource& source) { return numberFieldValue(collect(source, true)); }

}  // namespace arven
