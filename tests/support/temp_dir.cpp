#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/harness.hpp"

namespace arven::test {

TempDir::TempDir(const std::string& tag) : TempDir(tag, buildTempArea()) {}

TempDir::TempDir(const std::string& tag, const std::filesystem::path& base)
    : dir_((base / (tag + "-XXXXXX")).string()) {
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

InTempDir::~InTempDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace arven::test
