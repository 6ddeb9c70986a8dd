#pragma once
// A private directory under TMPDIR (or /tmp), removed with everything in it at scope end: the
// engine's scratch files and the plot's page before its bytes reach the writer. It is locked
// (flock) while its process lives, so the directory of a process killed outright - a rank
// ended by kill -9, nothing left to remove it - is known by its free lock and removed by the
// next private directory made under that TMPDIR.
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
  int lock_ = -1;  // the directory itself, held open and locked while it is in use
};

// Removes the private directories under base left by processes that no longer live (their lock
// free, something in them, owned by this user); the ones in use and other users' are left.
void removeAbandonedPrivateDirectories(const std::filesystem::path& base);

}  // namespace arven::nec
