/*
 * Builds one shell command line that enters dir, runs the program with each argument quoted, and
 * sends its output and error to files beside dir. std::system runs it, and both files are read
 * back and removed. csvRows splits on every comma and does not handle quoted fields.
 */
#include "support/command_run.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/harness.hpp"

namespace arven::test {

// Each single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

CommandRun runProgram(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args, const std::string& prefix) {
  std::string cmd = "cd " + shellQuoted(dir) + " && ";
  if (!prefix.empty()) cmd += prefix + " ";
  cmd += shellQuoted(program);
  for (const std::string& a : args) cmd += " " + shellQuoted(a);
  const std::string out = dir + ".out", err = dir + ".err";
  cmd += " >" + shellQuoted(out) + " 2>" + shellQuoted(err);
  const int raw = std::system(cmd.c_str());
  CommandRun r;
  // A run that did not end by exit gives -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readFile(out);
  r.err = readFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = line.find(',', start);
      // With no further comma, comma is npos and substr takes the rest. So "a,,b" gives three
      // fields, the middle one empty.
      fields.push_back(line.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace arven::test
