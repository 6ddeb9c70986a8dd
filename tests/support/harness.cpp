/*
 * Provides the harness's shared pieces. One font is loaded on first use and kept for the process,
 * and text rows are cut from a surface. Key scripts are parsed and queued before the whole program
 * runs until its keys end. Files are read and written byte for byte, which the shell-driven run of
 * the arven-script tool relies on for its key file and screen.
 */
#include "support/harness.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow/program.hpp"

namespace arven::test {

const Font* testFont() {
  // A function-local static loads once, on the first call. A failed load leaves it empty, and
  // every later call returns nullptr without trying again.
  static const std::optional<Font> font = [] {
    std::string error;
    return Font::load(kDefaultFontPath, error);
  }();
  return font ? &*font : nullptr;
}

std::string TestConsole::row(int r) const {
  std::string line = surface.textLine(r);
  // On an all-blank row, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::vector<std::string> TestConsole::rows(int first, int last) const {
  std::vector<std::string> lines;
  for (int r = first; r <= last; ++r) lines.push_back(row(r));
  return lines;
}

std::vector<std::string> scriptKeys(std::string_view script) {
  std::vector<std::string> keys;
  std::string error;
  // A bad script is a non-fatal test failure, and keys is still returned as parseKeyScript left
  // it.
  if (!parseKeyScript(script, keys, error)) ADD_FAILURE() << "bad key script: " << error;
  return keys;
}

ProgramRun& ProgramRun::run(std::string_view script) {
  for (auto& k : scriptKeys(script)) tc.keys.push(k);
  // runFlow gives false when the program waits for a key the script lacks, and status then keeps
  // its earlier value.
  ended = runFlow([&] { status = runProgram(session); });
  return *this;
}

std::string buildTempArea() { return std::string(ARVEN_BINARY_DIR) + "/test-tmp"; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int runScriptTool(const std::string& dir, std::string_view script, std::string* screen,
                  const std::string& extraArgs) {
  writeFile(dir + "/keys.txt", std::string(script));
  const std::string cmd = "cd '" + dir +
                          "' && '" ARVEN_BINARY_DIR "/arven-script' keys.txt --screen screen.txt " +
                          extraArgs + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  // Read even when the tool failed; a missing file reads as empty.
  if (screen) *screen = readFile(dir + "/screen.txt");
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace arven::test
