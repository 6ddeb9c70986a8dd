#pragma once
// How every tool writes its outputs: all of them or none, through the one writer, and what the
// writer found that the user should know (a backup of a file since gone) told on standard error
// after the program's name.
#include <iostream>
#include <string>
#include <vector>

#include "console/error_or.hpp"
#include "console/file_writer.hpp"

namespace arven::tools {

inline ErrorOr<void> writeOutputs(const std::vector<FileText>& files, const char* program) {
  std::vector<std::string> notices;
  auto written = writeAllOrNothing(files, &notices);
  for (const std::string& n : notices) std::cerr << program << ": " << n << "\n";
  return written;
}

}  // namespace arven::tools
