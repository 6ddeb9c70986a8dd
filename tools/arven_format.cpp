// arven-format: formats numbers line by line, for checking the formats in bulk.
// Each input line: "free single VALUE", "free double VALUE", "using single PICTURE VALUE" or
// "using double PICTURE VALUE"; VALUE is decimal text or 0x + 8 (single) or 16 (double) hex digits.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "console/number_format.hpp"

namespace {

bool parseValue(const std::string& text, bool single, float& f, double& d) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // A bit pattern: exactly 8 (single) or 16 (double) hex digits, nothing else.
    if (text.size() != (single ? 10u : 18u)) return false;
    for (std::size_t i = 2; i < text.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    const unsigned long long bits = std::strtoull(text.c_str() + 2, nullptr, 16);
    if (single) {
      const auto b = static_cast<std::uint32_t>(bits);
      std::memcpy(&f, &b, sizeof f);
    } else {
      std::memcpy(&d, &bits, sizeof d);
    }
    return true;
  }
  if (text.empty()) return false;
  char* end = nullptr;
  if (single)
    f = std::strtof(text.c_str(), &end);
  else
    d = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0';
}

// "#" characters with at most one point among them.
bool validPicture(const std::string& picture) {
  if (picture.empty()) return false;
  int points = 0;
  for (char c : picture) {
    if (c == '.')
      ++points;
    else if (c != '#')
      return false;
  }
  return points <= 1;
}

}  // namespace

int main() {
  std::string line;
  int status = 0;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string mode, cls, picture, value;
    words >> mode >> cls;
    if (mode == "using") words >> picture;
    words >> value;
    std::string extra;
    const bool trailing = static_cast<bool>(words >> extra);
    float f = 0;
    double d = 0;
    const bool single = cls == "single";
    if ((mode != "free" && mode != "using") || (!single && cls != "double") || trailing ||
        (mode == "using" && !validPicture(picture)) || !parseValue(value, single, f, d)) {
      std::cerr << "arven-format: cannot read \"" << line << "\"\n";
      std::cout << "\n";
      status = 1;
      continue;
    }
    if (mode == "free")
      std::cout << (single ? arven::formatNumber(f) : arven::formatNumber(d)) << "\n";
    else
      std::cout << (single ? arven::formatUsing(picture, f) : arven::formatUsing(picture, d))
                << "\n";
  }
  return status;
}
