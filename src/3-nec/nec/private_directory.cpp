#include "nec/private_directory.hpp"

#include <cstdlib>
#include <string>

namespace arven::nec {

PrivateDirectory::PrivateDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/arven-analyze.XXXXXX";
  if (mkdtemp(pattern.data())) path_ = pattern;
}

PrivateDirectory::~PrivateDirectory() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace arven::nec
