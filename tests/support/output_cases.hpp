#pragma once
// What every tool's outputs go through, whichever tool writes them (they share one writer): the
// streams a shell gives a tool, a run killed by strace at the Nth system call of one kind, a
// triple fault whose kept old file must survive the next runs, and an exFAT image mounted in a
// private mount namespace. Each tool's table is a list of cases over these.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/command_run.hpp"

namespace arven::test {

// Every case's runs end within this, whatever they wait for.
inline constexpr char kHardLimit[] = "timeout -s KILL 120";

// Every file in dir (hidden ones included) by its name, with its bytes.
std::map<std::string, std::string> filesOf(const std::string& dir);

// The writer's hidden files in dir (temporaries, old versions, journals, kept files).
std::vector<std::string> hiddenFilesIn(const std::string& dir);

// Whether strace can run here (skip reason when not).
bool haveStrace();

// A prefix that runs the program under strace, which kills it (SIGKILL) as it enters its Nth
// call of the kind. With children, its children and threads are traced too (each counting its
// own calls); without, only its main thread, where the writer works (the engine's processes,
// which make many calls, then run at full speed).
std::string killedAtCall(const std::string& call, int nth, bool children = true);

// A prefix under which the calls from..to of the kind fail with EIO.
std::string failingCalls(const std::string& call, int from, int to);

// A prefix that records the program's renames, links, removals and syncs in file (its children
// and threads too, each line led by the caller's process id).
std::string tracedInto(const std::string& file);

// From such a record: how many calls of the kind came before the writer's first (the first
// that names one of its hidden files; syncs are all the writer's), and how many it made.
struct WriterCalls {
  int before = 0;
  int made = 0;
};
WriterCalls writerCalls(const std::string& record, const std::string& call);

// A kill at the writer's Nth call of a kind.
struct WriterKill {
  std::string call;
  int nth = 0;
  std::string variant;  // which run of the tool's table (empty: its first)
};
// Every step the writer makes for a set of outputs, by kind: renames (the journal, each
// output), links (each old version), removals (each old version, the journal), syncs.
std::vector<WriterKill> writerKills(int renames, int links, int unlinks, int syncs,
                                    const std::string& variant = "");
// A test name: "rename3", "fsync2WithANewOutput".
std::string killName(const WriterKill& k);
void PrintTo(const WriterKill& k, std::ostream* os);

// Whether a file of the set is the expected one whole (PDFs carry their time of making).
using Whole = std::function<bool(const std::string& name, const std::string& expected,
                                 const std::string& found)>;
bool sameBytes(const std::string& name, const std::string& expected, const std::string& found);

// After a killed run and the next start of a tool in that directory: nothing hidden is left,
// the set is all old or all new, and what the next start did is told in its messages: a journal
// the killed run left (journalLeft) is put back (all old) or found whole (all new), and told
// with the outputs' names; without one, nothing about a set is told.
void expectAllOldOrAllNew(const std::map<std::string, std::string>& old,
                          const std::map<std::string, std::string>& fresh,
                          const std::map<std::string, std::string>& after,
                          const std::vector<std::string>& outputs, bool journalLeft,
                          const std::string& told, const Whole& whole = sameBytes);

// Whether a journal of a set lies in dir.
bool journalIn(const std::string& dir);

// A run of a tool (its arguments given by the caller) in a directory, under a prefix.
using PrefixedRun = std::function<CommandRun(const std::string& dir, const std::string& prefix)>;
// The run made first over a copy of dir (fresh, which must not exist yet) with its writer's
// calls recorded (in callsFile), then the same run in dir killed as it enters the writer's Nth
// call of the kind: the kill must land. journalLeft: whether it left a set's journal.
// (Use under ASSERT_NO_FATAL_FAILURE.)
void killAtWriterCall(const std::string& dir, const std::string& fresh,
                      const std::string& callsFile, const WriterKill& k, const PrefixedRun& run,
                      bool& journalLeft);

// A case of an output sent to a stream: a bash line run in the case's directory, after the
// tool's definition (a shell function `tool NAME` that runs it with its output under NAME).
struct StreamCase {
  std::string label;
  std::string script;
  int status;           // the program's exit status, as the script leaves it in status.txt
  std::string got;      // the file that must hold what was sent ("" for none)
  bool tableFirst;      // got holds the printed table, then the output
  std::string message;  // a piece of standard error ("" when it must be as a plain run's)
  std::string fifo;     // a FIFO made first, with a reader already waiting on it ("" for none)
};

void PrintTo(const StreamCase& c, std::ostream* os);

// The cases every tool whose output OPTION can be a stream meets: standard output by its names
// to a file and into a pipe, a FIFO with one reader and with none, process substitution,
// standard error and the file standard output goes to refused. fifoName: the FIFO's name
// (its extension as the output needs).
std::vector<StreamCase> standardStreamCases(const std::string& option, const std::string& fifoName);

// The tool as a stream case runs it.
struct StreamTool {
  std::string definition;  // bash: defines tool(), $1 the output's name
  std::string plainName;   // the name a plain run writes the output under, to compare with
  // What of the printed table and messages two runs share (the time a run took left out).
  std::function<std::string(const std::string&)> stable = [](const std::string& s) { return s; };
};

// Runs the case in dir (holding the tool's inputs), after a plain run where it compares with one,
// under the hard limit, and
// checks it: status, what was sent where, the message, nothing hidden left.
void runStreamCase(const std::string& dir, const StreamTool& tool, const StreamCase& c);

// Three faults (the last output's rename, putting the first back, and moving it to its kept
// name, fail): the first output's old version is kept under a name that ends .kept, the message
// names it, the others are put back, and it survives the next runs (a failing one among them).
// run(prefix) runs the tool writing outputs (in dir, in the order it writes them).
void expectKeptFileSurvives(const std::string& dir,
                            const std::function<CommandRun(const std::string&)>& run,
                            const std::vector<std::string>& outputs);

// Whether an exFAT image can be mounted here (why not, when not).
bool canMountExfat(std::string& why);

// Runs body by bash in the directory m of a fresh exFAT image mounted under dir, in a mount and
// process namespace of its own (nothing stays mounted or running however it ends); inputs (in
// dir) are copied in first, and ".." is dir. 77: no image could be mounted; else body's status.
int runOnExfat(const std::string& dir, const std::vector<std::string>& inputs,
               const std::string& body);

}  // namespace arven::test
