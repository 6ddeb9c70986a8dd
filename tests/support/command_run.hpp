#pragma once
// Running a command-line program as a user does, and reading its CSV back.
#include <string>
#include <vector>

namespace arven::test {

struct CommandRun {
  int status = -1;  // exit status; -1 when a signal ended it
  std::string out, err;
};

// The text as one word for the shell.
std::string shellQuoted(const std::string& text);

// Runs program with the arguments in dir (the current directory of the run), after the words of
// prefix when given (an environment such as "PATH=/x", or a command such as setpriv). Its
// standard output and error are kept beside dir while it runs, so dir holds only what the
// program wrote.
CommandRun runProgram(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args, const std::string& prefix = "");

// The comma-separated fields of each line of a CSV text, header first.
std::vector<std::vector<std::string>> csvRows(const std::string& text);

}  // namespace arven::test
