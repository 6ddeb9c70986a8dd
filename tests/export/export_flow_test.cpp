// The NW and AO/NEC4WIN95 export flows, and what every export does when its file cannot be
// written. (Flows that write NEC decks run them through the engine: nec_flow_engine_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "console/fields.hpp"
#include "export/ao_file.hpp"
#include "export/export_fixtures.hpp"
#include "export/export_flows.hpp"
#include "export/nw_file.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

// ---- NW -----------------------------------------------------------------------------------

TEST(ExportFlow, NwAsksInOrderAndWritesTheFile) {
  // readFile below opens deck.ANT by a bare relative name, so the file the flow writes must land
  // in the directory set up here.
  InTempDir dir("nw-flow");
  TestConsole tc;
  Session session(tc.con);
  session.design = handDesign();  // BL 92.5 > L(4)/2 and TAU 0.75: a termination is advised
  // Seven lines answer, in order, the file name, the description, the frequency, the sweep
  // question, the sweep angle and the termination question, and the last one answers the pause;
  // "n" refuses the termination, so no distance is queued.
  tc.line("deck").line("Test LPDA").line("14").line("y").line("15").line("n").line("");
  exportNw(session.con, session.design);
  // No key left over shows the flow asked no fewer questions than were queued; asking more would
  // have run out of keys.
  EXPECT_EQ(tc.keys.remaining(), 0u);
  expectInOrder(tc.screen(), {
                                 "Saving Design as 'NEC for Wires' input file.\n\n",
                                 "Enter NW file name (with no extension):    deck\n",
                                 "Enter short description of LP: Test LPDA\n",
                                 "Enter Frequency (MHz): 14\n",
                                 "Sweep elements forward? (Y/N) y\n",
                                 "Enter forward sweep angle in degrees:  15\n",
                                 "A feedline termination is recommended for this design!\n\n",
                                 "Add rear termination to antenna? (Y/N)n\n\n",
                                 "PRESS ENTER TO CONTINUE:",
                             });
  // The file must equal what nwFile builds from the same answers, so this checks what the flow
  // collects from the typing rather than how the file is laid out.
  NwAnswers a;
  // The comma operator sets all three fields in one statement; fields not set keep NwAnswers'
  // defaults, matching the refused termination.
  a.description = "Test LPDA", a.mhz = 14, a.sweepDegrees = 15;
  EXPECT_EQ(readFile("deck.ANT"), nwFile(session.design, a));
}

TEST(ExportFlow, NoTerminationAdviceWhereTheDesignNeedsNone) {
  InTempDir dir("nw-advice");
  TestConsole tc;
  Session session(tc.con);
  session.design = handDesign();
  // Only TAU differs from the hand design, whose boom still exceeds L(4)/2, so a missing advice
  // line shows that a TAU of 0.93 alone rules it out.
  session.design.TAU = 0.93f;  // not below 0.93
  // "n" declines the sweep, so no angle is asked; "N" refuses the termination, which is still
  // asked even without the advice.
  tc.line("deck").line("x").line("14").line("n").line("N").line("");
  exportNw(session.con, session.design);
  EXPECT_EQ(tc.screen().find("A feedline termination"), std::string::npos);
}

// Only Y or y sweeps; only N or n refuses the termination.
TEST(ExportFlow, NwTypedAnswers) {
  // What is typed at the two questions, and whether the file should then have a sweep and a
  // termination.
  struct Case {
    const char* sweep;
    const char* termination;
    bool swept, terminated;
  };
  // Only an exact "Y" or "y" sweeps, so "Y ", "YY" and "yes" do not; only an exact "N" or "n"
  // refuses, so "", "x", "nope", "n " and "no" all add a termination, e.g. {"Y ", "Y"} gives no
  // angle question but a distance question.
  const Case cases[] = {
      {"Y", "N", true, false},    {"y", "n", true, false},   {"yes", "no", false, true},
      {"", "", false, true},      {"Y ", "Y", false, true},  {"n", "x", false, true},
      {"N", "nope", false, true}, {"YY", "n ", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("sweep \"") + c.sweep + "\" termination \"" + c.termination + "\"");
    InTempDir dir("nw-answers");
    TestConsole tc;
    Session session(tc.con);
    session.design = handDesign();
    // The angle and the distance are queued only when their question should come, so a misread
    // answer either leaves keys over or runs out of them.
    tc.line("deck").line("d").line("21").line(c.sweep);
    if (c.swept) tc.line("10");
    tc.line(c.termination);
    if (c.terminated) tc.line("12");
    tc.line("");
    exportNw(session.con, session.design);
    EXPECT_EQ(tc.keys.remaining(), 0u);
    NwAnswers a;
    a.description = "d", a.mhz = 21;
    if (c.swept) a.sweepDegrees = 10;
    if (c.terminated) a.shortDistance = 12;
    EXPECT_EQ(readFile("deck.ANT"), nwFile(session.design, a));
  }
}

// The short distance is asked again until it lies from 1 inch to a quarter of L(1), both ends
// included; nothing else is asked again.
TEST(ExportFlow, ShortDistanceRetriesInNwAndAo) {
  // Matched word for word against the screen text.
  const char* tooShort = "Short distance must be positive and greater than 1 inch.";
  const char* tooLong = "Short should be less than one-eigth wavelength at F(1).";
  // 'W' runs the NW flow, 'A' the AO flow and '4' the NEC4WIN95 flow, which alone asks a second
  // description line and a segment count.
  for (char variant : {'W', 'A', '4'}) {
    // Both limits of the accepted range are tried: the 1-inch minimum and 400 / 4 = 100.
    for (const char* accepted : {"1", "100"}) {  // L(1) = 400: a quarter is 100
      SCOPED_TRACE(std::string("export ") + variant + ", accepted " + accepted);
      InTempDir dir("short-retry");
      TestConsole tc;
      Session session(tc.con);
      session.design = handDesign();
      tc.line("deck").line("d");
      if (variant == '4') tc.line("d2");
      tc.line("14");
      if (variant == 'W')
        tc.line("n");
      else
        tc.line("2").line("0.5");
      if (variant == '4') tc.line("5");
      // "Y" adds the termination; 0.99 is below 1 inch, 100.01 above a quarter of L(1), and -3 and
      // 0 not positive, so each is refused with its message before the accepted value ends the
      // question.
      tc.line("Y").line("0.99").line("100.01").line("-3").line("0").line(accepted).line("");
      if (variant == 'W')
        exportNw(session.con, session.design);
      else
        exportAo(session.con, session.design, variant);
      EXPECT_EQ(tc.keys.remaining(), 0u);
      expectInOrder(tc.screen(),
                    {"(inches):0.99\n", tooShort, "(inches):100.01\n", tooLong, "(inches):-3\n",
                     tooShort, "(inches):0\n", tooShort, std::string("(inches):") + accepted + "\n",
                     "PRESS ENTER TO CONTINUE:"});
      // Converted the way the console reads a number field, so the expected file holds the same
      // float the flow stored.
      const float sd = numberFieldValue(accepted);
      std::string expected;
      if (variant == 'W') {
        NwAnswers a;
        a.description = "d", a.mhz = 14, a.shortDistance = sd;
        expected = nwFile(session.design, a);
      } else {
        AoAnswers a;
        a.description1 = "d", a.description2 = variant == '4' ? "d2" : "", a.mhz = 14;
        a.spacing = 2, a.tubeDiameter = 0.5f, a.segments = variant == '4' ? 5 : 0,
        a.shortDistance = sd;
        expected = aoFile(session.design, a, aoVariantOf(variant));
      }
      EXPECT_EQ(readFile(variant == '4' ? "deck.N4W" : "deck.ANT"), expected);
    }
  }
}

// ---- AO and NEC4WIN95 ---------------------------------------------------------------------

TEST(ExportFlow, AoAndNec4Win95AskInOrderAndWriteTheirFiles) {
  // Either case of A selects AO; '4' and '$' both select NEC4WIN95, with its .N4W extension.
  for (char key : {'A', 'a', '4', '$'}) {
    SCOPED_TRACE(std::string("key ") + key);
    const bool n4w = key == '4' || key == '$';
    InTempDir dir("ao-flow");
    TestConsole tc;
    Session session(tc.con);
    session.design = lpdaDesign(14, 30, 6, 0.15f, 1, 100);
    tc.line("model").line("First line");
    if (n4w) tc.line("Second line");
    tc.line("21").line("2.2").line("0.75");
    if (n4w) tc.line("9");
    // "no" is not exactly N or n, so the termination is added and its distance, 50, is asked next.
    tc.line("no").line("50").line("");
    exportAo(session.con, session.design, key);
    EXPECT_EQ(tc.keys.remaining(), 0u);
    std::vector<std::string> prompts = {
        n4w ? "Saving Design as NEC4WIN95 input file\n\n"
            : "Saving Design as 'AO - Antenna Optimizer' input file.\n\n",
        "Enter file name (with no extension):    model\n",
        "Enter short description of LP: First line\n"};
    if (n4w) prompts.push_back("Enter second line of description: Second line\n");
    prompts.push_back("Enter Frequency (MHz): 21\n");
    prompts.push_back("Enter feeder center-to-center spacing in inches: 2.2\n");
    prompts.push_back("Enter feeder tubing diameter in inches: 0.75\n");
    if (n4w) prompts.push_back("Enter number of segments per element-half: 9\n");
    prompts.push_back("A feedline termination is recommended for this design!\n\n");
    prompts.push_back("Add rear termination to antenna? (Y/N)no\n");
    prompts.push_back("Enter distance between short and rear element (inches):50\n\n");
    prompts.push_back("PRESS ENTER TO CONTINUE:");
    expectInOrder(tc.screen(), prompts);
    AoAnswers a;
    a.description1 = "First line", a.description2 = n4w ? "Second line" : "";
    a.mhz = 21, a.spacing = 2.2f, a.tubeDiameter = 0.75f, a.segments = n4w ? 9 : 0,
    a.shortDistance = 50;
    EXPECT_EQ(readFile(n4w ? "model.N4W" : "model.ANT"),
              aoFile(session.design, a, aoVariantOf(key)));
    // Only the chosen variant's extension is written.
    EXPECT_FALSE(fs::exists(n4w ? "model.ANT" : "model.N4W"));
  }
}

// A rear element shorter than four times the minimum distance admits no short at all: the
// question would never let the user go, so the flow says so and writes the file without one.
TEST(ExportFlow, NoShortFitsATinyRearElement) {
  InTempDir dir("tiny");
  TestConsole tc;
  Session session(tc.con);
  session.design = handDesign();
  // With L(1) = 3.5 the accepted range of 1 to 0.875 inch is empty.
  session.design.L[1] = 3.5f;  // a quarter is 0.875 inch, below the 1-inch minimum
  // "n" declines the sweep and "y" asks for the termination that then cannot be placed.
  tc.line("deck").line("d").line("3000").line("n").line("y").line("");
  exportNw(session.con, session.design);
  EXPECT_EQ(tc.keys.remaining(), 0u);
  expectInOrder(tc.screen(),
                {"Add rear termination to antenna? (Y/N)y\n",
                 "The rear element is too short for a rear termination; none is added.\n",
                 "PRESS ENTER TO CONTINUE:"});
  EXPECT_EQ(tc.screen().find("Enter distance"), std::string::npos);
  // Four elements give three feeder lines between neighbours; no further line for a short is
  // listed.
  EXPECT_NE(readFile("deck.ANT").find(" 3 transmission lines"), std::string::npos);
}

// ---- Files that cannot be written ---------------------------------------------------------

struct Export {
  // Used only in the trace message.
  const char* name;
  std::function<void(Session&)> run;
  // Appended to the typed name to form the file the flow tries to create.
  const char* extension;
};

// Every export flow with the key that starts it; '$' is the NEC4WIN95 key, as in the AO tests.
const Export kExports[] = {
    {"NEC", [](Session& s) { exportNec(s.con, s.design); }, ".NEC"},
    {"NW", [](Session& s) { exportNw(s.con, s.design); }, ".ANT"},
    {"AO", [](Session& s) { exportAo(s.con, s.design, 'A'); }, ".ANT"},
    {"NEC4WIN95", [](Session& s) { exportAo(s.con, s.design, '$'); }, ".N4W"},
};

// Told at once, after the name, with the system's reason; the pause; back to the main menu
// without a single further question.
TEST(ExportFlow, FileThatCannotBeCreatedIsToldAtOnce) {
  for (const Export& e : kExports) {
    for (bool directoryInTheWay : {false, true}) {
      SCOPED_TRACE(std::string(e.name) +
                   (directoryInTheWay ? ": a directory in the way" : ": no such directory"));
      InTempDir dir("cannot-create");
      // Two ways creation fails: a parent directory that does not exist, or a directory already
      // standing under the exact file name.
      const std::string typed = directoryInTheWay ? "deck" : "missing/deck";
      if (directoryInTheWay) fs::create_directory(std::string("deck") + e.extension);
      TestConsole tc;
      Session session(tc.con);
      session.design = handDesign();
      // Only the file name and the pause are queued, so any question after the name would exhaust
      // the keys.
      tc.line(typed).line("");
      e.run(session);  // would throw KeysExhausted if it asked anything more
      EXPECT_EQ(tc.keys.remaining(), 0u);
      // The system's texts for a missing path and for a name that is a directory.
      const std::string reason = directoryInTheWay ? "Is a directory" : "No such file or directory";
      expectInOrder(tc.screen(),
                    {"):    " + typed + "\n",
                     "File " + typed + e.extension + " was not written: " + reason + "\n\n",
                     "PRESS ENTER TO CONTINUE:"});
      EXPECT_EQ(tc.screen().find("Enter short description"), std::string::npos);
      if (directoryInTheWay) {
        EXPECT_TRUE(fs::is_directory(std::string("deck") + e.extension));
      }
      // The test directory holds nothing but the directory put in the way, so no partial or
      // temporary file is left behind.
      EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()),
                directoryInTheWay ? 1 : 0);
    }
  }
}

// Keys from a script, with something done to the file system just before one of them is read.
class HookedKeys : public KeySource {
 public:
  HookedKeys(std::vector<std::string> keys, std::size_t hookAt, std::function<void()> hook)
      : keys_(std::move(keys)), hookAt_(hookAt), hook_(std::move(hook)) {}
  // The hook runs when the key at index hookAt is asked for, before it is handed out, so the
  // change happens after every earlier answer has been read.
  std::string waitKey() override {
    if (next_ == hookAt_) hook_();
    if (next_ >= keys_.size()) throw KeysExhausted();
    return keys_[next_++];
  }
  std::size_t remaining() const { return keys_.size() - next_; }

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0, hookAt_;
  std::function<void()> hook_;
};

// Each character is its own key followed by Enter, the way a user types a line.
std::vector<std::string> typedLines(const std::vector<std::string>& lines) {
  std::vector<std::string> keys;
  for (const auto& l : lines) {
    for (char c : l) keys.emplace_back(1, c);
    keys.push_back(keys::kEnter);
  }
  return keys;
}

// The directory vanishes while the questions are answered: the file cannot be put in place, and
// the user is told so instead of being left to believe it was written.
TEST(ExportFlow, FailureAtCloseIsTold) {
  InTempDir dir("close-fails");
  fs::create_directory("out");
  const auto keys = typedLines({"out/deck", "d", "14", "n", "n", ""});
  // The last three keys are the termination "n", its Enter and the Enter of the pause line "", so
  // this index is that "n".
  const std::size_t lastAnswer = keys.size() - 3;  // the "n" of the termination question
  // The directory is removed only once every earlier question has been answered, so writing the
  // file into it fails at the end of the flow, not when the name is given.
  HookedKeys hooked(keys, lastAnswer, [] { fs::remove_all("out"); });
  Surface surface;
  // Built directly on the hooked key source, since TestConsole queues its own keys.
  Console con(surface, hooked, nullptr);
  Session session(con);
  session.design = handDesign();
  exportNw(session.con, session.design);
  EXPECT_EQ(hooked.remaining(), 0u);
  expectInOrder(surface.screenText(),
                {"Add rear termination to antenna? (Y/N)n\n",
                 "File out/deck.ANT was not written: ", "PRESS ENTER TO CONTINUE:"});
  EXPECT_FALSE(fs::exists("out/deck.ANT"));
}

}  // namespace
}  // namespace arven::test
