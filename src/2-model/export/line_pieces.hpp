#pragma once
// Pieces of model-file lines: the number texts the exports write and the CR LF that ends a line.
#include <string>
#include <string_view>

#include "console/number_format.hpp"

namespace arven::pieces {

// A single-precision value in free format (7 digits).
inline std::string free7(float x) { return formatNumber(x); }
// A value worked in double from single-precision inputs, in free format with 16 digits.
inline std::string free16(double x) { return formatNumber(x); }
// Counts and element numbers are written as single-precision values: say so at the call.
template <class T>
std::string free7(T) = delete;
template <class T>
std::string free16(T) = delete;

// Appends one finished line and its CR LF.
inline void endLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

}  // namespace arven::pieces
