#pragma once
// What the file writer's tests save, and how: a deck of numbered lines, saved as the program
// saves a file.
#include <string>

#include "console/channels_file.hpp"

namespace arven::test {

// A deck of about size bytes, each line naming its number and filled with the letter.
inline std::string deck(char letter, std::size_t size) {
  std::string text;
  for (std::size_t line = 0; text.size() < size; ++line)
    text += "GW " + std::to_string(line) + " " + std::string(60, letter) + "\r\n";
  return text;
}

// Saves bytes under name as the program does; "" on success, else the reason.
inline std::string save(const std::string& name, const std::string& bytes) {
  OutputFile out;
  if (!out.open(name)) return out.error();
  out.write(bytes);
  return out.commit() ? std::string() : out.error();
}

}  // namespace arven::test
