#pragma once
// What the command line asks for before the window opens: the directory to work in, or only a
// usage or version text. Shared by arven and its headless driver, so both start the same way.
#include <string>
#include <string_view>
#include <vector>

namespace arven {

struct StartRequest {
  enum class Kind { run, help, version, usageError };
  Kind kind = Kind::run;
  std::string directory;  // empty: the directory the program was started in
  std::string error;      // usageError: what was wrong, without the program name
};

// Reads the arguments after the program name; no file system access.
StartRequest parseCommandLine(const std::vector<std::string>& args);

// "arven 3.34.1\n" for VERSION "3.34.1" (the program's number comes from the build).
std::string versionText(std::string_view version);
// The --help text: usage, options, where files go, exit status.
std::string helpText();
// One line for stderr after a bad option, then the usage line.
std::string usageErrorText(const std::string& error);

// Makes DIRECTORY the working directory (all design files, exports and the listing go there).
// With none given, a program started in the root directory (where a launcher that sets no
// working directory leaves it, and where no user can write) works in $HOME instead.
// False with a one-line reason when the directory is missing or cannot be read.
bool enterWorkingDirectory(const std::string& directory, std::string& error);

// Everything the command line does before the window: returns the exit status when the program
// ends here (help, version, bad option or directory), -1 when it goes on to open its window.
int handleCommandLine(int argc, char** argv, std::string_view version);

}  // namespace arven
