#include "console/printer_device.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/fake_printer.hpp"

namespace arven {
namespace {

using test::FakeBackend;

// A page of 10 columns and 5 rows: printable 60 x 50 points, no margins.
constexpr PageGeometry kSmallPaper{60, 50, 0, 0, 0, 0};

std::vector<std::string> rowsOf(const PrintedPage& page) { return page.rows; }

std::vector<PrintedPage> layOut(std::string_view text, PageGrid grid = {10, 5}) {
  PageLayout layout(grid);
  layout.write(text);
  layout.endPage();
  return layout.takePages();
}

using Rows = std::vector<std::string>;

TEST(PageGrid, FromPrintableAreaInPoints) {
  struct Case {
    PageGeometry paper;
    int columns, rows;
  };
  const Case cases[] = {
      // A4 as CUPS gives it: 6.35 mm left and right, 12.7 mm top and bottom.
      {{595.2756, 841.8898, 18, 18, 36, 36}, 93, 77},
      // Letter with the same margins.
      {{612, 792, 18, 18, 36, 36}, 96, 72},
      {kSmallPaper, 10, 5},
      // The row count subtracts the cell width: 58 points give 6 rows, not the 5 that fit.
      {{60, 58, 0, 0, 0, 0}, 10, 6},
      // Nothing fits.
      {{4, 4, 0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    const PageGrid g = pageGridFor(c.paper);
    EXPECT_EQ(g.columns, c.columns) << c.paper.width << " x " << c.paper.length;
    EXPECT_EQ(g.rows, c.rows) << c.paper.width << " x " << c.paper.length;
  }
}

TEST(PageLayout, WrapsAfterTheLastColumn) {
  auto pages = layOut("abcdefghijKL");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].rows[0], "abcdefghij");
  EXPECT_EQ(pages[0].rows[1], "KL");
  // A line that fills the row, then a line end, leaves an empty row, as on the screen.
  pages = layOut("abcdefghij\r\nX");
  EXPECT_EQ(rowsOf(pages[0]), (Rows{"abcdefghij", "", "X", "", ""}));
}

TEST(PageLayout, CarriageReturnTabBackspaceAndBell) {
  EXPECT_EQ(layOut("abc\rX")[0].rows[0], "Xbc");
  EXPECT_EQ(layOut("a\tb")[0].rows[0], "a       b");
  // A tab with no tab stop left on the row goes to the next row.
  EXPECT_EQ(rowsOf(layOut("abcdefgh\tZ")[0]), (Rows{"abcdefgh", "Z", "", "", ""}));
  EXPECT_EQ(layOut("ab\bX")[0].rows[0], "aX");
  EXPECT_EQ(layOut("\b\bX\a")[0].rows[0], "X");
}

TEST(PageLayout, RunningPastTheLastRowStartsANewPageCarryingBlankLines) {
  // Five rows filled, then two line ends: the second blank line lands on the new page.
  auto pages = layOut("1\r\n2\r\n3\r\n4\r\n5\r\n\r\n6\r\n");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(rowsOf(pages[0]), (Rows{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(rowsOf(pages[1]), (Rows{"", "6", "", "", ""}));
  // Wrapping off the last row also starts the new page.
  pages = layOut("\n\n\n\nabcdefghijK");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].rows[4], "abcdefghij");
  EXPECT_EQ(pages[1].rows[0], "K");
}

TEST(PageLayout, FormFeedEndsThePageAndNoEmptyPageFollows) {
  auto pages = layOut("a\fb");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].rows[0], "b");
  // The report's ending: a form feed on a line of its own, then the job ends.
  pages = layOut("a\r\n\f\r\n");
  EXPECT_EQ(pages.size(), 1u);
  // Line ends alone never start a page, nor do blanks alone.
  EXPECT_TRUE(layOut("\r\n\r\n\f\f\r\n").empty());
  EXPECT_TRUE(layOut("\f ").empty());
  // A full page of blank lines prints nothing.
  pages = layOut("a" + std::string(10, '\n') + "b");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].rows[0], "b");
}

// The report's last line is a line of blanks: when it falls on the first row of a new page, that
// page would hold nothing to see, and is not started.
TEST(PageLayout, BlanksAloneStartNoPage) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t pages;
  } cases[] = {
      {"a line of blanks on a new page, then the form feed",
       "1\r\n2\r\n3\r\n4\r\n5\r\n  \r\n\f\r\n", 1},
      {"a row of blanks wrapping onto a new page",
       "1\n2\n3\n4\n5\n" + std::string(15, ' ') + "\r\n\f", 1},
      {"blanks, then text on the same new page", "1\n2\n3\n4\n5\n  x\r\n\f", 2},
      {"blanks after a form feed, then nothing", "a\f   ", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(layOut(c.text).size(), c.pages) << c.what;
  // Blanks before the first character drawn leave the page as it would have been.
  const auto pages = layOut("1\n2\n3\n4\n5\n  x\r\n  \r\n");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].rows[0], "  x");
  EXPECT_EQ(pages[1].rows[1], "  ") << "on a page begun, blanks are drawn as before";
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PrinterDevice, OneJobPerOpenCloseAndANewJobAfterClose) {
  FakeBackend backend;
  backend.paper = kSmallPaper;
  PrinterDevice printer(&backend);
  EXPECT_TRUE(printer.close());  // nothing written: no job
  EXPECT_EQ(backend.lookups, 0);

  for (int i = 1; i <= 7; ++i) printer.printLine("line " + std::to_string(i));
  printer.printLine("\f");
  EXPECT_TRUE(printer.isOpen());
  EXPECT_TRUE(printer.close());
  EXPECT_FALSE(printer.isOpen());
  ASSERT_EQ(backend.documents.size(), 1u);
  EXPECT_EQ(backend.jobNames[0], "ARVEN design report");
  const std::string& ps = backend.documents[0];
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
  EXPECT_EQ(count(ps, "showpage"), 2);
  EXPECT_EQ(count(ps, "setfont"), 2);  // the font is set on every page
  EXPECT_NE(ps.find("(line 6) show"), std::string::npos);

  printer.print("again");
  EXPECT_TRUE(printer.close());
  EXPECT_EQ(backend.documents.size(), 2u);
  EXPECT_EQ(backend.lookups, 2);
  EXPECT_EQ(backend.finished, 2);
}

TEST(PrinterDevice, PostScriptPlacesCellsFromThePrintableCorner) {
  FakeBackend backend;
  backend.paper = {595.2756, 841.8898, 18, 18, 36, 36};  // A4
  PrinterDevice printer(&backend);
  printer.printLine("a(b)c\\");
  printer.printLine(std::string("  caf\xe9   "));
  ASSERT_TRUE(printer.close());
  const std::string& ps = backend.documents.at(0);
  // Row 0: top of the printable area less the drop to the baseline; row 1 one cell lower.
  EXPECT_NE(ps.find("18.00 797.89 moveto (a\\(b\\)c\\\\) show\n"), std::string::npos) << ps;
  EXPECT_NE(ps.find("18.00 787.89 moveto (  caf\\351) show\n"), std::string::npos) << ps;
  EXPECT_NE(ps.find("/Courier findfont 10 scalefont setfont"), std::string::npos);
}

TEST(PrinterDevice, UnusablePrinterDropsWritesAndSaysWhy) {
  {
    PrinterDevice printer(nullptr);
    printer.printLine("x");
    EXPECT_FALSE(printer.close());
    EXPECT_EQ(printer.error(), "no default printer on this system");
  }
  FakeBackend none;
  none.hasDefault = false;
  PrinterDevice a(&none);
  a.printLine("x");
  EXPECT_FALSE(a.close());
  EXPECT_EQ(a.error(), "no default printer (test)");
  EXPECT_TRUE(none.documents.empty());

  FakeBackend refusing;
  refusing.acceptsJob = false;
  PrinterDevice b(&refusing);
  b.printLine("x");
  EXPECT_FALSE(b.close());
  EXPECT_EQ(b.error(), "job refused (test)");

  FakeBackend broken;
  broken.acceptsData = false;
  PrinterDevice c(&broken);
  c.printLine("x");
  EXPECT_FALSE(c.close());
  EXPECT_EQ(c.error(), "connection lost (test)");
  EXPECT_EQ(broken.cancelled, 1);
  EXPECT_EQ(broken.finished, 0);

  // The next job tries again.
  none.hasDefault = true;
  a.printLine("y");
  EXPECT_TRUE(a.close());
  EXPECT_EQ(none.documents.size(), 1u);
}

TEST(PrinterDevice, EndingTheProgramEndsTheJob) {
  FakeBackend backend;
  {
    PrinterDevice printer(&backend);
    printer.print("unfinished");
  }
  EXPECT_EQ(backend.finished, 1);
  EXPECT_NE(backend.documents.at(0).find("(unfinished) show"), std::string::npos);
}

}  // namespace
}  // namespace arven
