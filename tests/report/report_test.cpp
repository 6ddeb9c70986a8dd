#include "report/report_writer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "flow/print_menu.hpp"
#include "report/fake_printer.hpp"
#include "support/harness.hpp"
#include "support/known_quirk.hpp"

namespace arven {
namespace {

using Lines = std::vector<std::string>;

using test::RecordingKeys;

struct ReportFixture : ::testing::Test {
  Surface surface;
  RecordingKeys keys;
  Console con{surface, keys, test::testFont()};
  Session session{con};
  test::FakeBackend printer;

  ReportFixture() {
    keys.surface = &surface;
    con.setColor(15, 9);
    con.cls();
    session.design = fourElements();
    session.printer = &printer;
  }

  // A four-element array whose table is easy to check by hand: L = 100, 90, 81, 72.9 inches,
  // spacings 30, 27, 24.3.
  static Design fourElements() {
    Design d;
    d.F1 = 14, d.FH = 30, d.TAU = 0.9f, d.SIGMA = 0.15f, d.N = 4;
    d.L[1] = 100, d.D[1] = 30, d.DIAR = 1, d.DIA = 1, d.DIAF = 0.729f;
    d.ZCHAR = 200;
    d.HAVE_PARAMS = true;
    d.METRIC = false;
    return d;
  }

  // The screen's rows as lines, trailing blanks cut, blank rows at the bottom dropped.
  static Lines rowsOf(const std::string& screen) {
    Lines rows;
    std::string::size_type start = 0;
    while (start < screen.size()) {
      const auto end = screen.find('\n', start);
      rows.push_back(screen.substr(start, end - start));
      start = end + 1;
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  // Lines as the screen's text layer shows them: trailing blanks cut, no blank rows at the end.
  static Lines onScreen(Lines lines) {
    for (auto& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
};

// Report lines with CR LF, as a file receives them.
std::string asBytes(const Lines& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

const Lines kHeading = {" ", "Calculation of Design: ", "  ",
                        "Element Spacing:          Cumulative Spacing:     "};

const Lines kInchTables = {
    "D 1 =  30.000 inches      30.000 inches",
    "D 2 =  27.000 inches      57.000 inches",
    "D 3 =  24.300 inches      81.300 inches",
    "  ",
    "  ",
    test::knownQuirk("L( 1 ) =  100.000 inches,  Elem. Dia. =1.000 inches", "the blank in L( 1 )"),
    "L( 2) =   90.000 inches,  Elem. Dia. =0.900 inches",
    "L( 3) =   81.000 inches,  Elem. Dia. =0.810 inches",
    "L( 4) =   72.900 inches,  Elem. Dia. =0.729 inches",
    "  ",
};

const Lines kMetricTables = {
    "D 1 =  0.762 m          0.762 m",
    "D 2 =  0.686 m          1.448 m",
    "D 3 =  0.617 m          2.065 m",
    "  ",
    "  ",
    test::knownQuirk("L( 1 ) =  2.540 m,  Elem. Dia. =0.0254 m", "the blank in L( 1 )"),
    "L( 2) =  2.286 m,  Elem. Dia. =0.0229 m",
    "L( 3) =  2.057 m,  Elem. Dia. =0.0206 m",
    "L( 4) =  1.852 m,  Elem. Dia. =0.0185 m",
    "  ",
};

const Lines kFeeder = {
    "Characteristic Z of Feedline = 200 ohms",
};

const Lines kImpedances = {
    "Ave. Z of front dipole = 282.6 ohms",
    "Ave. Z of rear dipole = 282.6 ohms",
    "Mean Spacing Factor = 0.158",
    "Input Resistance = 137 ohms",
    "  ",
    "TAU = 0.90",
    "SIGMA = 0.15",
};

const Lines kEstimate = {
    "Approximate Gain =  8 dBi (  5.85 dBd )",
    "Front-to-Back =  17 to  23 dB",
    "Number of Elements =  4",
};

const Lines kInchSummary = {
    "Boomlength =   81.300 inches (   6.8 feet )",
    "Rear-Element Diameter = 1.000 inches ,L/D = 100.0",
    "Front-Element Diameter = 0.729 inches ,L/D = 100.0",
    "Lowest Frequency =  14 MHz",
    "Highest Frequency =  30 MHz",
    "A feedline termination is recommended for this design!",
    "  ",
};

const Lines kMetricSummary = {
    "Boomlength =  2.065 m",
    "Rear-Element Diameter = 0.025 m ,L/D = 100.0",
    "Front-Element Diameter = 0.019 m ,L/D = 100.0",
    "Lowest Frequency =  14 MHz",
    "Highest Frequency =  30 MHz",
    "A feedline termination is recommended for this design!",
    "  ",
};

Lines join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Worked out from TAU .9 and SIGMA .15 as the review screen does. The report printed the ALPHA
// left in the design, 0 until the review screen had run.
const Lines kAlpha = {"ALPHA =  9.5 Degrees"};

// ---- the parallel port: every byte of the report ----

struct ParallelPortReport : ReportFixture {
  const test::TempDir tmp{"report-lpt"};
  std::string port = tmp / "lpt1.out";
  std::string run() {
    session.lpt1Path = port;
    keys.keys.emplace_back("\r");  // the final pause
    writeReport(session.con, session.design, ReportSink::ParallelPort,
                {session.lpt1Path, session.printer});
    return test::readFile(port);
  }
};

TEST_F(ParallelPortReport, InchReportBytesEndWithFormFeedAfterThePause) {
  const std::string bytes = run();
  EXPECT_EQ(bytes, asBytes(join({kHeading, kInchTables, kFeeder, kImpedances, kAlpha, kEstimate,
                                 kInchSummary})) +
                       "\f\r\n");
  EXPECT_TRUE(session.design.HAVE_DESIGN);
  // The screen keeps the menu's place: only the closing message and its pause appear.
  const Lines rows = rowsOf(keys.screens.back());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], "Printing job complete!");
  EXPECT_EQ(rows.back(), "PRESS ENTER TO CONTINUE:");
}

// The port gets the builder's text of the design as the flow left it, line for line.
TEST_F(ParallelPortReport, PortGetsTheBuiltReport) {
  for (const bool metric : {false, true}) {
    session.design = fourElements();
    session.design.METRIC = metric;
    const std::string bytes = run();
    EXPECT_EQ(bytes, designReport(session.design, ReportSink::ParallelPort).text() + "\f\r\n")
        << metric;
  }
}

TEST_F(ParallelPortReport, MetricReportWithFeedlineTubing) {
  session.design.METRIC = true;
  session.design.FEED_OD = 1.5f;
  session.design.FEED_SPACING = 2.25f;
  session.design.FEED_SQUARE = true;
  session.design.FEED_ZCHAR = session.design.ZCHAR;  // the utility ran for this feeder
  const Lines tubing = {"Feedline tubing O.D. = 0.038 m", "Square tubing used in feedline",
                        "Feedline spacing = 0.057 m"};
  EXPECT_EQ(run(), asBytes(join({kHeading, kMetricTables, kFeeder, tubing, kImpedances, kAlpha,
                                 kEstimate, kMetricSummary})) +
                       "\f\r\n");
}

TEST_F(ParallelPortReport, FeedlineLinesInInchesAndRoundTubing) {
  session.design.FEED_OD = 1.5f;
  session.design.FEED_SPACING = 2.25f;
  session.design.FEED_SQUARE = false;
  session.design.FEED_ZCHAR = session.design.ZCHAR;  // the utility ran for this feeder
  const std::string bytes = run();
  EXPECT_NE(bytes.find("Characteristic Z of Feedline = 200 ohms\r\n"
                       "Feedline tubing O.D. =  1.5 inches\r\n"
                       "Feedline spacing = 2.250 inches\r\n"
                       "Ave. Z of front dipole"),
            std::string::npos)
      << bytes;
  // Below 0.01 inch the utility has not run: no tubing lines.
  session.design.FEED_OD = 0.009f;
  EXPECT_EQ(run().find("Feedline tubing"), std::string::npos);
}

TEST_F(ParallelPortReport, TerminationLineBelowTau093Only) {
  for (const float tau : {0.92f, 0.93f}) {
    session.design = fourElements();
    session.design.TAU = tau;
    const bool shown = run().find("A feedline termination is recommended for this design!\r\n") !=
                       std::string::npos;
    EXPECT_EQ(shown, tau < 0.925f) << tau;
  }
}

TEST_F(ParallelPortReport, ZcAskedOnTheScreenWhenNoneIsStored) {
  session.design.ZCHAR = 0;
  keys.type("300");
  const std::string bytes = run();
  EXPECT_EQ(session.design.ZCHAR, 300);
  EXPECT_NE(bytes.find("Characteristic Z of Feedline = 300 ohms\r\n"), std::string::npos);
  EXPECT_EQ(rowsOf(keys.screens.front()).back(), "Enter Zc of LP feedline:");
  // The screen is cleared after the answer.
  EXPECT_EQ(rowsOf(keys.screens.back()),
            (Lines{"Printing job complete!", "PRESS ENTER TO CONTINUE:"}));

  // An answer of 0 gives an input resistance of 0 and the question again next time.
  session.design.ZCHAR = 0;
  keys.type("0");
  EXPECT_NE(run().find("Input Resistance =   0 ohms\r\n"), std::string::npos);
  EXPECT_EQ(session.design.ZCHAR, 0);
  keys.type("250");
  run();
  EXPECT_EQ(session.design.ZCHAR, 250);
}

TEST_F(ParallelPortReport, RatiosKeptOnceACalculationSetThem) {
  session.design.LD_REAR = 55.5f;
  session.design.LD_FRONT = 0.05f;  // below 0.1: never computed
  const std::string bytes = run();
  EXPECT_NE(bytes.find("Rear-Element Diameter = 1.000 inches ,L/D =  55.5\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Front-Element Diameter = 0.729 inches ,L/D = 100.0\r\n"),
            std::string::npos);
  EXPECT_FLOAT_EQ(session.design.LD_FRONT, 100.0f);
}

TEST_F(ParallelPortReport, MissingPortSaysSoInsteadOfComplete) {
  session.lpt1Path = "/dev/arven-no-such-port";
  keys.keys.emplace_back("\r");
  writeReport(session.con, session.design, ReportSink::ParallelPort,
              {session.lpt1Path, session.printer});
  struct stat st {};
  EXPECT_NE(::stat("/dev/arven-no-such-port", &st), 0)
      << "a plain file was made in place of the port";
  const Lines rows = rowsOf(keys.screens.back());
  EXPECT_EQ(rows[rows.size() - 2],
            "Not printed: LPT1 (/dev/arven-no-such-port): No such file or directory");
  EXPECT_EQ(rows.back(), "PRESS ENTER TO CONTINUE:");
  EXPECT_TRUE(session.design.HAVE_DESIGN);

  // A long path wraps on the screen; the message is whole once the rows are joined.
  port = tmp / "no-such-dir/lpt1";
  run();
  std::string screen;
  for (const auto& row : rowsOf(keys.screens.back())) screen += row;
  EXPECT_NE(screen.find("Not printed: LPT1 (" + port +
                        "): No such file or directoryPRESS ENTER TO CONTINUE:"),
            std::string::npos)
      << screen;
}

TEST_F(ParallelPortReport, PortThatFailsWhileWritingIsToldInPlaceOfComplete) {
  // A device that takes no bytes: it is written a line at a time, so the failure is known before
  // the final message, which then tells it; nothing is claimed complete first.
  session.lpt1Path = "/dev/full";
  keys.keys.emplace_back("\r");
  writeReport(session.con, session.design, ReportSink::ParallelPort,
              {session.lpt1Path, session.printer});
  EXPECT_EQ(rowsOf(keys.screens.back()),
            (Lines{"Not printed: LPT1 (/dev/full): No space left on device",
                   "PRESS ENTER TO CONTINUE:"}));
  EXPECT_TRUE(keys.keys.empty()) << "one pause only";
}

// ---- the screen ----

// The whole screen report to its final pause: it pauses after the spacing table (the first four
// lines of the tables) and after the element table.
Lines screenReport(const Lines& tables, const Lines& summary) {
  return join({kHeading,
               Lines(tables.begin(), tables.begin() + 4),
               {"PRESS ENTER TO CONTINUE:"},
               Lines(tables.begin() + 4, tables.end()),
               {"PRESS ENTER TO CONTINUE:"},
               kFeeder,
               kImpedances,
               kAlpha,
               kEstimate,
               summary,
               {"Printing job complete!", "PRESS ENTER TO CONTINUE:"}});
}

// The report's lines up to its n-th pause, that pause included.
Lines throughPause(const Lines& all, int n) {
  auto end = all.begin();
  while (n > 0 && end != all.end())
    if (*end++ == "PRESS ENTER TO CONTINUE:") --n;
  return Lines(all.begin(), end);
}

TEST_F(ReportFixture, ScreenReportPausesAfterEachTableAndEndsWithoutFormFeed) {
  for (int i = 0; i < 3; ++i) keys.keys.emplace_back("\r");
  con.print("old text");
  writeReport(session.con, session.design, ReportSink::Screen, {session.lpt1Path, session.printer});
  ASSERT_EQ(keys.screens.size(), 3u);
  const Lines all = screenReport(kInchTables, kInchSummary);
  // First pause: after the spacing table, on a cleared screen.
  EXPECT_EQ(rowsOf(keys.screens[0]), onScreen(throughPause(all, 1)));
  // Second pause: after the element table.
  EXPECT_EQ(rowsOf(keys.screens[1]), onScreen(throughPause(all, 2)));
  // The rest, scrolled up to the final pause.
  EXPECT_EQ(rowsOf(keys.screens[2]), onScreen(Lines(all.end() - 30, all.end())));
  EXPECT_TRUE(session.design.HAVE_DESIGN);
}

TEST_F(ReportFixture, ScreenReportInMetres) {
  session.design.METRIC = true;
  for (int i = 0; i < 3; ++i) keys.keys.emplace_back("\r");
  writeReport(session.con, session.design, ReportSink::Screen, {session.lpt1Path, session.printer});
  const Lines all = screenReport(kMetricTables, kMetricSummary);
  EXPECT_EQ(rowsOf(keys.screens.back()), onScreen(Lines(all.end() - 30, all.end())));
}

TEST_F(ReportFixture, EstimateMessageGoesToTheScreenOnly) {
  session.design.SIGMA = 0.02f;
  const test::TempDir tmp("report-sigma");
  session.lpt1Path = tmp / "lpt1";
  keys.keys.emplace_back("\r");
  writeReport(session.con, session.design, ReportSink::ParallelPort,
              {session.lpt1Path, session.printer});
  EXPECT_EQ(test::readFile(session.lpt1Path).find("SIGMA IS BELOW"), std::string::npos);
  EXPECT_EQ(rowsOf(keys.screens.back()),
            (Lines{" SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO", "Printing job complete!",
                   "PRESS ENTER TO CONTINUE:"}));
}

// ---- the default printer ----

TEST_F(ReportFixture, PrinterReportHasItsOwnHeadingNoAlphaAndEndsTheJob) {
  keys.keys.emplace_back("\r");
  writeReport(session.con, session.design, ReportSink::DefaultPrinter,
              {session.lpt1Path, session.printer});
  ASSERT_EQ(printer.documents.size(), 1u);
  EXPECT_EQ(printer.jobNames[0], "ARVEN design report");
  const std::string& ps = printer.documents[0];
  // The page's first row is the heading; the report fits on one A4 page.
  EXPECT_NE(ps.find("18.00 797.89 moveto (Calculation of LPDA Design:) show\n"), std::string::npos)
      << ps;
  EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
  EXPECT_EQ(ps.find("ALPHA"), std::string::npos);
  EXPECT_NE(ps.find("(A feedline termination is recommended for this design!) show"),
            std::string::npos);
  const Lines rows = rowsOf(keys.screens.back());
  EXPECT_EQ(rows[rows.size() - 2], "Printing job complete!");
  EXPECT_TRUE(session.design.HAVE_DESIGN);
}

TEST_F(ReportFixture, UnusablePrinterSaysWhyInPlaceOfComplete) {
  struct Case {
    const char* name;
    void (*setup)(Session&, test::FakeBackend&);
    const char* line;
  };
  const Case cases[] = {
      {"no backend", [](Session& s, test::FakeBackend&) { s.printer = nullptr; },
       "Not printed: no default printer on this system"},
      {"no default", [](Session&, test::FakeBackend& b) { b.hasDefault = false; },
       "Not printed: no default printer (test)"},
      {"refused", [](Session&, test::FakeBackend& b) { b.acceptsJob = false; },
       "Not printed: job refused (test)"},
  };
  for (const Case& c : cases) {
    test::FakeBackend backend;
    session.printer = &backend;
    c.setup(session, backend);
    keys.keys.emplace_back("\r");
    writeReport(session.con, session.design, ReportSink::DefaultPrinter,
                {session.lpt1Path, session.printer});
    const Lines rows = rowsOf(keys.screens.back());
    EXPECT_EQ(rows[rows.size() - 2], c.line) << c.name;
    EXPECT_EQ(rows.back(), "PRESS ENTER TO CONTINUE:") << c.name;
    EXPECT_TRUE(backend.documents.empty()) << c.name;
  }
}

// ---- the menu ----

TEST_F(ReportFixture, MenuWithoutParameters) {
  session.design.HAVE_PARAMS = false;
  keys.keys.emplace_back("\r");
  printViewMenu(session);
  EXPECT_EQ(rowsOf(keys.screens[0]), onScreen({" You must enter design parameters first.", " ", " ",
                                               " PRESS ENTER TO CONTINUE:"}));
}

TEST_F(ReportFixture, MenuIgnoresOtherKeysAndReturnsOnM) {
  for (const char* k : {"x", "\r", "1", "q"}) keys.keys.emplace_back(k);
  keys.keys.push_back(keys::kLeft);
  keys.keys.emplace_back("m");
  printViewMenu(session);
  EXPECT_TRUE(keys.keys.empty());
  const Lines expected = {"  ", "                    Print Design on LPT1            = P",
                          " ",  "                    Print Design on Default Printer = D",
                          " ",  "                    View Design on Screen           = V",
                          " ",  "                    View Layout on Screen           = L",
                          " ",  "                    Return to Main Menu             = M",
                          " ",  " "};
  for (const auto& screen : keys.screens) EXPECT_EQ(rowsOf(screen), onScreen(expected));
  EXPECT_FALSE(session.design.HAVE_DESIGN);
}

TEST_F(ReportFixture, MenuKeysReachTheirDestinations) {
  // V in lower case: the screen report, three pauses.
  for (const char* k : {"v", "\r", "\r", "\r"}) keys.keys.emplace_back(k);
  printViewMenu(session);
  EXPECT_EQ(rowsOf(keys.screens[1]).front(), "");
  EXPECT_EQ(rowsOf(keys.screens[1])[1], "Calculation of Design:");
  // D: the printer.
  for (const char* k : {"D", "\r"}) keys.keys.emplace_back(k);
  printViewMenu(session);
  EXPECT_EQ(printer.documents.size(), 1u);
  // P: the parallel port.
  const test::TempDir tmp("report-menu");
  session.lpt1Path = tmp / "lpt1";
  for (const char* k : {"p", "\r"}) keys.keys.emplace_back(k);
  printViewMenu(session);
  EXPECT_EQ(test::readFile(session.lpt1Path).substr(0, 28), " \r\nCalculation of Design: \r\n");
}

}  // namespace
}  // namespace arven
