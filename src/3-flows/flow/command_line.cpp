/*
 * Turns the arguments into a start request, prints the help, version or usage text, and enters the
 * working directory before the window opens. handleCommandLine parses first and answers help,
 * version and usage errors with exit status 0 or 2. Only a run request changes directory, and the
 * return value of -1 tells the caller to go on.
 */
#include "flow/command_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace arven {

namespace {

constexpr const char* kUsageLine = "Usage: arven [DIRECTORY]\n";

}  // namespace

StartRequest parseCommandLine(const std::vector<std::string>& args) {
  StartRequest request;
  bool optionsEnded = false;
  for (const std::string& a : args) {
    // After --, every argument is taken as a directory, even one starting with a dash.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (a == "--help" || a == "-h")) {
      return {StartRequest::Kind::help, {}, {}};
    } else if (!optionsEnded && a == "--version") {
      return {StartRequest::Kind::version, {}, {}};
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      return {StartRequest::Kind::usageError, {}, "unknown option " + a};
    } else if (!request.directory.empty() || a.empty()) {
      return {StartRequest::Kind::usageError,
              {},
              a.empty() ? "empty directory name" : "more than one directory given"};
    } else {
      request.directory = a;
    }
  }
  return request;
}

std::string versionText(std::string_view version) { return "arven " + std::string(version) + "\n"; }

std::string helpText() {
  return std::string(kUsageLine) +
         "       arven --help | --version\n"
         "\n"
         "Designs log-periodic dipole arrays (LPDA) in a window of its own: element\n"
         "table, feeder impedance, gain estimate, design files, NEC and wire-file\n"
         "exports, a printed report and a layout drawing.\n"
         "\n"
         "Where files go: design files (.LPD, .LPA), exports (.NEC, .ANT, .N4W) and the\n"
         "file listing are in DIRECTORY, or in the directory arven was started in.\n"
         "Started from the desktop menu it works in your home directory.\n"
         "\n"
         "Options:\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Exit status: 0 after E on the exit screen; 1 when the window or its font\n"
         "cannot be opened (no display, package console-data missing); 2 for an\n"
         "unknown option or a DIRECTORY that is missing or cannot be read.\n";
}

std::string usageErrorText(const std::string& error) {
  return "arven: " + error + "\n" + kUsageLine + "Try 'arven --help' for more information.\n";
}

bool enterWorkingDirectory(const std::string& directory, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (directory.empty()) {
    const char* home = std::getenv("HOME");
    // Only a start in / moves to $HOME; any other directory stays as it is, and an unset or empty
    // HOME leaves the program in /.
    if (fs::current_path(ec) == fs::path("/") && !ec && home && *home) {
      fs::current_path(home, ec);  // stays in / when $HOME is unusable: nothing worse than before
    }
    return true;
  }
  // chdir fails for a missing directory; access then checks that the new working directory can be
  // read and entered, and errno from whichever call failed gives the reason.
  if (::chdir(directory.c_str()) != 0 || ::access(".", R_OK | X_OK) != 0) {
    error = "cannot work in " + directory + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

int handleCommandLine(int argc, char** argv, std::string_view version) {
  const StartRequest request =
      parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (request.kind) {
    case StartRequest::Kind::help:
      std::fputs(helpText().c_str(), stdout);
      return 0;
    case StartRequest::Kind::version:
      std::fputs(versionText(version).c_str(), stdout);
      return 0;
    case StartRequest::Kind::usageError:
      std::fputs(usageErrorText(request.error).c_str(), stderr);
      return 2;
    case StartRequest::Kind::run:
      break;
  }
  std::string error;
  if (!enterWorkingDirectory(request.directory, error)) {
    std::fprintf(stderr, "arven: %s\n", error.c_str());
    return 2;
  }
  // -1 is not an exit status but the sign for the caller to open the window.
  return -1;
}

}  // namespace arven
