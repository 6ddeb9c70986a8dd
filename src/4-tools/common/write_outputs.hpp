#pragma once
// How every tool writes its outputs: all of them or none, through the one writer, and what the
// writer found that the user should know (a backup of a file since gone) told on standard error
// after the program's name.
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// All of the text to standard output, or why not ("cannot write the WHAT to standard output:
// reason"): a full disk or a closed pipe is told, not lost in a stream's state.
inline ErrorOr<void> writeStandardOutput(const std::string& text, const std::string& what) {
  std::cout.flush();
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return Error{"cannot write the " + what +
                   " to standard output: " + std::strerror(n < 0 ? errno : EIO)};
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace arven::tools
