/*
 * Tests how a program writes a set of output files. The helpers snapshot a directory and build
 * strace prefixes that kill the program at, or fail, the n-th call of one system call. A traced
 * run counts the writer's calls (tracedInto, writerCalls), a second run is killed at a chosen one
 * (killedAtCall), and expectAllOldOrAllNew then checks that the whole old set or the whole new set
 * remains. Other helpers run a tool against several standard-output targets, fail chosen renames,
 * and run scripts on a fresh exFAT mount.
 */
#include "support/output_cases.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/harness.hpp"

namespace arven::test {

namespace fs = std::filesystem;

// directory_iterator walks one level only, so only dir's top-level entries are mapped, name to
// bytes.
std::map<std::string, std::string> filesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = readFile(e.path().string());
  return files;
}

// rfind with position 0 can only match at the start, so this is a starts-with test.
std::vector<std::string> hiddenFilesIn(const std::string& dir) {
  std::vector<std::string> hidden;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".arven-", 0) == 0)
      hidden.push_back(e.path().filename().string());
  return hidden;
}

bool journalIn(const std::string& dir) {
  for (const std::string& name : hiddenFilesIn(dir))
    if (name.ends_with(".set")) return true;
  return false;
}

// The run on the copy in fresh is traced to split calls of k.call into those before writing and
// those made while writing. The run on dir is then killed on entering call before + nth, so nth
// counts from the first writing call. For example, 2 renames before writing and nth 3 kill at
// rename 5.
void killAtWriterCall(const std::string& dir, const std::string& fresh,
                      const std::string& callsFile, const WriterKill& k, const PrefixedRun& run,
                      bool& journalLeft) {
  fs::copy(dir, fresh);
  const CommandRun made = run(fresh, tracedInto(callsFile));
  ASSERT_EQ(made.status, 0) << made.err;
  const WriterCalls calls = writerCalls(readFile(callsFile), k.call);
  ASSERT_LE(k.nth, calls.made) << "the writer makes fewer calls of that kind";
  const CommandRun killed = run(dir, killedAtCall(k.call, calls.before + k.nth, false));
  // -1 is a signal death seen directly; 137 is 128 + SIGKILL, as a shell reports a killed child.
  ASSERT_TRUE(killed.status == -1 || killed.status == 128 + 9)
      << "the kill did not land: " << killed.status << "\n"
      << killed.err;
  journalLeft = journalIn(dir);
}

bool haveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// Only the calls asked for stop the program (a seccomp filter): the rest run at full speed.
// strace 6.1 injects no signal through that filter, so a kill stops the program at every call.
constexpr char kStrace[] = " strace -f --seccomp-bpf -qq ";

// when=N delivers SIGKILL on entering only the N-th matching call. -f follows forked children when
// asked.
std::string killedAtCall(const std::string& call, int nth, bool children) {
  return std::string(kHardLimit) + " strace " + (children ? "-f " : "") +
         "-qq -o /dev/null -e inject=" + call + ":signal=SIGKILL:when=" + std::to_string(nth);
}

// when=from..to makes calls from through to fail with EIO, and when=from fails only that one. For
// example, from 4 to 6 gives when=4..6.
std::string failingCalls(const std::string& call, int from, int to) {
  return std::string(kHardLimit) + kStrace + "-o /dev/null -e trace=" + call +
         " -e inject=" + call + ":error=EIO:when=" + std::to_string(from) +
         (to > from ? ".." + std::to_string(to) : "");
}

std::string tracedInto(const std::string& file) {
  return std::string(kHardLimit) + kStrace + "-o " + shellQuoted(file) +
         " -e trace=rename,link,unlink,fsync";
}

// The writer is taken to start at the first call of that kind naming a .arven- file. Calls from
// there on count as made, and earlier ones as before. For fsync, whose line names only a
// descriptor, every call counts as made.
WriterCalls writerCalls(const std::string& record, const std::string& call) {
  WriterCalls calls;
  std::istringstream lines(record);
  bool writing = call == "fsync";
  for (std::string line; std::getline(lines, line);) {
    // Each line starts with the calling process's id.
    const std::size_t at = line.find_first_not_of("0123456789 ");
    // Comparing call.size()+1 characters against call + "(" keeps rename( from matching renameat(
    // lines.
    if (at == std::string::npos || line.compare(at, call.size() + 1, call + "(") != 0) continue;
    if (!writing && line.find(".arven-") != std::string::npos) writing = true;
    ++(writing ? calls.made : calls.before);
  }
  return calls;
}

// One case per call number of each kind, in the order rename, link, unlink, fsync. For example, 2
// renames and 1 fsync give rename 1, rename 2 and fsync 1.
std::vector<WriterKill> writerKills(int renames, int links, int unlinks, int syncs,
                                    const std::string& variant) {
  std::vector<WriterKill> kills;
  const std::pair<const char*, int> kinds[] = {
      {"rename", renames}, {"link", links}, {"unlink", unlinks}, {"fsync", syncs}};
  for (const auto& [call, count] : kinds)
    for (int n = 1; n <= count; ++n) kills.push_back({call, n, variant});
  return kills;
}

std::string killName(const WriterKill& k) { return k.call + std::to_string(k.nth) + k.variant; }

// Google Test finds this by argument-dependent lookup when it prints a parameter.
void PrintTo(const WriterKill& k, std::ostream* os) {
  *os << "killed entering " << k.call << " number " << k.nth
      << (k.variant.empty() ? "" : " (" + k.variant + ")");
}

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.label << ": " << c.script; }

bool sameBytes(const std::string&, const std::string& expected, const std::string& found) {
  return expected == found;
}

// No .arven- file may remain. Every named output must match old or fresh as a whole, in presence
// and per whole. told, the messages of the next start, may mention a set only if a journal was
// left. It must then name the outputs in order and give exactly one of the two outcomes, which
// must agree with all old or all new.
void expectAllOldOrAllNew(const std::map<std::string, std::string>& old,
                          const std::map<std::string, std::string>& fresh,
                          const std::map<std::string, std::string>& after,
                          const std::vector<std::string>& outputs, bool journalLeft,
                          const std::string& told, const Whole& whole) {
  for (const auto& [name, bytes] : after)
    EXPECT_NE(name.rfind(".arven-", 0), 0u) << "left behind: " << name;
  const auto same = [&](const std::map<std::string, std::string>& set) {
    for (const std::string& name : outputs) {
      // An output absent from both counts as matching; one present in only one of them differs.
      const bool there = set.count(name) != 0, here = after.count(name) != 0;
      if (there != here) return false;
      if (there && !whole(name, set.at(name), after.at(name))) return false;
    }
    return true;
  };
  const bool allOld = same(old), allNew = same(fresh);
  EXPECT_TRUE(allOld || allNew) << "a mixed set after the next start\n" << told;
  const bool putBack = told.find(
                           "cut short by a killed run is put back as it was before that "
                           "run") != std::string::npos;
  const bool standsWhole = told.find(
                               "written by a run killed as it ended stands whole; the old "
                               "versions it kept are removed") != std::string::npos;
  if (!journalLeft) {
    EXPECT_EQ(told.find("a set of outputs"), std::string::npos) << told;
    return;
  }
  // The set's names, as the journal holds them, in the message.
  std::string names;
  for (const std::string& name : outputs) names += (names.empty() ? "" : ", ") + name;
  EXPECT_NE(told.find("a set of outputs (" + names + ")"), std::string::npos) << told;
  EXPECT_TRUE(putBack != standsWhole) << told;
  if (putBack) {
    EXPECT_TRUE(allOld) << told;
  }
  if (standsWhole) {
    EXPECT_TRUE(allNew) << told;
  }
}

// Targets standing for standard output get the table and the data together in got.txt. A FIFO with
// a reader and a process substitution get the data alone, with the table in table.txt. A FIFO
// without a reader must give status 5, and standard error or the file behind standard output must
// give 2, each with its message.
std::vector<StreamCase> standardStreamCases(const std::string& option,
                                            const std::string& fifoName) {
  return {
      {"StdoutNamedToAFile", "tool /dev/stdout > got.txt; echo $? > status.txt", 0, "got.txt", true,
       "", ""},
      {"DashToAFile", "tool - > got.txt; echo $? > status.txt", 0, "got.txt", true, "", ""},
      {"FdOneToAFile", "tool /dev/fd/1 > got.txt; echo $? > status.txt", 0, "got.txt", true, "",
       ""},
      {"StdoutIntoAPipe", "tool /dev/stdout | cat > got.txt; echo ${PIPESTATUS[0]} > status.txt", 0,
       "got.txt", true, "", ""},
      {"DashIntoAPipe", "tool - | cat > got.txt; echo ${PIPESTATUS[0]} > status.txt", 0, "got.txt",
       true, "", ""},
      {"AFifoWithOneReader",
       "tool " + fifoName + " > table.txt; echo $? > status.txt; wait $reader", 0, "got.txt", false,
       "", fifoName},
      {"ProcessSubstitution", "tool >(cat > got.txt) > table.txt; echo $? > status.txt; wait $!", 0,
       "got.txt", false, "", ""},
      {"AFifoWithoutReader",
       "mkfifo " + fifoName + "; tool " + fifoName + " > table.txt; echo $? > status.txt", 5, "",
       false,
       "cannot write " + fifoName +
           ": it is a FIFO that no program is reading; nothing was sent "
           "to it",
       ""},
      {"StandardErrorIsRefused", "tool /dev/stderr > table.txt; echo $? > status.txt", 2, "", false,
       option + ": cannot write /dev/stderr: standard error is kept for the program's messages",
       ""},
      {"TheFileBehindStandardOutputIsRefused", "tool got.txt > got.txt; echo $? > status.txt", 2,
       "", false, option + " got.txt is the file standard output goes to", ""},
  };
}

namespace {

// A FIFO's reader, waited for until it is blocked opening it: then the program finds it there.
std::string readerOf(const std::string& fifo) {
  // Waits until cat is blocked in wait_for_partner, where the kernel holds a FIFO open until its
  // other end opens, as /proc/pid/wchan shows. Only then does the tool run, so it finds a reader.
  return "mkfifo " + fifo + "; cat " + fifo +
         " > got.txt & reader=$!; "
         "until grep -qx wait_for_partner /proc/$reader/wchan 2>/dev/null; do sleep 0.01; done; ";
}

}  // namespace

// A plain run writing tool.plainName gives the reference. The case script then runs under bash,
// after a FIFO reader when it names one. The case's status is what the script wrote to status.txt,
// since runProgram only reports how bash ended.
void runStreamCase(const std::string& dir, const StreamTool& tool, const StreamCase& c) {
  // What a plain run prints and writes, to compare with (a refusal is compared with nothing).
  const bool compared = c.status == 0 || c.message.empty();
  // A refusal (nonzero status with a message) skips the plain run, and the zero CommandRun passes
  // the next assertion.
  const CommandRun plain = !compared ? CommandRun{0, "", ""}
                                     : runProgram("/usr/bin/timeout", dir,
                                                  {"-s", "KILL", "120", "bash", "-c",
                                                   tool.definition + "\ntool " + tool.plainName});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string sent = compared ? readFile(dir + "/" + tool.plainName) : "";
  fs::remove(dir + "/" + tool.plainName);
  ASSERT_TRUE(!compared || !sent.empty());

  const std::string script =
      tool.definition + "\n" + (c.fifo.empty() ? "" : readerOf(c.fifo)) + c.script;
  const CommandRun run =
      runProgram("/usr/bin/timeout", dir, {"-s", "KILL", "120", "bash", "-c", script});
  ASSERT_EQ(run.status, 0) << "the case did not end within its limit\n" << run.err;
  EXPECT_EQ(readFile(dir + "/status.txt"), std::to_string(c.status) + "\n") << run.err;
  if (!c.got.empty()) {
    const std::string got = readFile(dir + "/" + c.got);
    // The target is standard output itself, so got.txt holds the plain run's printed table
    // followed by the written bytes.
    if (c.tableFirst) {
      EXPECT_EQ(tool.stable(got), tool.stable(plain.out + sent));
    } else {
      EXPECT_EQ(got, sent);
      EXPECT_EQ(tool.stable(readFile(dir + "/table.txt")), tool.stable(plain.out));
    }
  }
  if (!c.message.empty())
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  else
    EXPECT_EQ(tool.stable(run.err), tool.stable(plain.err));
  // Nothing hidden left beside the outputs.
  EXPECT_EQ(hiddenFilesIn(dir), std::vector<std::string>{});
}

// For three outputs, last is 4, so renames 4 to 6 fail.
void expectKeptFileSurvives(const std::string& dir,
                            const std::function<CommandRun(const std::string&)>& run,
                            const std::vector<std::string>& outputs) {
  ASSERT_GE(outputs.size(), 2u);
  const CommandRun first = run(kHardLimit);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string earlier = outputs.front(), failing = outputs.back();
  const std::string fresh = readFile(dir + "/" + earlier);
  for (const std::string& name : outputs) writeFile(dir + "/" + name, "old " + name + "\n");
  // The renames: the set's journal put in place, each output put in place, the last failing;
  // then the first put back (fails) and moved to its kept name (fails), the others put back.
  const int last = static_cast<int>(outputs.size()) + 1;
  const CommandRun faulted = run(failingCalls("rename", last, last + 2));
  EXPECT_EQ(faulted.status, 5) << faulted.err;
  std::string kept;
  // Keeps the last hidden name listed; the final check expects exactly one.
  for (const std::string& name : hiddenFilesIn(dir)) kept = name;
  ASSERT_FALSE(kept.empty()) << "the fault did not land\n" << faulted.err;
  EXPECT_TRUE(kept.ends_with(".kept")) << kept;
  EXPECT_EQ(readFile(dir + "/" + kept), "old " + earlier + "\n");
  EXPECT_NE(faulted.err.find("cannot write " + failing + ": Input/output error"), std::string::npos)
      << faulted.err;
  EXPECT_NE(faulted.err.find("the old " + earlier + " is kept in ./" + kept +
                             "; the new one is in " + earlier),
            std::string::npos)
      << faulted.err;
  EXPECT_EQ(readFile(dir + "/" + failing), "old " + failing + "\n");
  for (std::size_t i = 1; i + 1 < outputs.size(); ++i)
    EXPECT_EQ(readFile(dir + "/" + outputs[i]), "old " + outputs[i] + "\n") << "not put back";
  // Next runs, a failing one among them, sweep the directory's leftovers: the kept file stays.
  ASSERT_EQ(run(kHardLimit).status, 0);
  EXPECT_EQ(run(failingCalls("rename", 2, 2)).status, 5);
  ASSERT_EQ(run(kHardLimit).status, 0);
  EXPECT_EQ(readFile(dir + "/" + kept), "old " + earlier + "\n");
  // The later runs rewrote the first output with new bytes and left the kept copy untouched.
  EXPECT_EQ(readFile(dir + "/" + earlier), fresh);
  EXPECT_EQ(hiddenFilesIn(dir), std::vector<std::string>{kept});
}

// Fills why with the first unmet need, and an empty why means a mount can be tried. why must be
// passed in empty.
bool canMountExfat(std::string& why) {
  if (::geteuid() != 0)
    why = "mounting needs root";
  else if (::access("/dev/fuse", R_OK | W_OK) != 0)
    why = "/dev/fuse is not available";
  else if (std::system("command -v mkfs.exfat mount.exfat-fuse unshare >/dev/null 2>&1") != 0)
    why = "exfat-fuse, exfatprogs or unshare is not installed";
  return why.empty();
}

// run.sh formats a 16 MiB image, FUSE-mounts it on dir/m, copies the inputs in, and runs body
// inside m. Exit 77 means the filesystem could not be made or mounted, and 70 means a setup step
// failed. The trap unmounts on any exit.
int runOnExfat(const std::string& dir, const std::vector<std::string>& inputs,
               const std::string& body) {
  std::string script = "set -u\ncd " + shellQuoted(dir) +
                       " || exit 70\n"
                       "truncate -s 16M img && mkfs.exfat img >/dev/null 2>&1 || exit 77\n"
                       "mkdir m && mount -o loop -t exfat-fuse img m 2>/dev/null || exit 77\n"
                       "trap 'cd / && umount " +
                       shellQuoted(dir + "/m") + "' EXIT\n";
  for (const std::string& input : inputs) script += "cp " + shellQuoted(input) + " m/ || exit 70\n";
  script += "cd m || exit 70\n" + body;
  writeFile(dir + "/run.sh", script);
  // A process namespace of its own: the FUSE daemon ends with the script, whatever ends it.
  const int raw = std::system(
      ("unshare -m -p -f --mount-proc --kill-child bash " + shellQuoted(dir + "/run.sh")).c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace arven::test
