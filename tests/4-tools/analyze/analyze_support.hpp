#pragma once
// Running arven-analyze as a user does, and the designs and files its tests start from.
#include <ostream>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "export/nec_deck.hpp"
#include "nec/design_decks.hpp"
#include "nec/lpda_decks.hpp"
#include "support/command_run.hpp"

namespace arven::test {

// Where the built arven-analyze is.
std::string analyzeProgram();

// Runs arven-analyze with the arguments in dir (the current directory of the run). With pathDir
// set, PATH is that directory alone (to hide nec2c).
CommandRun runAnalyze(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& pathDir = "");

// A run of arven-analyze that fails: its arguments (input files of a bench in a fresh directory:
// GOOD.NEC, GOOD.LPD, GOOD.ANT, REFUSED.NEC, OLD.LPA, BROKEN.LPD, NOSOURCE.NEC, ABSURD.NEC,
// HUGE.NEC, a directory DIR.NEC), the status it ends with and what its message says.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* says;
  bool hideEngine = false;  // PATH without nec2c
};
std::ostream& operator<<(std::ostream& os, const ErrorCase& c);

// Runs the case with --csv old.csv --plot new.svg added (but its own --plot) and checks its
// status and message, nothing on standard output and nothing written: the old CSV as it was, no
// plot, no temporary left.
void expectErrorAndNothingWritten(const ErrorCase& c);

// The texts of an SVG file: each <text> element's characters, entities decoded.
std::vector<std::string> svgTexts(const std::string& svg);

// The environment of a private MPI job: root allowed to launch (tests run as root), and the
// job's session files and the ranks' private directories under tmp, removed with the test (a
// short path under /tmp: the job's sockets live there, and a socket's path is short); with path,
// that directory first on PATH.
std::string mpiEnvironment(const std::string& tmp, const std::string& path = "");

// arven-analyze as an MPI job of this many ranks on this machine, in dir, under a hard limit.
CommandRun mpiRun(const std::string& dir, int ranks, const std::vector<std::string>& args,
                  const std::string& env);

}  // namespace arven::test
