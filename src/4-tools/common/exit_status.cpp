#include "common/exit_status.hpp"

#include <iostream>

namespace arven::tools {

int told(const char* program, int status, const std::string& message) {
  std::cerr << program << ": " << message
            << (message.empty() || message.back() != '\n' ? "\n" : "");
  return status;
}

}  // namespace arven::tools
