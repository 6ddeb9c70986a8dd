/*
 * Checks the start-up helpers: how arguments map to a run, help, version or usage-error request,
 * the exact version, usage and help texts, and how the working directory is chosen. A fixture that
 * records and restores the process's working directory and $HOME wraps the directory tests.
 */
#include "flow/command_line.hpp"

#include "arven_version.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Kind = arven::StartRequest::Kind;

// Each case gives the expected kind and directory for one argument list; "--" makes the next word
// a directory even if it looks like an option.
TEST(CommandLine, ArgumentsTable) {
  struct Case {
    std::vector<std::string> args;
    Kind kind;
    std::string directory;
  };
  const Case cases[] = {
      {{}, Kind::run, ""},
      {{"designs"}, Kind::run, "designs"},
      {{"--help"}, Kind::help, ""},
      {{"-h"}, Kind::help, ""},
      {{"--version"}, Kind::version, ""},
      {{"designs", "--version"}, Kind::version, ""},
      {{"--", "-odd-name"}, Kind::run, "-odd-name"},
      {{"-"}, Kind::run, "-"},
      {{"--", "--help"}, Kind::run, "--help"},
      {{"--bogus"}, Kind::usageError, ""},
      {{"-v"}, Kind::usageError, ""},
      {{"a", "b"}, Kind::usageError, ""},
      {{""}, Kind::usageError, ""},
  };
  for (const Case& c : cases) {
    const arven::StartRequest r = arven::parseCommandLine(c.args);
    // Labels a failing case by its first argument, with " ..." if more follow; for example {"a",
    // "b"} shows as "a ...".
    const std::string shown =
        c.args.empty() ? "(none)" : c.args.front() + (c.args.size() > 1 ? " ..." : "");
    EXPECT_EQ(r.kind, c.kind) << shown;
    EXPECT_EQ(r.directory, c.directory) << shown;
    // An error message is expected exactly when the request is a usage error.
    EXPECT_EQ(r.error.empty(), c.kind != Kind::usageError) << shown;
  }
}

TEST(CommandLine, TextsFitATerminal) {
  EXPECT_EQ(arven::versionText("3.34.1"), "arven 3.34.1\n");
  EXPECT_EQ(std::string(arven::kVersion).find_first_not_of("0123456789."), std::string::npos)
      << "the generated version is a plain number: " << arven::kVersion;
  // The 32 characters are "arven: unknown option -x\n" (25) and "Usage: " (7).
  EXPECT_EQ(arven::usageErrorText("unknown option -x").substr(0, 32),
            "arven: unknown option -x\nUsage: ");
  std::string help = arven::helpText();
  // Every newline-ended help line must be at most 79 characters long. Text after the last newline
  // is not checked.
  for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

// Works in the process's own working directory: puts it back however the case ends.
class WorkingDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    const char* home = std::getenv("HOME");
    if (home) savedHome_ = home;
    // Named after the process id, so test processes running side by side get different
    // directories.
    root_ = fs::temp_directory_path() / ("arven-cwd-" + std::to_string(::getpid()));
    // Clears anything left behind by an earlier run that had the same id.
    fs::remove_all(root_);
    fs::create_directories(root_ / "designs");
  }
  void TearDown() override {
    fs::current_path(saved_);
    if (savedHome_) ::setenv("HOME", savedHome_->c_str(), 1);
    fs::remove_all(root_);
  }
  fs::path saved_, root_;
  std::optional<std::string> savedHome_;
};

TEST_F(WorkingDirectory, DirectoryGivenMissingOrAFile) {
  std::string error;
  ASSERT_TRUE(arven::enterWorkingDirectory((root_ / "designs").string(), error));
  EXPECT_EQ(fs::current_path(), root_ / "designs");
  EXPECT_FALSE(arven::enterWorkingDirectory((root_ / "missing").string(), error));
  EXPECT_EQ(error,
            "cannot work in " + (root_ / "missing").string() + ": No such file or directory");
  // A failed change must not move the process.
  EXPECT_EQ(fs::current_path(), root_ / "designs") << "a refused directory leaves the old one";
  { std::ofstream((root_ / "file").string()) << "x"; }
  EXPECT_FALSE(arven::enterWorkingDirectory((root_ / "file").string(), error));
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

// With an empty argument, the directory is expected to change only when the process starts in /.
TEST_F(WorkingDirectory, NoneGivenStaysExceptInTheRootDirectory) {
  std::string error;
  ::setenv("HOME", (root_ / "designs").c_str(), 1);
  fs::current_path(root_);
  EXPECT_TRUE(arven::enterWorkingDirectory("", error));
  EXPECT_EQ(fs::current_path(), root_) << "a terminal's directory is kept";
  fs::current_path("/");
  EXPECT_TRUE(arven::enterWorkingDirectory("", error));
  EXPECT_EQ(fs::current_path(), root_ / "designs") << "a launcher's / becomes $HOME";
  fs::current_path("/");
  ::setenv("HOME", (root_ / "missing").c_str(), 1);
  // A $HOME that does not exist still counts as success, and the process stays in /.
  EXPECT_TRUE(arven::enterWorkingDirectory("", error));
  EXPECT_EQ(fs::current_path(), fs::path("/")) << "an unusable $HOME keeps /";
}
