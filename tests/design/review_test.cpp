/*
 * Tests reviewDesign, the screen that lists the current design parameters and then waits for a
 * key. Each design is first built by running enterDesign on a scratch console fed with typed
 * lines. The review then runs on a fresh TestConsole preloaded with keys, and runFlow lets it stop
 * where the keys run out. Whole screens are compared against expected inch and metric layouts: M
 * and A redraw in the other units, N leaves, Y runs the entry dialogue below the screen, and other
 * keys are ignored. The last test drives the whole program through ProgramRun scripts.
 */
#include "design/review.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/entry.hpp"
#include "support/harness.hpp"
#include "support/known_quirk.hpp"

namespace arven {
namespace {

using Rows = std::vector<std::string>;

// A design entered through the dialogue itself, on a console of its own.
Design entered(std::vector<std::string> typed, bool metric = false) {
  // A console of its own keeps the dialogue's output and typed lines off the console the review is
  // checked on.
  test::TestConsole scratch;
  Design d;
  d.METRIC = metric;
  // enterDesign ends on a pause that consumes one more line, so every script gets an empty line
  // appended.
  typed.emplace_back();  // the closing pause
  for (const auto& t : typed) scratch.line(t);
  enterDesign(scratch.con, d);
  return d;
}

// Lines typed into the dialogue: 14 to 30 MHz, 1.5 (the rear diameter on the screen), y, then the
// TAU .9 and SIGMA .15 shown on kInchScreen.
const std::vector<std::string> kTauSigma = {"14", "30", "1.5", "y", ".9", ".15"};
// 10 to 12 MHz, rear diameter 0.5, n, an empty line, 6 elements and a 120 boom; the review then
// shows SIGMA 0.02, which is under the gain table.
const std::vector<std::string> kNarrowband = {"10", "12", "0.5", "n", "", "6", "120"};

// Runs the review with these keys; stops where the keys run out (the screen then waits).
void review(test::TestConsole& tc, Design& d, const std::vector<std::string>& keys) {
  // Keys are queued before the run because reviewDesign reads them one by one as it goes.
  for (const auto& k : keys) tc.key(k);
  test::runFlow([&] { reviewDesign(tc.con, d); });
}

// Rows 1 to count, by default 30, the length the expected screens are padded to.
Rows rows(const test::TestConsole& tc, int count = 30) { return tc.rows(1, count); }

Rows padded(Rows r) {
  // Blank rows up to 30 make any stray text below the expected lines fail the comparison.
  r.resize(30);
  return r;
}

// Gain 8 dBi shows 5.85 dBd, which is 2.15 less, and Front / Back brackets the FB of 20 by 3 dB
// each way, giving 17 to 23.
const Rows kInchScreen = padded({
    " These are the current Design Parameters:",
    "",
    " ELECTRICAL:                           MECHANICAL:",
    " Lowest  Frequency =  14 MHz           Boomlength =  840.5 in. ( 70.0 ft.)",
    " Highest Frequency =  30 MHz           Number of Elements =  11",
    " TAU   = 0.90                          Front-element dia. = 0.523 inches",
    " SIGMA = 0.15                          Rear-element dia. = 1.500 inches",
    " ALPHA =  9.5 Degrees                  Initial Spacing D(1) = 129.045 inches",
    " Approx. Gain =  8 dBi ( 5.85 dBd)     Longest Element L(1) =  430.15 inches",
    " Front / Back =  17 to  23 dB",
    "",
    " Edit Design Parameters? (Y/N)  Metric/American? (M/A)",
});

// The same design in metric: the 840.5 in boom times 0.0254 is 21.35, shown as 21.3 m, and 1.5 in
// becomes 38.1 mm; the electrical column does not change.
const Rows kMetricScreen = padded({
    " These are the current Design Parameters:",
    "",
    " ELECTRICAL:                           MECHANICAL:",
    " Lowest  Frequency =  14 MHz           Boomlength =  21.3 m",
    " Highest Frequency =  30 MHz           Number of Elements =  11",
    " TAU   = 0.90                          Front-element dia. =  13.3 mm",
    " SIGMA = 0.15                          Rear-element dia. =  38.1 mm",
    " ALPHA =  9.5 Degrees                  Initial Spacing D(1) =  3.278 m",
    " Approx. Gain =  8 dBi ( 5.85 dBd)     Longest Element L(1) = 10.9 m",
    " Front / Back =  17 to  23 dB",
    "",
    " Edit Design Parameters? (Y/N)  Metric/American? (M/A)",
});

// Without parameters, only the notice and the pause appear, the single queued line is consumed,
// and ALPHA stays 0.
TEST(Review, WithoutParametersOnlyTheNoticeAndPause) {
  test::TestConsole tc;
  Design d;
  d.METRIC = false;
  tc.line("");
  reviewDesign(tc.con, d);
  EXPECT_EQ(rows(tc, 4),
            (Rows{" You must enter design parameters first.", "", "PRESS ENTER TO CONTINUE:", ""}));
  EXPECT_EQ(tc.keys.remaining(), 0u);
  EXPECT_EQ(d.ALPHA, 0.0f);
}

TEST(Review, InchScreenAndAlpha) {
  Design d = entered(kTauSigma);
  d.GAIN = d.FB = d.ALPHA = 0;  // the screen works them out again
  test::TestConsole tc;
  // Leftover text from the caller must not survive, since the expected screen starts on a cleared
  // row 1.
  tc.con.print("main menu left overs");
  review(tc, d, {"n"});
  EXPECT_EQ(rows(tc), kInchScreen);
  EXPECT_EQ(d.ALPHA,
            9.462331771850586f);  // arctan(1/6) with the old degree factor, stored as float
  EXPECT_EQ(d.GAIN, 8.0f);
  EXPECT_EQ(d.FB, 20.0f);
  EXPECT_FALSE(d.METRIC);
  EXPECT_EQ(tc.keys.remaining(), 0u);
}

// None of these keys leaves the screen or changes it: after all of them are consumed the inch
// screen is still waiting.
TEST(Review, OtherKeysAreIgnoredAndUnitsSwitchInPlace) {
  Design d = entered(kTauSigma);
  test::TestConsole tc;
  review(tc, d, {"x", "q", keys::kUp, keys::kEnter, "1", keys::kClose});
  EXPECT_EQ(rows(tc), kInchScreen);
  EXPECT_EQ(tc.keys.remaining(), 0u);

  test::TestConsole m;
  // z is ignored; m redraws in metric and stores METRIC, which the next review starts from.
  review(m, d, {"z", "m"});
  EXPECT_EQ(rows(m), kMetricScreen);
  EXPECT_TRUE(d.METRIC);

  test::TestConsole a;
  review(a, d, {"A"});
  EXPECT_EQ(rows(a), kInchScreen);
  EXPECT_FALSE(d.METRIC);

  test::TestConsole both;
  // Each unit key redraws the screen, and the last one pressed decides METRIC.
  review(both, d, {"M", "a", "M"});
  EXPECT_EQ(rows(both), kMetricScreen);
  EXPECT_TRUE(d.METRIC);
  // N queued ahead of an empty key list lets this last review return on its own.
  both.key("N");
  review(both, d, {});
}

// SIGMA 0.02 is under the table, so the estimate's message takes row 9. It is cut after 39
// characters, where the right column starts. Gain and front-to-back move down one row into the
// blank row above the prompt, while the right column stays in place.
TEST(Review, BelowLimitMessagePushesOnlyTheLeftColumnDown) {
  Design d = entered(kNarrowband);
  // Nonzero values, so the zeroing done by the estimate is visible.
  d.GAIN = 6;
  d.FB = 16;
  test::TestConsole tc;
  review(tc, d, {"n"});
  EXPECT_EQ(rows(tc),
            padded({
                " These are the current Design Parameters:",
                "",
                " ELECTRICAL:                           MECHANICAL:",
                " Lowest  Frequency =  10 MHz           Boomlength =  120.0 in. ( 10.0 ft.)",
                " Highest Frequency =  12 MHz           Number of Elements =  6",
                " TAU   = 0.91                          Front-element dia. = 0.321 inches",
                " SIGMA = 0.02                          Rear-element dia. = 0.500 inches",
                " ALPHA = 42.0 Degrees                  Initial Spacing D(1) =  28.447 inches",
                " SIGMA IS BELOW LIMIT, GAIN AND F/B SETLongest Element L(1) =  602.21 inches",
                " Approx. Gain =  0 dBi (-2.15 dBd)",
                " Front / Back = -3 to  3 dB",
                " Edit Design Parameters? (Y/N)  Metric/American? (M/A)",
            }));
  EXPECT_EQ(d.GAIN, 0.0f);
  EXPECT_EQ(d.FB, 0.0f);
  EXPECT_EQ(d.ALPHA, 42.01058578491211f);

  test::TestConsole m;
  review(m, d, {"m"});
  EXPECT_EQ(rows(m), padded({
                         " These are the current Design Parameters:",
                         "",
                         " ELECTRICAL:                           MECHANICAL:",
                         " Lowest  Frequency =  10 MHz           Boomlength =   3.0 m",
                         " Highest Frequency =  12 MHz           Number of Elements =  6",
                         " TAU   = 0.91                          Front-element dia. =   8.1 mm",
                         " SIGMA = 0.02                          Rear-element dia. =  12.7 mm",
                         " ALPHA = 42.0 Degrees                  Initial Spacing D(1) =  0.723 m",
                         " SIGMA IS BELOW LIMIT, GAIN AND F/B SETLongest Element L(1) = 15.3 m",
                         " Approx. Gain =  0 dBi (-2.15 dBd)",
                         " Front / Back = -3 to  3 dB",
                         " Edit Design Parameters? (Y/N)  Metric/American? (M/A)",
                     }));
}

TEST(Review, AboveLimitKeepsTheGainOfTheLastEstimate) {
  Design d = entered({"10000", "11000", "0.01", "n", "n", "4", "100"});
  d.GAIN = 7.5f;
  test::TestConsole tc;
  review(tc, d, {"n"});
  EXPECT_KNOWN_QUIRK(tc.row(7),
                     " SIGMA = 3.23%e+1                      Rear-element dia. = 0.010 inches",
                     "%e+ mark");
  EXPECT_EQ(tc.row(9),
            " SIGMA IS ABOVE LIMIT                  Longest Element L(1) =    0.58 inches");
  EXPECT_EQ(tc.row(10), " Approx. Gain =  7.5 dBi ( 5.35 dBd)");
  EXPECT_EQ(tc.row(11), " Front / Back =  13 to  19 dB");
  EXPECT_EQ(d.GAIN, 7.5f);
}

// Y leaves the screen in place and runs entry below it. Entry replaces F1 and N, keeps TITLE, and
// ends with HAVE_PARAMS set and HAVE_DESIGN cleared.
TEST(Review, YesRunsTheDialogueBelowTheScreenKeepingTheTitle) {
  Design d = entered(kTauSigma);
  d.TITLE = "MY BEAM";
  d.HAVE_DESIGN = true;
  test::TestConsole tc;
  tc.key("y");
  // Eight lines answer the dialogue; the empty last one answers its closing pause.
  for (const char* t : {"7", "30", "1", "n", "n", "8", "240", ""}) tc.line(t);
  reviewDesign(tc.con, d);
  EXPECT_EQ(tc.keys.remaining(), 0u);
  // The dialogue starts on row 13 and its eighteen lines end on row 30; the line end after the
  // pause scrolls everything up one row.
  EXPECT_EQ(tc.row(2), " ELECTRICAL:                           MECHANICAL:");  // nothing cleared
  EXPECT_EQ(tc.row(11), " Edit Design Parameters? (Y/N)  Metric/American? (M/A)");
  EXPECT_EQ(tc.row(12), "Enter Lowest Frequency (MHz):7");
  EXPECT_EQ(tc.row(13), "Enter Highest Frequency (MHz):30");
  EXPECT_EQ(tc.row(20), "Enter number of elements:8");
  EXPECT_EQ(tc.row(29), "PRESS ENTER TO CONTINUE:");
  EXPECT_EQ(tc.row(30), "");
  EXPECT_EQ(d.TITLE, "MY BEAM");
  EXPECT_EQ(d.F1, 7.0f);
  EXPECT_EQ(d.N, 8.0f);
  EXPECT_FALSE(d.HAVE_DESIGN);
  EXPECT_TRUE(d.HAVE_PARAMS);
}

// Through the whole program: D enters a design, E shows it, Y edits it, N leaves.
TEST(Review, MainMenuKeysDAndE) {
  test::ProgramRun p;
  p.run(
      "key n\nkey n\nkey d\nline 14\nline 30\nline 1.5\nline y\nline .9\nline .15\nenter\nkey E\n");
  EXPECT_EQ(p.session.design.TITLE, "UNTITLED DESIGN ");
  EXPECT_EQ(rows(p.tc), kInchScreen);

  test::ProgramRun q;
  // With y as the second opening key, entry works in metric: 38.1 equals the 1.5 in rear diameter,
  // and L(1) comes out as 10.926 meters, the 10.9 m of kMetricScreen.
  q.run("key n\nkey y\nkey D\nline 14\nline 30\nline 38.1\nline y\nline .9\nline .15\n");
  EXPECT_EQ(q.row(14), "Longest Element L(1) =  10.926 meters");
  EXPECT_EQ(q.row(16), "PRESS ENTER TO CONTINUE:");

  test::ProgramRun r;
  // This script presses E before any design exists, then enters a design, reviews it, switches to
  // inches with A, edits it with Y to 10 elements over 300, and leaves with N back at the main
  // menu.
  r.run(
      "key n\nkey n\nkey e\nenter\nkey d\nline 14\nline 30\nline 1.5\nline y\nline .9\nline "
      ".15\nenter\n"
      "key e\nkey a\nkey y\nline 14\nline 30\nline 1.5\nline n\nline n\nline 10\nline "
      "300\nenter\nkey e\nkey n\n");
  EXPECT_EQ(r.row(1), "                             ARVEN 3.34   MAIN MENU");
  const Design& d = r.session.design;
  EXPECT_EQ(d.N, 10.0f);
  // D[1] and SIGMA are compared as exact floats, so any change in the float arithmetic of entry
  // shows up here.
  EXPECT_EQ(d.D[1], 50.353858947753906f);
  EXPECT_EQ(d.SIGMA, 0.0585307739675045f);
  EXPECT_FALSE(d.METRIC);
  EXPECT_EQ(d.TITLE, "UNTITLED DESIGN ");
}

}  // namespace
}  // namespace arven
