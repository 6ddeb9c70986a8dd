// The report reached the way a user reaches it: from the main menu of the whole program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>

#include <cstdlib>
#include <string>

#include "calc/feedline_utility.hpp"
#include "support/harness.hpp"

namespace {

using arven::test::ProgramRun;

using arven::test::kEnteredDesignScript;

TEST(ReportFromMainMenu, ScreenReportAsksZcThenEndsAtThePause) {
  ProgramRun p;
  p.run(std::string(kEnteredDesignScript) + "key P\nkey x\nkey V\nenter\nenter\nline 200\n");
  EXPECT_FALSE(p.ended);
  EXPECT_EQ(p.session.design.ZCHAR, 200.0f);
  EXPECT_TRUE(p.session.design.HAVE_DESIGN);
  // Cleared after the Zc answer: the rest of the report from the top of the screen.
  EXPECT_EQ(p.row(1), "Characteristic Z of Feedline = 200 ohms");
  // Worked out from TAU and SIGMA as the review screen does; the 0 it printed when the review
  // screen had not run was the value left in the design, never an angle of this array.
  EXPECT_EQ(p.row(9), "ALPHA =  9.5 Degrees");
  EXPECT_EQ(p.row(18), "A feedline termination is recommended for this design!");
  EXPECT_EQ(p.row(20), "Printing job complete!");
  EXPECT_EQ(p.row(21), "PRESS ENTER TO CONTINUE:");
}

TEST(ReportFromMainMenu, ParallelPortThroughTheScriptToolAfterAnLpaRecall) {
  const arven::test::TempDir tmp("report-tool");
  const std::string& dir = tmp.path();
  // The short form carries no feeder impedance: the report asks for it.
  arven::test::writeFile(dir + "/OLD.LPA", " 10 20 0.85 0.1 400 8 50 500 2.5\r\n");
  std::string screen;
  const int status = arven::test::runScriptTool(
      dir, "key n\nkey n\nkey r\nkey l\nline OLD\nenter\nkey n\nkey p\nkey p\nline 300\nenter\n",
      &screen, "--lpt1 lpt1.out");
  EXPECT_EQ(status, 3);  // keys ran out back at the main menu
  EXPECT_EQ(screen.substr(0, 52), "                             ARVEN 3.34   MAIN MENU\n");
  const std::string bytes = arven::test::readFile(dir + "/lpt1.out");
  EXPECT_EQ(bytes.substr(0, 28), " \r\nCalculation of Design: \r\n");
  EXPECT_NE(bytes.find("\r\nD 7 =  18.857 inches     226.474 inches\r\n"), std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("\r\nCharacteristic Z of Feedline = 300 ohms\r\n"), std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("\r\nNumber of Elements =  8\r\n"), std::string::npos) << bytes;
  // The form feed comes last, on a line of its own.
  EXPECT_EQ(bytes.substr(bytes.size() - 7), "  \r\n\f\r\n");
}

// The feedline lines of a report after a recall: the tube the utility was given, the spacing for
// the recalled ZCHAR, as the utility itself works it out. It printed the spacing of the feeder
// impedance the utility had run for (0.601 inches for 75 ohms beside "300 ohms").
TEST(ReportFromMainMenu, FeedlineSpacingAfterARecallIsForTheRecalledImpedance) {
  const arven::test::InTempDir here("feed-recall");
  arven::test::writeFile("Z300.LPD", " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 300\r\n");
  ProgramRun p;
  p.session.lpt1Path = "lpt1.out";
  p.run(std::string(kEnteredDesignScript) +
        "key c\nenter\nenter\nline 50\nkey y\nline n\nline 0.5\n" +
        "enter\nkey r\nkey d\nline Z300\nenter\nkey n\nkey P\nkey p\nenter\n");
  ASSERT_EQ(p.session.design.ZCHAR, 300.0f) << p.screen();
  ASSERT_NE(p.session.design.FEED_ZCHAR, 300.0f) << "the utility ran for the calculated feeder";
  const std::string bytes = arven::test::readFile("lpt1.out");

  arven::test::TestConsole utility;
  arven::Design again = p.session.design;
  utility.line("n").line("0.5").line("");
  arven::feedlineUtility(utility.con, again);
  const std::string shown = utility.screen();
  const auto at = shown.find("Feedline spacing = ");
  ASSERT_NE(at, std::string::npos) << shown;
  const std::string figure = shown.substr(at + 19, shown.find(' ', at + 19) - at - 19);
  EXPECT_NE(bytes.find("\r\nCharacteristic Z of Feedline = 300 ohms\r\n"
                       "Feedline tubing O.D. =  0.5 inches\r\n"
                       "Feedline spacing = " +
                       figure + " inches\r\n"),
            std::string::npos)
      << figure << "\n"
      << bytes;
}

// The report on the parallel port up to its final pause; the keys run out there.
constexpr const char* kToPortPause = "key P\nkey p\nline 200\n";

// Reads what a FIFO holds now, without waiting for more.
std::string drain(int fd) {
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<std::size_t>(n));
  return bytes;
}

// The screen's rows, trailing blanks cut, one per line.
std::string rowsOf(const ProgramRun& p) {
  std::string text = "\n";  // so that every row, the first too, follows a line end
  for (int r = 1; r <= 30; ++r) text += p.row(r) + "\n";
  return text;
}

}  // namespace

// A port that stands for a device gets the report as it is written, not when the channel closes:
// at the final pause the printer already has every line.
TEST(ReportFromMainMenu, TheParallelPortHasTheReportBeforeTheFinalPause) {
  const arven::test::TempDir tmp("lpt-fifo");
  const std::string& dir = tmp.path();
  const std::string fifo = dir + "/lp0";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ::fcntl(reader, F_SETPIPE_SZ, 1 << 20);  // room for the whole report while nobody reads
  ProgramRun p;
  p.session.lpt1Path = fifo;
  p.run(std::string(kEnteredDesignScript) + kToPortPause);
  EXPECT_FALSE(p.ended);
  EXPECT_NE(rowsOf(p).find("\nPrinting job complete!\nPRESS ENTER TO CONTINUE:"), std::string::npos)
      << rowsOf(p);
  const std::string bytes = drain(reader);
  ::close(reader);
  EXPECT_EQ(bytes.substr(0, 28), " \r\nCalculation of Design: \r\n");
  EXPECT_NE(bytes.find("\r\nHighest Frequency =  30 MHz\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find('\f'), std::string::npos) << "the form feed waits for the pause";
}

// A print service that takes the connection and never answers (a stopped scheduler): the wait
// is bounded, and the reason told is the real one.
TEST(ReportFromMainMenu, APrintServiceThatDoesNotAnswerIsToldAfterABoundedWait) {
#ifndef ARVEN_WITH_PLATFORM
  GTEST_SKIP() << "the headless driver of this build has no printer";
#endif
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 16),
            0);  // the kernel completes each connection; no reply ever comes
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string server = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

  const arven::test::TempDir tmp("cups-silent");
  const std::string& dir = tmp.path();
  // Only the tool's own environment names the service: nothing of the machine's is touched.
  ::setenv("CUPS_SERVER", server.c_str(), 1);
  std::string screen;
  arven::test::runScriptTool(dir, std::string(kEnteredDesignScript) + "key P\nkey d\nline 200\n",
                             &screen);
  ::unsetenv("CUPS_SERVER");
  ::close(listener);
  EXPECT_NE(screen.find("Not printed: the print service did not answer\nPRESS ENTER TO CONTINUE:"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Success"), std::string::npos) << screen;
}

// Found by the key storm: the report asks for the feeder impedance when none is stored. An answer
// that is not a finite number of zero or more gave an infinite or negative ZCHAR and a NaN input
// resistance, and a negative ZCHAR saved runs into the field before it: the file could not be
// recalled. Such an answer is asked again.
TEST(ReportFromMainMenu, ReportAsksAgainForAnImpossibleFeederImpedance) {
  arven::test::ProgramRun p;
  p.run(std::string(kEnteredDesignScript) +
        "key p\nkey v\nenter\nenter\nline 1e39\nline -5\nline 120\nenter\n");
  EXPECT_EQ(p.session.design.ZCHAR, 120.0f) << p.screen();
  EXPECT_TRUE(std::isfinite(p.session.design.RIN));
}
