#pragma once
// printf's formats into a string, for the engine library's and the companion tools' tables,
// messages and plot labels.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace arven {

inline std::string printfText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string printfText(const char* fmt, ...) {
  va_list args, again;
  va_start(args, fmt);
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  return out;
}

}  // namespace arven
