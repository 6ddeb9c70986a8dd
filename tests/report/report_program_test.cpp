// The report reached the way a user reaches it: from the main menu of the whole program.
#include <gtest/gtest.h>

#include <string>

#include "support/harness.hpp"

namespace {

using arven::test::ProgramRun;

constexpr const char* kEnterDesign =
    "key n\nkey n\n"
    "key d\nline 14\nline 30\nline 1.5\nline y\nline .9\nline .15\nenter\n";

TEST(ReportFromMainMenu, ScreenReportAsksZcThenEndsAtThePause) {
  ProgramRun p;
  p.run(std::string(kEnterDesign) + "key P\nkey x\nkey V\nenter\nenter\nline 200\n");
  EXPECT_FALSE(p.ended);
  EXPECT_EQ(p.session.design.ZCHAR, 200.0f);
  EXPECT_TRUE(p.session.design.HAVE_DESIGN);
  // Cleared after the Zc answer: the rest of the report from the top of the screen.
  EXPECT_EQ(p.row(1), "Characteristic Z of Feedline = 200 ohms");
  EXPECT_EQ(p.row(9), "ALPHA =  0.0 Degrees");
  EXPECT_EQ(p.row(18), "A feedline termination is recommended for this design!");
  EXPECT_EQ(p.row(20), "Printing job complete!");
  EXPECT_EQ(p.row(21), "PRESS ENTER TO CONTINUE:");
}

TEST(ReportFromMainMenu, ParallelPortThroughTheScriptToolAfterAnLpaRecall) {
  const std::string dir = arven::test::makeTempDir("report-tool");
  // The short form carries no feeder impedance: the report asks for it.
  arven::test::writeFile(dir + "/OLD.LPA", " 10 20 0.85 0.1 400 8 50 500 2.5\r\n");
  std::string screen;
  const int status = arven::test::runScriptTool(
      dir, "key n\nkey n\nkey r\nkey l\nline OLD\nenter\nkey n\nkey p\nkey p\nline 300\nenter\n", &screen,
      "--lpt1 lpt1.out");
  EXPECT_EQ(status, 3);  // keys ran out back at the main menu
  EXPECT_EQ(screen.substr(0, 52), "                             ARVEN 3.34   MAIN MENU\n");
  const std::string bytes = arven::test::readFile(dir + "/lpt1.out");
  EXPECT_EQ(bytes.substr(0, 28), " \r\nCalculation of Design: \r\n");
  EXPECT_NE(bytes.find("\r\nD 7 =  18.857 inches     226.474 inches\r\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\r\nCharacteristic Z of Feedline = 300 ohms\r\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\r\nNumber of Elements =  8\r\n"), std::string::npos) << bytes;
  // The form feed comes last, on a line of its own.
  EXPECT_EQ(bytes.substr(bytes.size() - 7), "  \r\n\f\r\n");
}

}  // namespace
