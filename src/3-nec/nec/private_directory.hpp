#pragma once
// A private directory under TMPDIR (or /tmp), removed with everything in it at scope end: the
// engine's scratch files and the plot's page before its bytes reach the writer.
#include <filesystem>

namespace arven::nec {

class PrivateDirectory {
 public:
  PrivateDirectory();
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace arven::nec
