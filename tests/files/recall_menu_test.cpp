#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "files_fixture.hpp"
#include "flow/design_menus.hpp"

namespace fs = std::filesystem;
using namespace arven::test;

namespace {

class RecallMenu : public ::testing::Test {
 protected:
  // The recall menu with a form key, a typed name, the Enter of the pause, and N on the review
  // screen that follows a recall.
  bool recall(const std::string& key, const std::string& name) {
    tc.key(key).line(name).line("").key("n");
    return runFlow([&] { arven::recallMenu(session); });
  }
  // The rows from the first to the last that is not empty.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int r = 1; r <= 30; ++r) out.push_back(tc.row(r));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  InTempDir tmp{"recall"};
  TestConsole tc;
  arven::Session session{tc.con};
};

TEST_F(RecallMenu, ShowsItsMenuAndIgnoresOtherKeys) {
  for (const std::string& k : std::vector<std::string>{"a", "x", "9", "\r", arven::keys::kDown})
    tc.key(k);
  EXPECT_FALSE(runFlow([&] { arven::recallMenu(session); }));
  const std::vector<std::string> want = {
      "",
      "                        ARVEN 3.34 RECALL MENU",
      "",
      "",
      "                    Recall ARVEN (.LPA) file   = L",
      "",
      "                    Recall ARVEN (.LPD) file   = D",
      "",
      "                    Return to Main Menu         = M",
      "",
      "",
      "           WARNING: If no files exist, data will be input as zero"};
  EXPECT_EQ(rows(), want);
  tc.key("M");
  EXPECT_TRUE(runFlow([&] { arven::recallMenu(session); }));
  EXPECT_FALSE(session.longFormFiles);
  EXPECT_EQ(session.design, arven::Design{});
}

TEST_F(RecallMenu, SaveThenRecallGivesEveryFieldBack) {
  session.design = exampleDesign();
  tc.key("d").line("MY BEAM").line("");
  ASSERT_TRUE(runFlow([&] { arven::saveMenu(session); }));
  ASSERT_EQ(readFile("MY BEAM.LPD"), kLongLine);

  arven::Design before = exampleDesign();
  before.F1 = before.FH = before.TAU = before.SIGMA = before.BL = before.N = 0;
  before.D[1] = before.L[1] = before.DIA = before.DIAF = before.DIAR = before.ZCHAR = 0;
  before.TITLE = "old title";
  before.HAVE_PARAMS = before.HAVE_DESIGN = false;
  session.design = before;
  // Stopped at the pause, to see the recall's own screen before the review screen clears it.
  tc.key("D").line("MY BEAM");
  ASSERT_FALSE(runFlow([&] { arven::recallMenu(session); }));
  arven::Design want = exampleDesign();
  want.TITLE = "MY BEAM";
  want.HAVE_DESIGN = false;  // a recall leaves it as it was
  EXPECT_EQ(session.design, want);
  EXPECT_TRUE(session.longFormFiles);
  const std::vector<std::string> expected = {"MY BEAM.LPD",
                                             "No more LPD files found",
                                             "",
                                             "",
                                             "Enter filename (no extension) to recall:  MY BEAM",
                                             "MY BEAM.LPD",
                                             "Finished recalling parameters.",
                                             "",
                                             "PRESS 'ENTER' TO EDIT OR REVIEW PARAMETERS"};
  EXPECT_EQ(rows(), expected);

  // Enter at the pause leads to the review screen.
  session.design = before;
  ASSERT_TRUE(recall("d", "MY BEAM"));
  EXPECT_EQ(tc.row(1), " These are the current Design Parameters:");
  EXPECT_EQ(session.design.L[1], 320.0f);
}

TEST_F(RecallMenu, ShortFormTakesDiametersFromDiaAndKeepsZchar) {
  writeFile("OLD.LPA", kShortFormFile);
  session.design = exampleDesign();
  // Not calculated: the fields stay exactly as filed (a calculated one gets its table worked
  // out again, boom length included).
  session.design.HAVE_DESIGN = false;
  ASSERT_TRUE(recall("l", "OLD"));
  const arven::Design& d = session.design;
  EXPECT_FALSE(session.longFormFiles);
  expectShortFormFields(d);
  EXPECT_EQ(d.ZCHAR, 100.0f);
  EXPECT_EQ(d.TITLE, "OLD");
  EXPECT_TRUE(d.HAVE_PARAMS);
  EXPECT_FALSE(d.HAVE_DESIGN);
}

// Only plain files whose extension matches in any letter case; directories and hidden files
// named like designs are left out.
TEST_F(RecallMenu, ListsDesignFilesOfTheForm) {
  for (const char* name : {"ONE.LPD", "two.lpd", "Three.Lpd", "four.LPA", ".hidden.lpd", "x.txt"})
    writeFile(name, kLongLine);
  fs::create_directory("FOLDER.LPD");
  tc.key("d").line("NONE").line("");
  EXPECT_TRUE(runFlow([&] { arven::recallMenu(session); }));
  std::vector<std::string> listed = {tc.row(1), tc.row(2), tc.row(3)};
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"ONE.LPD", "Three.Lpd", "two.lpd"}));
  EXPECT_EQ(tc.row(4), "No more LPD files found");
}

// Names are typed in the window's character set (code page 437: u-umlaut is byte 0x81) and are
// UTF-8 on disk, as every other program writes them; the listing shows UTF-8 names in the
// window's characters, '?' for one it lacks, and a typed name finds its UTF-8 file.
TEST_F(RecallMenu, NamesBeyondAsciiAreUtf8OnDisk) {
  session.design = exampleDesign();
  tc.key("d").line("M\x81ller").line("");
  ASSERT_TRUE(runFlow([&] { arven::saveMenu(session); }));
  EXPECT_EQ(tc.row(5),
            "F1,FH,TAU,SIGMA,BL,N,D(1),L(1),DIA,DIAF,DIAR, and ZCHAR saved to:   "
            "M\x81ller.LPD");
  EXPECT_EQ(readFile("M\xC3\xBCller.LPD"), kLongLine);
  EXPECT_FALSE(fs::exists("M\x81ller.LPD"));
  writeFile(
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA.LPD",
      kLongLine);                                      // Lodz with its Polish letters
  writeFile("\xC3\x85ngstr\xC3\xB6m.lpd", kLongLine);  // made by another program

  session.design = arven::Design{};
  // Stopped at the pause, to see the listing before the review screen clears it.
  tc.key("d").line("\x8Fngstr\x94m");
  ASSERT_FALSE(runFlow([&] { arven::recallMenu(session); }));
  std::vector<std::string> listed = {tc.row(1), tc.row(2), tc.row(3)};
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"?\xA2"
                                              "d?.LPD",
                                              "M\x81ller.LPD", "\x8Fngstr\x94m.lpd"}));
  EXPECT_EQ(tc.row(4), "No more LPD files found");
  EXPECT_EQ(tc.row(8), "\x8Fngstr\x94m.LPD");
  EXPECT_EQ(tc.row(9), "Finished recalling parameters.");
  EXPECT_EQ(session.design.TITLE, "\x8Fngstr\x94m");

  // A file older versions saved under the window's own bytes is still found by its name.
  fs::rename("M\xC3\xBCller.LPD", "M\x81ller.LPD");
  session.design = arven::Design{};
  ASSERT_TRUE(recall("d", "M\x81ller"));
  EXPECT_EQ(session.design.L[1], 320.0f);
  EXPECT_EQ(session.design.L[1], 320.0f);
}

TEST_F(RecallMenu, EmptyListingShowsAnEmptyLine) {
  writeFile("ONE.LPD", kLongLine);
  session.longFormFiles = true;  // the short form is recalled whatever the save form is
  tc.key("L").line("NONE").line("");
  EXPECT_TRUE(runFlow([&] { arven::recallMenu(session); }));
  EXPECT_EQ(tc.rows(1, 6), (std::vector<std::string>{
                               "",
                               "No more LPA files found",
                               "",
                               "",
                               "Enter filename (no extension) to recall:  NONE",
                               "NONE.LPA",
                           }));
  EXPECT_TRUE(session.longFormFiles);
}

// A file that cannot make a design is refused: one line naming it and the reason, the pause,
// back to the main menu, and the design exactly as it was.
TEST_F(RecallMenu, RefusedFilesLeaveTheDesignAlone) {
  struct Case {
    const char* key;
    const char* name;
    const char* file;  // what the file holds; null: no file at all
    const char* message;
  } cases[] = {
      {"d", "NONE", nullptr, "File NONE.LPD was not recalled: No such file or directory"},
      {"d", "CUT", " 14 30 0.9 0.15 600 12 96 320 1.5\r\n",
       "File CUT.LPD was not recalled: it holds 9 numbers where 12 are needed"},
      {"l", "CUT", " 14 30 0.9 0.15\r\n",
       "File CUT.LPA was not recalled: it holds 4 numbers where 9 are needed"},
      {"d", "HUGE", " 14 30 0.9 0.15 600 200 96 320 1.5 0.5 1.5 100\r\n",
       "File HUGE.LPD was not recalled: N is 200, not within 1 to 65"},
      {"l", "INF", " 14 30 0.9 0.15 600 12 96 320 1e99\r\n",
       "File INF.LPA was not recalled: DIA is not a finite number"},
      {"d", "DIR", "/", "File DIR.LPD was not recalled: Is a directory"},
  };
  for (const auto& c : cases) {
    const std::string fileName = std::string(c.name) + (*c.key == 'd' ? ".LPD" : ".LPA");
    if (c.file && std::string(c.file) == "/")
      fs::create_directory(fileName);
    else if (c.file)
      writeFile(fileName, c.file);
    TestConsole t;
    arven::Session s{t.con};
    s.design = exampleDesign();
    s.design.HAVE_PARAMS = false;
    t.key(c.key).line(c.name).line("");
    EXPECT_TRUE(runFlow([&] { arven::recallMenu(s); })) << fileName;
    arven::Design unchanged = exampleDesign();
    unchanged.HAVE_PARAMS = false;
    EXPECT_EQ(s.design, unchanged) << fileName;
    int row = 1;
    while (row < 30 && t.row(row).rfind("Enter filename", 0) != 0) ++row;
    EXPECT_EQ(t.row(++row), fileName);
    EXPECT_EQ(t.row(row + 1), c.message);
    EXPECT_EQ(t.row(row + 2), "");
    EXPECT_EQ(t.row(row + 3), "PRESS ENTER TO CONTINUE:");
    EXPECT_EQ(t.screen().find("Finished recalling"), std::string::npos);
    std::error_code ec;
    fs::remove_all(fileName, ec);
  }
}

// Files from other systems: LF alone, a Ctrl-Z at the end, commas, a lower-case extension.
TEST_F(RecallMenu, ReadsFilesFromOtherSystems) {
  struct Case {
    const char* stored;
    const char* bytes;
  } cases[] = {
      {"LF.LPD", " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\n"},
      {"CTRLZ.LPD", " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n\x1a"},
      {"COMMA.LPD", "14,30,0.9,0.15,600,12,96,320,1.5,0.5,1.5,100\r\n\x1a"},
      {"lower.lpd", kLongLine},
  };
  for (const auto& c : cases) {
    writeFile(c.stored, c.bytes);
    const std::string typed = fs::path(c.stored).stem().string();
    const std::string upperTyped = typed == "lower" ? "LOWER" : typed;
    TestConsole t;
    arven::Session s{t.con};
    t.key("d").line(upperTyped).line("").key("n");
    EXPECT_TRUE(runFlow([&] { arven::recallMenu(s); })) << c.stored;
    arven::Design want = exampleDesign();
    want.D[2] = want.L[2] = want.DCUM[1] = want.GAIN = want.FB = want.RIN = 0;
    want.TITLE = upperTyped;
    want.HAVE_DESIGN = false;
    want.METRIC = false;
    // The review screen, when it ran, may have worked out ALPHA, GAIN and FB: not compared.
    s.design.ALPHA = want.ALPHA, s.design.GAIN = want.GAIN, s.design.FB = want.FB;
    EXPECT_EQ(s.design, want);
  }
}

TEST(MainMenuKeyR, OpensTheRecallMenu) {
  InTempDir tmp("mainrecall");
  ProgramRun p;
  p.run("key n\nkey n\nkey r\n");
  EXPECT_EQ(p.row(2), "                        ARVEN 3.34 RECALL MENU");
}

}  // namespace

// Found by the key storm: a recalled design with TAU 1 and SIGMA 0 showed "ALPHA =  nan Degrees"
// on the review screen and kept the NaN in ALPHA; such a file is refused at recall.
TEST(MainMenuKeyR, DegenerateRecalledDesignKeepsAlphaFinite) {
  const arven::test::InTempDir here("alpha");
  arven::test::writeFile("FLAT.LPD", " 14 30 1 0 600 12 0 320 1 1 1 100\r\n");
  arven::test::ProgramRun p;
  p.run("key n\nkey n\nkey r\nkey d\nline FLAT\nenter\nkey n\n");
  EXPECT_TRUE(std::isfinite(p.session.design.ALPHA)) << p.screen();
}

// A file an editor began with a UTF-8 byte-order mark is recalled as written. The mark was read
// as a first field of 0 and every value one field late: the review showed F1 0, FH 14 and
// "TAU = 3.00%e+1".
TEST(MainMenuKeyR, FileWithAByteOrderMarkIsRecalledAsWritten) {
  const arven::test::InTempDir here("bom");
  arven::test::writeFile("BOM.LPD",
                         "\xEF\xBB\xBF 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n");
  arven::test::ProgramRun p;
  p.run("key n\nkey n\nkey r\nkey d\nline BOM\nenter\nkey n\n");
  EXPECT_EQ(p.session.design.F1, 14.0f) << p.screen();
  EXPECT_EQ(p.session.design.TAU, 0.9f);
  EXPECT_EQ(p.session.design.N, 12.0f);
  EXPECT_EQ(p.session.design.ZCHAR, 100.0f);
}
