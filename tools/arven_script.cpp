// arven-script: runs the whole program headless, keys read from a script file.
//   arven-script KEYFILE [--screen TEXTFILE] [--image PPMFILE] [--lpt1 PATH] [--directory DIR]
// --directory works in DIR the way `arven DIR` does (same start-up code, same exit status 2).
// Exit status: 0 when the program ended (E on the exit screen), 3 when the keys ran out while
// the program waited for one (the screen is then written if asked), 1 on a usage or font error,
// 2 when DIR cannot be used.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "console/console.hpp"
#include "console/font.hpp"
#include "flow/command_line.hpp"
#include "flow/program.hpp"
#include "tool_devices.hpp"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

int usage() {
  std::cerr << "usage: arven-script KEYFILE [--screen TEXTFILE] [--image PPMFILE] [--lpt1 PATH]\n"
               "                    [--directory DIR]\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string keyFile = argv[1], screenFile, imageFile, lpt1, directory;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    if (a == "--screen")
      screenFile = argv[++i];
    else if (a == "--image")
      imageFile = argv[++i];
    else if (a == "--lpt1")
      lpt1 = argv[++i];
    else if (a == "--directory")
      directory = argv[++i];
    else
      return usage();
  }
  std::ifstream in(keyFile, std::ios::binary);
  if (!in) {
    std::cerr << "arven-script: cannot read " << keyFile << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> keyList;
  std::string error;
  if (!arven::parseKeyScript(text.str(), keyList, error)) {
    std::cerr << "arven-script: " << keyFile << ": " << error << "\n";
    return 1;
  }
  // Paths given on the command line mean what they meant where the driver was started.
  for (std::string* path : {&screenFile, &imageFile, &lpt1}) {
    if (!path->empty()) *path = std::filesystem::absolute(*path).string();
  }
  if (!directory.empty() && !arven::enterWorkingDirectory(directory, error)) {
    std::cerr << "arven-script: " << error << "\n";
    return 2;
  }
  auto font = arven::Font::load(arven::kDefaultFontPath, error);
  if (!font) {
    std::cerr << "arven-script: " << error << "\n";
    return 1;
  }
  arven::Surface surface;
  arven::ScriptKeySource keys(std::move(keyList));
  arven::Console con(surface, keys, &*font);
  arven::Session session(con);
  if (!lpt1.empty()) session.lpt1Path = lpt1;
  arven::ToolDevices devices(session);
  try {
    return arven::runProgram(session);
  } catch (const arven::KeysExhausted&) {
    if (!screenFile.empty() && !writeFile(screenFile, surface.screenText())) {
      std::cerr << "arven-script: cannot write " << screenFile << "\n";
      return 1;
    }
    if (!imageFile.empty() && !writeFile(imageFile, surface.toPpm())) {
      std::cerr << "arven-script: cannot write " << imageFile << "\n";
      return 1;
    }
    return 3;
  }
}
