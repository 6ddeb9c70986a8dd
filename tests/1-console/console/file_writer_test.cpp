// The file writer against what stands under a name: plain files, hard links, links that point
// nowhere, long names, leftovers of other users and of crashes, a directory the user may not
// write, two writers at once, a writer killed part way, and several files written all or none.
#include "console/file_writer.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>

#include "console/channels_file.hpp"
#include "saved_decks.hpp"
#include "support/child_run.hpp"
#include "support/harness.hpp"

namespace fs = std::filesystem;
using arven::OutputFile;
using arven::test::deck;
using arven::test::inChild;
using arven::test::InTempDir;
using arven::test::readFile;
using arven::test::save;
using arven::test::writeFile;

namespace {

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

ino_t inodeOf(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

// An ordinary user for what root would pass: the child takes its rights.
constexpr uid_t kUser = 65534;
constexpr uid_t kOtherUser = 65533;

void becomeUser() {
  if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(2);
}

// A POSIX access ACL in its extended-attribute form: owner rw, user 4321 r, group r, mask r.
std::string aclValue() {
  std::string v;
  const auto put16 = [&](std::uint16_t x) { v.append(reinterpret_cast<const char*>(&x), 2); };
  const auto put32 = [&](std::uint32_t x) { v.append(reinterpret_cast<const char*>(&x), 4); };
  put32(2);
  for (const auto& [tag, perm, id] :
       {std::tuple{1, 6, 0xFFFFFFFFu}, std::tuple{2, 4, 4321u}, std::tuple{4, 4, 0xFFFFFFFFu},
        std::tuple{0x10, 4, 0xFFFFFFFFu}, std::tuple{0x20, 0, 0xFFFFFFFFu}}) {
    put16(static_cast<std::uint16_t>(tag));
    put16(static_cast<std::uint16_t>(perm));
    put32(id);
  }
  return v;
}

std::string xattr(const std::string& name, const char* attr) {
  char buf[256];
  const ssize_t n = ::getxattr(name.c_str(), attr, buf, sizeof buf);
  return n < 0 ? "none" : std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace

// A plain file is replaced in one step: a reader that opened the old file reads it whole to
// the end, and the new file has the old one's owner, group, mode, ACL and extended attributes.
TEST(FileWriter, PlainFileIsReplacedInOneStepWithItsAttributes) {
  InTempDir tmp("writer-plain");
  const std::string old = deck('o', 5000);
  writeFile("A.NEC", old);
  ASSERT_EQ(::chown("A.NEC", 1234, 5678), 0);
  ASSERT_EQ(::chmod("A.NEC", 0640), 0);
  const std::string acl = aclValue();
  ASSERT_EQ(::setxattr("A.NEC", "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
  ASSERT_EQ(::setxattr("A.NEC", "user.note", "kept", 4, 0), 0);
  struct stat before {};
  ASSERT_EQ(::stat("A.NEC", &before), 0);
  std::FILE* reader = std::fopen("A.NEC", "rb");
  ASSERT_NE(reader, nullptr);

  EXPECT_EQ(save("A.NEC", "new\r\n"), "");
  EXPECT_EQ(readFile("A.NEC"), "new\r\n");
  std::string seen(old.size() + 10, '\0');
  seen.resize(std::fread(seen.data(), 1, seen.size(), reader));
  std::fclose(reader);
  EXPECT_EQ(seen, old) << "the old file was overwritten, not replaced";
  struct stat after {};
  ASSERT_EQ(::stat("A.NEC", &after), 0);
  EXPECT_EQ(after.st_uid, 1234u);
  EXPECT_EQ(after.st_gid, 5678u);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(xattr("A.NEC", "system.posix_acl_access"), acl);
  EXPECT_EQ(xattr("A.NEC", "user.note"), "kept");
  EXPECT_EQ(namesIn("."), std::set<std::string>{"A.NEC"});
}

// Several names of one file keep sharing it: written in place, its old content kept in a backup
// that is gone again once the file is complete.
TEST(FileWriter, HardLinkedFileIsWrittenInPlace) {
  InTempDir tmp("writer-links");
  writeFile("B.NEC", deck('o', 3000));
  fs::create_hard_link("B.NEC", "other.NEC");
  const ino_t inode = inodeOf("B.NEC");
  for (const std::size_t size : {9000u, 10u}) {  // longer, then shorter than before
    EXPECT_EQ(save("B.NEC", deck('n', size)), "");
    EXPECT_EQ(readFile("other.NEC"), deck('n', size));
    EXPECT_EQ(inodeOf("B.NEC"), inode);
  }
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"B.NEC", "other.NEC"}));
}

// Links are followed to the file they finally name; one that names a missing file gets it made,
// and every link stays a link.
TEST(FileWriter, LinksAreFollowedDanglingOnesIncluded) {
  InTempDir tmp("writer-symlinks");
  fs::create_directory("real");
  fs::create_symlink("real/keep.NEC", "keep.NEC");
  fs::create_symlink("keep.NEC", "chain.NEC");
  EXPECT_EQ(save("chain.NEC", "first\r\n"), "");
  EXPECT_TRUE(fs::is_symlink("keep.NEC"));
  EXPECT_TRUE(fs::is_symlink("chain.NEC"));
  EXPECT_EQ(readFile("real/keep.NEC"), "first\r\n");
  EXPECT_EQ(save("keep.NEC", "second\r\n"), "");
  EXPECT_TRUE(fs::is_symlink("keep.NEC"));
  EXPECT_EQ(readFile("real/keep.NEC"), "second\r\n");
  EXPECT_EQ(namesIn("real"), std::set<std::string>{"keep.NEC"});
  fs::create_symlink("loop.NEC", "loop.NEC");
  EXPECT_EQ(save("loop.NEC", "x"), "Too many levels of symbolic links");
}

// Names up to the file system's limit are written, new and over an old file alike.
TEST(FileWriter, LongestLegalNamesAreWritten) {
  InTempDir tmp("writer-long");
  for (std::size_t length = 245; length <= 255; ++length) {
    const std::string name = std::string(length - 4, 'L') + ".NEC";
    EXPECT_EQ(save(name, "one"), "") << length;
    EXPECT_EQ(save(name, "two"), "") << length;
    EXPECT_EQ(readFile(name), "two") << length;
    fs::remove(name);
  }
  EXPECT_EQ(save(std::string(252, 'L') + ".NEC", "x"), "File name too long");
  EXPECT_TRUE(namesIn(".").empty());
}

// Temporary files left by a crash or by another user, under any name this program ever used,
// stand in nobody's way.
TEST(FileWriter, StaleTemporariesNeverBlockASave) {
  ARVEN_OTHER_USER_AREA(area);
  InTempDir tmp("writer-stale", area);
  ASSERT_EQ(::chown(tmp.path().c_str(), kUser, kUser), 0);
  writeFile("KEEP.LPD", "old\r\n");
  ASSERT_EQ(::chown("KEEP.LPD", kUser, kUser), 0);
  writeFile(".KEEP.LPD.tmp", "a crash's leftover");
  ASSERT_EQ(::chown(".KEEP.LPD.tmp", kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chmod(".KEEP.LPD.tmp", 0600), 0);
  fs::create_directory(".NEW.LPD.tmp");
  const std::string said = inChild([] {
    becomeUser();
    return save("KEEP.LPD", "new\r\n") + "|" + save("NEW.LPD", "made\r\n");
  });
  EXPECT_EQ(said, "|");
  EXPECT_EQ(readFile("KEEP.LPD"), "new\r\n");
  EXPECT_EQ(readFile("NEW.LPD"), "made\r\n");
}

// A file the user may write in a directory the user may not: written as the shell would, its
// old content backed up in the user's state directory meanwhile. With no place for the backup
// at all, nothing is touched and the reason is told.
TEST(FileWriter, WritableFileInReadOnlyDirectory) {
  ARVEN_OTHER_USER_AREA(area);
  InTempDir tmp("writer-rodir", area);
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
  fs::create_directory("locked");
  fs::create_directory("state");
  ASSERT_EQ(::chown("state", kUser, kUser), 0);
  writeFile("locked/mine.LPD", "old\r\n");
  ASSERT_EQ(::chown("locked/mine.LPD", kUser, kUser), 0);
  const ino_t inode = inodeOf("locked/mine.LPD");
  const std::string state = tmp / "state";
  const std::string home = tmp.path();  // root's: the user may not write it
  const std::string said = inChild([&] {
    becomeUser();
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::string first = save("locked/mine.LPD", "new\r\n");
    ::setenv("XDG_STATE_HOME", "/proc/nowhere", 1);
    ::unsetenv("HOME");
    const std::string nowhere = save("locked/mine.LPD", "newer\r\n");
    ::unsetenv("XDG_STATE_HOME");
    const std::string unset = save("locked/mine.LPD", "newer\r\n");
    ::setenv("HOME", home.c_str(), 1);
    return first + "|" + nowhere + "|" + unset + "|" + save("locked/mine.LPD", "newer\r\n");
  });
  EXPECT_EQ(said,
            "|no place for a backup copy: XDG_STATE_HOME: No such file or directory"
            "|no place for a backup copy: HOME is not set"
            "|no place for a backup copy: HOME is not writable");
  EXPECT_EQ(readFile("locked/mine.LPD"), "new\r\n");
  EXPECT_EQ(inodeOf("locked/mine.LPD"), inode);
  EXPECT_EQ(namesIn("locked"), std::set<std::string>{"mine.LPD"});
  EXPECT_EQ(namesIn("state/arven"), std::set<std::string>{}) << "the backup is gone again";
}

// A failure while the file is written in place puts the old content back whole.
TEST(FileWriter, FailureWritingInPlacePutsTheOldContentBack) {
  InTempDir tmp("writer-inplace-fail");
  writeFile("C.NEC", "old\r\n");
  fs::create_hard_link("C.NEC", "c-link.NEC");
  const std::string said = inChild([] {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit small{4000, 4000};
    ::setrlimit(RLIMIT_FSIZE, &small);
    return save("C.NEC", deck('n', 9000));
  });
  EXPECT_EQ(said, "File too large");
  EXPECT_EQ(readFile("C.NEC"), "old\r\n");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"C.NEC", "c-link.NEC"}));
}

// A save of a file written in place that was cut short (the program killed) leaves the old
// content in its backup. The next save says where it is instead of removing it; once the file
// holds the backup's bytes again, the backup goes and the save goes on.
TEST(FileWriter, BackupOfASaveCutShortIsToldNotRemoved) {
  InTempDir tmp("writer-leftover");
  writeFile("D.NEC", "new deck, cut sh");
  fs::create_hard_link("D.NEC", "d-link.NEC");
  struct stat st {};
  ASSERT_EQ(::stat("D.NEC", &st), 0);
  const std::string backup = arven::backupNameBeside("D.NEC", st);
  writeFile(backup, "the old deck, whole\r\n");
  EXPECT_EQ(
      save("D.NEC", "another\r\n"),
      "an earlier save of it did not end cleanly; its old version is kept whole in " + backup);
  EXPECT_EQ(readFile(backup), "the old deck, whole\r\n");
  EXPECT_EQ(readFile("D.NEC"), "new deck, cut sh");
  writeFile(backup, "new deck, cut sh");
  EXPECT_EQ(save("D.NEC", "another\r\n"), "");
  EXPECT_EQ(readFile("d-link.NEC"), "another\r\n");
  EXPECT_FALSE(fs::exists(backup));
}

// A killed save of D.NEC left its backup; D.NEC was deleted and E.NEC, made later, got its inode
// number. E.NEC's saves are not refused for D's backup, which is told once (on the first save in
// the directory) and kept, even when its bytes happen to be E's.
TEST(FileWriter, BackupOfAFileGoneIsToldOnceAndKeptNotTakenForAnother) {
  InTempDir tmp("writer-inode-reuse");
  writeFile("D.NEC", "d before\r\n");
  struct stat d {};
  ASSERT_EQ(::stat("D.NEC", &d), 0);
  const std::string dBackup = arven::backupNameBeside("D.NEC", d);
  fs::remove("D.NEC");
  writeFile("E.NEC", "e now\r\n");
  fs::create_hard_link("E.NEC", "e-link.NEC");  // written in place
  struct stat e {};
  ASSERT_EQ(::stat("E.NEC", &e), 0);
  // D's backup under the name it has when E got D's inode number: E's device and inode, D's
  // birth and name (the file system may have given E another number).
  const std::string eBackup = arven::backupNameBeside("E.NEC", e);
  const auto birth = [](const std::string& name) {
    const std::string tail = name.substr(0, name.rfind('-'));
    return tail.substr(tail.rfind('-'));
  };
  const std::string orphan = eBackup.substr(0, eBackup.rfind('-'))
                                 .substr(0, eBackup.substr(0, eBackup.rfind('-')).rfind('-')) +
                             birth(dBackup) + "-D.NEC";
  ASSERT_NE(orphan, eBackup);
  for (const char* bytes : {"d before\r\n", "e now\r\n"}) {  // the second: E's very bytes
    SCOPED_TRACE(bytes);
    writeFile(orphan, bytes);
    const std::string kept = "./.arven-kept-" + orphan.substr(std::string("./.arven-old-").size());
    std::vector<std::string> notices;
    ASSERT_TRUE(arven::writeWholeFile("E.NEC", "e saved\r\n", &notices));
    EXPECT_EQ(notices, std::vector<std::string>{
                           kept + " holds the old version of ./D.NEC from a save that did not end "
                                  "cleanly; that file is gone (or is another file now), so it is "
                                  "kept"});
    notices.clear();
    ASSERT_TRUE(arven::writeWholeFile("E.NEC", "e saved again\r\n", &notices));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(readFile("e-link.NEC"), "e saved again\r\n");
    EXPECT_EQ(readFile(kept), bytes);
    fs::remove(kept);
  }
}

// Several outputs: when one fails, none is replaced, and the message names the file, the
// reason and what stands under its name.
TEST(FileWriter, AllOrNothingReplacesNoneWhenOneFails) {
  InTempDir tmp("writer-all");
  writeFile("A.csv", "old a\n");
  writeFile("B.txt", "old b\n");
  fs::create_hard_link("B.txt", "b-link.txt");
  const std::string said = inChild([] {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit small{4000, 4000};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto result = arven::writeAllOrNothing(
        {{"A.csv", "new a\n"}, {"C.new", "new c\n"}, {"B.txt", deck('n', 9000)}});
    return result ? std::string("written") : result.error().message;
  });
  EXPECT_EQ(said,
            "cannot write B.txt: File too large; the old B.txt is unchanged; no other output "
            "was replaced");
  EXPECT_EQ(readFile("A.csv"), "old a\n");
  EXPECT_EQ(readFile("B.txt"), "old b\n");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"A.csv", "B.txt", "b-link.txt"}));
  ASSERT_TRUE(arven::writeAllOrNothing({{"A.csv", "new a\n"}, {"C.new", "new c\n"}}));
  EXPECT_EQ(readFile("A.csv"), "new a\n");
  EXPECT_EQ(readFile("C.new"), "new c\n");
  const auto missing = arven::writeWholeFile("nodir/X.csv", "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message,
            "cannot write nodir/X.csv: No such file or directory; nothing was written under that "
            "name");
}

// Outputs that are one file (a hard link, a symbolic link, a path through "..") are refused
// before anything is touched: one would be lost, and a file written in place would wait on its
// own lock.
TEST(FileWriter, AllOrNothingRefusesTwoNamesOfOneFile) {
  InTempDir tmp("writer-one-file");
  writeFile("A.pdf", "old\n");
  fs::create_hard_link("A.pdf", "A.csv");
  fs::create_symlink("A.pdf", "soft.csv");
  fs::create_directory("sub");
  const struct {
    std::vector<std::string> names;
    const char* says;
  } cases[] = {
      {{"A.pdf", "A.csv"}, "A.pdf and A.csv name the same file"},
      {{"new.svg", "A.pdf", "soft.csv"}, "A.pdf and soft.csv name the same file"},
      {{"new.svg", "sub/../new.svg"}, "new.svg and sub/../new.svg name the same file"},
  };
  for (const auto& c : cases) {
    std::vector<arven::FileText> files;
    for (const auto& name : c.names) files.push_back({name, "new\n"});
    const auto result = arven::writeAllOrNothing(files);
    ASSERT_FALSE(result) << c.says;
    EXPECT_EQ(result.error().message, c.says);
    std::vector<arven::OutputName> outputs;
    for (const auto& name : c.names) outputs.push_back({name, ""});
    const auto checked = arven::checkOutputPaths(outputs, {});
    ASSERT_FALSE(checked) << c.says;
    EXPECT_EQ(checked.error().message, c.says);
  }
  EXPECT_EQ(readFile("A.pdf"), "old\n");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"A.pdf", "A.csv", "soft.csv", "sub"}));
}

// One directory seen through a bind mount as well (in a mount namespace of the test's own): the
// same new file under either path is one output.
TEST(FileWriter, OneFileThroughABindMountIsOneOutput) {
  if (::geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  InTempDir tmp("writer-bind");
  fs::create_directory("real");
  fs::create_directory("seen");
  const std::string said = inChild([] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("real", "seen", nullptr, MS_BIND, nullptr) != 0)
      return std::string("no mount namespace");
    const auto checked =
        arven::checkOutputPaths({{"real/x.csv", "--csv"}, {"seen/x.csv", "--plot"}}, {});
    return checked ? std::string("accepted") : checked.error().message;
  });
  if (said == "no mount namespace") GTEST_SKIP() << said;
  EXPECT_EQ(said, "--csv real/x.csv and --plot seen/x.csv name the same file");
  EXPECT_TRUE(namesIn("real").empty());
}

namespace {

// Another process holding an exclusive lock on the file until the test ends, however it ends.
class LockHolder {
 public:
  explicit LockHolder(const char* path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path, O_RDONLY);
      ::flock(fd, LOCK_EX);
      const char byte = 1;
      (void)!::write(ready[1], &byte, 1);
      ::pause();
      ::_exit(0);
    }
    char byte = 0;
    holding_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LockHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

}  // namespace

// Hidden temporaries a killed run left are removed by the next save in their directory; one a
// live writer holds (locked) stays, and so does any other hidden file.
TEST(FileWriter, LeftoverTemporariesGoLiveOnesStay) {
  InTempDir tmp("writer-leftovers");
  writeFile(".arven-0123456789ab.tmp", "left by a kill");
  writeFile(".arven-live00000000.tmp", "not ours: another name");
  writeFile(".arven-abcdef012345.tmp", "held by a live writer");
  const LockHolder holder(".arven-abcdef012345.tmp");
  ASSERT_TRUE(holder.holding());
  EXPECT_EQ(save("NEW.NEC", "new\r\n"), "");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"NEW.NEC", ".arven-live00000000.tmp",
                                                 ".arven-abcdef012345.tmp"}));
}

// A file written in place waits for another writer's turn only so long, and not at all once a
// termination signal the program holds back is pending: the old file stays, and the reason says.
TEST(FileWriter, WaitForAnotherWritersTurnEndsOnAHeldSignal) {
  InTempDir tmp("writer-lock-wait");
  writeFile("L.NEC", "old\r\n");
  fs::create_hard_link("L.NEC", "l-link.NEC");
  const LockHolder holder("L.NEC");
  ASSERT_TRUE(holder.holding());
  const auto start = std::chrono::steady_clock::now();
  const std::string said = inChild([] {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &term, nullptr);
    ::raise(SIGTERM);
    return save("L.NEC", "new\r\n");
  });
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(said, "Interrupted system call");
  EXPECT_LT(waited, arven::kLockWaitLimit);
  EXPECT_EQ(readFile("L.NEC"), "old\r\n");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"L.NEC", "l-link.NEC"}));
}

namespace {

// Two processes save one name at once, many times: the file is always one of them whole, and
// each says it saved.
void race(const std::string& name) {
  const std::string a = deck('a', 300000), b = deck('b', 200000);
  for (int round = 0; round < 12; ++round) {
    pid_t kids[2];
    int i = 0;
    for (const std::string* text : {&a, &b}) {
      kids[i++] = ::fork();
      if (kids[i - 1] == 0) ::_exit(save(name, *text).empty() ? 0 : 1);
    }
    for (const pid_t kid : kids) {
      int status = 0;
      ::waitpid(kid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " round " << round;
    }
    const std::string now = readFile(name);
    ASSERT_TRUE(now == a || now == b)
        << name << " round " << round << ": mixed, " << now.size() << " bytes";
  }
}

}  // namespace

TEST(FileWriter, TwoProcessesSavingOneNameNeverMix) {
  InTempDir tmp("writer-race");
  race("NEW.NEC");
  race("NEW.NEC");  // now over a plain file
  writeFile("LINKED.NEC", "old");
  fs::create_hard_link("LINKED.NEC", "linked-too.NEC");
  race("LINKED.NEC");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"NEW.NEC", "LINKED.NEC", "linked-too.NEC"}));
}

namespace {

// A save in a child that the test stops at each system call it makes (ptrace): killed on
// entering its call number `killAt` (counted from 0), or run to its end when killAt < 0.
struct TracedSave {
  int calls = 0;        // the calls the save entered before it ended or was killed
  bool saved = false;   // ended by itself, saying it saved
  bool killed = false;  // killed at the call, inside the save
};
TracedSave tracedSave(const std::string& name, const std::string& bytes, int killAt) {
  TracedSave t;
  const pid_t kid = ::fork();
  if (kid < 0) return t;
  if (kid == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);  // the test takes over here, before the save's first call
    ::_exit(save(name, bytes).empty() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(kid, &status, 0) != kid || !WIFSTOPPED(status)) return t;
  ::ptrace(PTRACE_SETOPTIONS, kid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool entering = true;
  long pass = 0;  // a signal the child got on its own goes on to it
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, kid, nullptr, pass);
    pass = 0;
    if (::waitpid(kid, &status, 0) != kid) return t;
    if (WIFEXITED(status)) {
      t.saved = WEXITSTATUS(status) == 0;
      return t;
    }
    if (WIFSIGNALED(status)) return t;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass = WSTOPSIG(status);
      continue;
    }
    if (entering && t.calls == killAt) {
      ::kill(kid, SIGKILL);
      ::waitpid(kid, &status, 0);
      t.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      return t;
    }
    if (entering) ++t.calls;
    entering = !entering;
  }
}

}  // namespace

// A save killed at any step leaves the old file or the new one, whole: the kill comes on entering
// each system call of the save in turn (the steps that change the file system are all calls),
// until a save gets past its last call and ends by itself. When a file written in place was cut
// short, its backup holds the old one whole and the next save says so.
TEST(FileWriter, KilledAtAnyMomentLeavesOldOrNewWhole) {
  InTempDir tmp("writer-kill");
  const std::string old = deck('o', 150000), fresh = deck('n', 250000);
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "in place" : "replaced");
    int cutShort = 0, keptOld = 0, gotNew = 0, calls = 0;
    for (int call = 0;; ++call) {
      SCOPED_TRACE("killed at call " + std::to_string(call));
      ASSERT_LT(call, 1000) << "a save of a few hundred kilobytes in a thousand calls";
      // Each save starts alike: no temporary of an earlier kill to remove.
      for (const auto& name : namesIn("."))
        if (name.rfind(".arven-", 0) == 0) fs::remove(name);
      writeFile("K.NEC", old);
      if (linked && !fs::exists("k-link.NEC")) fs::create_hard_link("K.NEC", "k-link.NEC");
      const TracedSave traced = tracedSave("K.NEC", fresh, call);
      if (!traced.killed) {  // past its last call: the whole save
        ASSERT_TRUE(traced.saved);
        ASSERT_EQ(readFile("K.NEC"), fresh);
        calls = traced.calls;
        break;
      }
      const std::string now = readFile("K.NEC");
      struct stat st {};
      ASSERT_EQ(::stat("K.NEC", &st), 0);
      const std::string backup = arven::backupNameBeside("K.NEC", st);
      if (linked && fs::exists(backup)) {
        EXPECT_EQ(readFile(backup), old);
        if (now == old) {
          EXPECT_EQ(save("K.NEC", "x"), "") << "a backup of the very same bytes is just removed";
          EXPECT_FALSE(fs::exists(backup));
          continue;
        }
        ++cutShort;
        EXPECT_EQ(save("K.NEC", "x"),
                  "an earlier save of it did not end cleanly; its old version is kept whole in " +
                      backup);
        fs::remove(backup);
        continue;
      }
      ASSERT_TRUE(now == old || now == fresh) << now.size();
      ++(now == old ? keptOld : gotNew);
    }
    for (const auto& name : namesIn("."))
      if (name.rfind(".arven-", 0) == 0) fs::remove(name);  // a named temporary of a kill
    std::printf("%s: %d calls; old %d, new %d, cut short %d\n", linked ? "in place" : "replaced",
                calls, keptOld, gotNew, cutShort);
    EXPECT_GE(calls, 5) << "the save's steps were each a kill's moment";
    // A kill before the file is touched keeps the old one; one after the save's last step finds
    // the new one; written in place, some kill cuts the file short (its backup then holds it).
    EXPECT_GE(keptOld, 1);
    EXPECT_GE(gotNew, 1);
    if (linked) {
      EXPECT_GE(cutShort, 1);
    }
  }
}
