/*
 * Makes a unique directory from a "tag-XXXXXX" template under a base (the build's temporary area
 * by default) and removes it at scope end unless the test failed. InTempDir also makes that
 * directory current for its scope and restores the previous one afterwards. otherUserTempArea
 * builds one shared 0711 base per program, under the first of TMPDIR, /tmp and /var/tmp that every
 * user can search.
 */
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/harness.hpp"

namespace arven::test {

TempDir::TempDir(const std::string& tag) : TempDir(tag, buildTempArea()) {}

TempDir::TempDir(const std::string& tag, const std::filesystem::path& base)
    : dir_((base / (tag + "-XXXXXX")).string()) {
  // mkdtemp does not make parent directories, so the base is created first. mkdtemp then replaces
  // the XXXXXX in dir_ in place, leaving the real path.
  std::error_code ignored;
  std::filesystem::create_directories(base, ignored);
  if (!::mkdtemp(dir_.data())) ADD_FAILURE() << "mkdtemp failed for " << dir_;
}

TempDir::~TempDir() {
  if (::testing::Test::HasFailure()) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

InTempDir::InTempDir(const std::string& tag)
    : dir_(tag), previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir_.path());
}

InTempDir::InTempDir(const std::string& tag, const std::filesystem::path& base)
    : dir_(tag, base), previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir_.path());
}

// This body runs before the member dir_ is destroyed, so the process leaves the directory before
// it is removed.
InTempDir::~InTempDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

namespace {

// Every directory from the root down to dir lets others pass (search permission for others).
bool reachableByOthers(const std::filesystem::path& dir) {
  std::filesystem::path at;
  // An absolute path yields "/" first, then each component, so every prefix is checked.
  for (const auto& part : dir) {
    at /= part;
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
  }
  return true;
}

struct OtherUserArea {
  std::filesystem::path path;
  OtherUserArea() {
    std::vector<std::string> bases;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) bases.emplace_back(tmp);
    bases.emplace_back("/tmp");
    bases.emplace_back("/var/tmp");
    for (const auto& base : bases) {
      if (!reachableByOthers(base)) continue;
      std::string dir = base + "/arven-test-XXXXXX";
      if (!::mkdtemp(dir.data())) continue;
      // 0711 lets other users pass through the directory without listing it.
      if (::chmod(dir.c_str(), 0711) != 0) {
        ::rmdir(dir.c_str());
        continue;
      }
      path = dir;
      return;
    }
  }
  ~OtherUserArea() {
    std::error_code ignored;
    if (!path.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(path, ignored);
  }
  OtherUserArea(const OtherUserArea&) = delete;
  OtherUserArea& operator=(const OtherUserArea&) = delete;
};

}  // namespace

std::filesystem::path otherUserTempArea() {
  // Made on the first call and removed at program exit, so every test shares one area.
  static const OtherUserArea area;
  return area.path;
}

}  // namespace arven::test
