#pragma once
// Temporary directories for tests: a fresh one under the build's test-tmp, removed at the end of
// its scope unless the test failed (then it stays for a look at the files).
#include <filesystem>
#include <string>

namespace arven::test {

class TempDir {
 public:
  explicit TempDir(const std::string& tag);
  // Under base instead (e.g. memory, for a test that syncs many files).
  TempDir(const std::string& tag, const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return dir_; }
  std::string operator/(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// A TempDir that is the current directory (where the program writes its files) for its scope.
class InTempDir {
 public:
  explicit InTempDir(const std::string& tag);
  InTempDir(const std::string& tag, const std::filesystem::path& base);
  ~InTempDir();
  const std::string& path() const { return dir_.path(); }
  std::string operator/(const std::string& name) const { return dir_ / name; }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

// A base for the temporary directories of a test that acts as another user (nobody): reachable
// by every user all the way down, which the build tree need not be (a clone under a private
// directory such as /root). Made once per test program and removed at its end; empty when no
// such place can be made, and the test then skips saying so.
std::filesystem::path otherUserTempArea();

// In a test body: AREA is otherUserTempArea(), or the test skips with the reason.
#define ARVEN_OTHER_USER_AREA(AREA)                                      \
  const std::filesystem::path AREA = ::arven::test::otherUserTempArea(); \
  if ((AREA).empty())                                                    \
  GTEST_SKIP() << "no directory every user can reach: the test as another user cannot run"

}  // namespace arven::test
