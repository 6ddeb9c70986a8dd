#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "console/channels_file.hpp"
#include "files_fixture.hpp"
#include "flow/design_menus.hpp"
#include "support/child_run.hpp"

namespace fs = std::filesystem;
using namespace arven::test;

namespace {

constexpr const char* kLongConfirm =
    "F1,FH,TAU,SIGMA,BL,N,D(1),L(1),DIA,DIAF,DIAR, and ZCHAR saved to:   ";
constexpr const char* kShortConfirm = "F1,FH,TAU,SIGMA,BL,N,D(1),L(1), and DIA saved to:   ";
constexpr const char* kShortLine = " 14 30 0.9 0.15 600 12 96 320 1.5\r\n";

class SaveMenu : public ::testing::Test {
 protected:
  void SetUp() override { session.design = exampleDesign(); }
  // The save menu with a key, a typed name and the Enter of the closing pause.
  bool save(const std::string& key, const std::string& name) {
    tc.key(key).line(name).line("");
    return runFlow([&] { arven::saveMenu(session); });
  }
  InTempDir tmp{"save"};
  TestConsole tc;
  arven::Session session{tc.con};
};

TEST_F(SaveMenu, RefusesAnUncalculatedDesign) {
  session.design.HAVE_DESIGN = false;
  tc.line("").key("d");
  EXPECT_TRUE(runFlow([&] { arven::saveMenu(session); }));
  EXPECT_EQ(tc.row(1), " You must calculate the design before you save it.");
  EXPECT_EQ(tc.row(2), "");
  EXPECT_EQ(tc.row(3), "PRESS ENTER TO CONTINUE:");
  EXPECT_EQ(tc.keys.remaining(), 1u) << "the menu's keys are not read";
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(SaveMenu, ShowsItsMenuAndIgnoresOtherKeys) {
  for (const std::string& k : std::vector<std::string>{"x", "1", "3", "\r", arven::keys::kUp,
                                                       arven::keys::kClose, "q", "e"})
    tc.key(k);
  EXPECT_FALSE(runFlow([&] { arven::saveMenu(session); })) << "still waiting for a menu key";
  const char* rows[] = {"",
                        "                            ARVEN 3.34 SAVE  MENU",
                        "",
                        "",
                        "                      Save as ZORUVIDO (.LPD) file = D",
                        "",
                        "                      Save as AO file              = A",
                        "",
                        "                      Save as NEC/GNEC/4NEC2 file  = N",
                        "",
                        "                      Return to Main Menu          = M",
                        ""};
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(tc.row(r), rows[r - 1]) << "row " << r;
  tc.key("m");
  EXPECT_TRUE(runFlow([&] { arven::saveMenu(session); }));
  EXPECT_TRUE(fs::is_empty("."));
  EXPECT_FALSE(session.longFormFiles);
}

TEST_F(SaveMenu, KeyDWritesTheLongFormAndConfirms) {
  ASSERT_TRUE(save("D", "BEAM"));
  EXPECT_TRUE(session.longFormFiles);
  EXPECT_EQ(readFile("BEAM.LPD"), kLongLine);
  EXPECT_EQ(tc.row(1), "Saving Design Parameters as ARVEN file.");
  EXPECT_EQ(tc.row(2), "");
  EXPECT_EQ(tc.row(3), "ENTER ARVEN FILE NAME (with no extension):   BEAM");
  EXPECT_EQ(tc.row(4), "");
  EXPECT_EQ(tc.row(5), std::string(kLongConfirm) + "BEAM.LPD");
  EXPECT_EQ(tc.row(6), "");
  EXPECT_EQ(tc.row(7), "PRESS ENTER TO CONTINUE:");
  EXPECT_EQ(tc.keys.remaining(), 0u);
  EXPECT_EQ(fs::directory_iterator(".")->path().filename(), "BEAM.LPD") << "nothing else left";
}

// L writes the short form until D has been pressed in either menu; from then on the long form.
TEST_F(SaveMenu, KeyLFollowsTheFormOfTheRun) {
  ASSERT_TRUE(save("l", "OLD"));
  EXPECT_EQ(readFile("OLD.LPA"), kShortLine);
  EXPECT_EQ(tc.row(5), std::string(kShortConfirm) + "OLD.LPA");
  EXPECT_FALSE(session.longFormFiles);
  ASSERT_TRUE(save("d", "NEW"));
  ASSERT_TRUE(save("L", "AFTER"));
  EXPECT_EQ(readFile("AFTER.LPD"), kLongLine);
  EXPECT_EQ(tc.row(5), std::string(kLongConfirm) + "AFTER.LPD");
  EXPECT_FALSE(fs::exists("AFTER.LPA"));
}

TEST_F(SaveMenu, KeyDOfTheRecallMenuAlsoChoosesTheLongForm) {
  tc.key("d").line("NOTHING").line("");
  ASSERT_TRUE(runFlow([&] { arven::recallMenu(session); }));
  EXPECT_TRUE(session.longFormFiles);
  ASSERT_TRUE(save("l", "BEAM"));
  EXPECT_EQ(readFile("BEAM.LPD"), kLongLine);
}

TEST_F(SaveMenu, SavingTwiceReplaces) {
  ASSERT_TRUE(save("d", "BEAM"));
  session.design.F1 = 7;
  session.design.ZCHAR = 250;
  ASSERT_TRUE(save("d", "BEAM"));
  EXPECT_EQ(readFile("BEAM.LPD"), " 7 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 250\r\n");
}

// A file that cannot be written whole: the old one stays, and the user is told why in place of
// the confirmation.
TEST_F(SaveMenu, WriteFailuresAreToldAndKeepTheOldFile) {
  struct Case {
    const char* name;
    const char* setUp;  // what stands in the way
    const char* message;
  } cases[] = {
      {"BEAM", "BEAM.LPD/", "File BEAM.LPD was not written: Is a directory"},
      {"nodir/BEAM", "", "File nodir/BEAM.LPD was not written: No such file or directory"},
  };
  arven::test::writeFile("KEEP.LPD", "old contents\r\n");
  for (const auto& c : cases) {
    if (*c.setUp) fs::create_directory(c.setUp);
    TestConsole t;
    arven::Session s{t.con};
    s.design = exampleDesign();
    t.key("d").line(c.name).line("");
    EXPECT_TRUE(runFlow([&] { arven::saveMenu(s); })) << c.name;
    EXPECT_EQ(t.row(4), "");
    EXPECT_EQ(t.row(5), c.message);
    EXPECT_EQ(t.row(6), "");
    EXPECT_EQ(t.row(7), "PRESS ENTER TO CONTINUE:");
  }
  EXPECT_EQ(readFile("KEEP.LPD"), "old contents\r\n");
  EXPECT_TRUE(fs::is_directory("BEAM.LPD"));
  EXPECT_TRUE(fs::is_empty("BEAM.LPD"));
}

// The disk fills up while the file is written (a file-size limit in a child process: running
// as root, permissions would stop nothing).
TEST_F(SaveMenu, DiskFullIsToldAndKeepsTheOldFile) {
  arven::test::writeFile("BEAM.LPD", "old contents\r\n");
  const std::string seen = inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{20, 20};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool ended = save("D", "BEAM");
    return (ended ? "" : "not ended ") + tc.row(5) + "|" + tc.row(7);
  });
  EXPECT_EQ(seen, "File BEAM.LPD was not written: File too large|PRESS ENTER TO CONTINUE:");
  EXPECT_EQ(readFile("BEAM.LPD"), "old contents\r\n");
  EXPECT_FALSE(fs::exists(".BEAM.LPD.tmp"));
}

// A, 4, $, W and N hand over to the exports (whose own screens come next); nothing is written
// by the menu itself.
TEST_F(SaveMenu, ExportKeysLeaveTheMenu) {
  for (const char* k : {"a", "A", "4", "$", "w", "W", "n", "N"}) {
    TestConsole t;
    arven::Session s{t.con};
    s.design = exampleDesign();
    t.key("x").key(k);
    const bool ended = runFlow([&] { arven::saveMenu(s); });
    EXPECT_EQ(t.keys.consumed(), 2u) << k;
    // Either the export ran to its end, or it waits on a screen of its own.
    if (!ended) {
      EXPECT_NE(t.row(2), "                            ARVEN 3.34 SAVE  MENU") << k;
    }
    EXPECT_FALSE(s.longFormFiles);
  }
}

TEST(MainMenuKeyS, OpensTheSaveMenu) {
  InTempDir tmp("mainsave");
  ProgramRun p;
  p.run("key n\nkey n\nkey s\n");
  EXPECT_EQ(p.row(1), " You must calculate the design before you save it.");
}

}  // namespace

namespace {

constexpr uid_t kNobody = 65534;

// Root may write any file whatever its mode, so the user here is an ordinary one: the child
// process gives up root for uid and gid 65534 before it saves.
bool becomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
         ::geteuid() == kNobody;
}

struct FileState {
  std::string bytes;
  ino_t inode = 0;
  nlink_t links = 0;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
};

FileState stateOf(const std::string& name) {
  struct stat st {};
  ::stat(name.c_str(), &st);
  return {readFile(name), st.st_ino, st.st_nlink, st.st_uid, st.st_gid, st.st_mode & 07777};
}

// A file the user may not write is not replaced, though the directory would let a rename through;
// one the user may write is overwritten in place, so its hard links, owner, group and mode stay.
TEST_F(SaveMenu, AnOrdinaryUserCannotReplaceAProtectedFileAndKeepsLinksAndOwners) {
  ARVEN_OTHER_USER_AREA(area);
  InTempDir reachable("save-other-user", area);
  testFont();  // loaded before the fork, as the parent's
  ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(".", 0755), 0);
  const auto plant = [](const char* name, uid_t owner, mode_t mode) {
    writeFile(name, "old contents\r\n");
    ASSERT_EQ(::chown(name, owner, owner), 0);
    ASSERT_EQ(::chmod(name, mode), 0);
  };
  plant("prot.LPD", kNobody, 0444);
  plant("keep.NEC", kNobody, 0444);
  plant("linked.LPD", kNobody, 0640);
  ASSERT_EQ(::link("linked.LPD", "other-name"), 0);
  plant("root.LPD", 0, 0666);
  const FileState linkedBefore = stateOf("linked.LPD");

  struct Case {
    const char* keys;  // menu key and typed name
    const char* name;
    const char* told;  // row 5 of the save screen, or the first row of the export's
  } cases[] = {
      {"d prot", "prot.LPD", "File prot.LPD was not written: Permission denied"},
      {"n keep", "keep.NEC", "File keep.NEC was not written: Permission denied"},
      {"d linked", "linked.LPD",
       "F1,FH,TAU,SIGMA,BL,N,D(1),L(1),DIA,DIAF,DIAR, and ZCHAR saved to:   linked.LPD"},
      {"d root", "root.LPD",
       "F1,FH,TAU,SIGMA,BL,N,D(1),L(1),DIA,DIAF,DIAR, and ZCHAR saved to:   root.LPD"},
  };
  for (const auto& c : cases) {
    const std::string seen = inChild([&] {
      if (!becomeNobody()) return std::string("could not become uid 65534");
      TestConsole t;
      arven::Session s{t.con};
      s.design = exampleDesign();
      const std::string keys = c.keys;
      t.key(keys.substr(0, 1)).line(keys.substr(2)).line("");
      runFlow([&] { arven::saveMenu(s); });
      std::string screen;
      for (int r = 1; r <= 30; ++r) screen += t.row(r) + "\n";
      return screen;
    });
    EXPECT_NE(seen.find("\n" + std::string(c.told) + "\n"), std::string::npos) << c.name << ":\n"
                                                                               << seen;
  }
  for (const char* name : {"prot.LPD", "keep.NEC"}) {
    const FileState after = stateOf(name);
    EXPECT_EQ(after.bytes, "old contents\r\n") << name;
    EXPECT_EQ(after.mode, 0444u) << name;
  }
  const FileState linked = stateOf("linked.LPD");
  EXPECT_EQ(linked.bytes, kLongLine);
  EXPECT_EQ(readFile("other-name"), kLongLine) << "the other name of the file sees the new content";
  EXPECT_EQ(linked.inode, linkedBefore.inode);
  EXPECT_EQ(linked.links, 2u);
  EXPECT_EQ(linked.mode, 0640u);
  const FileState rootOwned = stateOf("root.LPD");
  EXPECT_EQ(rootOwned.bytes, kLongLine);
  EXPECT_EQ(rootOwned.owner, 0u);
  EXPECT_EQ(rootOwned.group, 0u);
  EXPECT_EQ(rootOwned.mode, 0666u);
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
}

// Enter alone, or blanks, at a file-name question would write a hidden ".LPD" (".NEC", ...) that
// no listing shows: nothing is written, the user is told, and the flow ends with its pause.
TEST_F(SaveMenu, AnEmptyFileNameWritesNothing) {
  for (const char* key : {"d", "l", "n", "w", "a", "4"}) {
    for (const char* name : {"", "   "}) {
      TestConsole t;
      arven::Session s{t.con};
      s.design = exampleDesign();
      t.key(key).line(name).line("");
      EXPECT_TRUE(runFlow([&] { arven::saveMenu(s); })) << key << " '" << name << "'";
      const std::string screen = t.screen();
      EXPECT_NE(screen.find("\nNo file name given; nothing was written.\n"), std::string::npos)
          << key << " '" << name << "'\n"
          << screen;
      EXPECT_NE(screen.find("PRESS ENTER TO CONTINUE:"), std::string::npos) << key;
      EXPECT_EQ(t.keys.remaining(), 0u) << key;
      EXPECT_TRUE(fs::is_empty(".")) << key << " '" << name << "'";
    }
  }
}

}  // namespace
