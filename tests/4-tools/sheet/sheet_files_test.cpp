// The drawn sheet as users open it: the PDF through poppler's pdfinfo and pdftotext, the SVG
// through librsvg's rsvg-convert.
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Every element's length, half length and position as the CSV of the same run gives them.
std::vector<std::string> elementNumbers(const std::string& csv) {
  std::vector<std::string> numbers;
  const auto rows = csvRows(csv);
  for (std::size_t i = 1; i < rows.size(); ++i)
    for (std::size_t col : {1u, 2u, 4u}) numbers.push_back(rows[i][col]);
  return numbers;
}

TEST(SheetFiles, PdfIsOnPagesOfTheChosenPaperWithEveryNumberInItsText) {
  const struct {
    const char* paper;
    const char* size;
  } papers[] = {{"a4", "595.276 x 841.89 pts (A4)"}, {"letter", "612 x 792 pts (letter)"}};
  for (const SavedDesign& s : savedDesigns()) {
    for (const auto& p : papers) {
      SCOPED_TRACE(std::string(s.entered.name) + " " + p.paper);
      TempDir dir("sheet-pdf");
      const SheetRun run =
          runSheet(dir.path(), {s.path, "--pdf", "sheet.pdf", "--csv", "cut.csv", "--paper",
                                p.paper, "--boom-od", s.entered.metric ? "25" : "1",
                                s.entered.metric ? "--metric" : "--inch"});
      ASSERT_EQ(run.status, 0) << run.err;
      int status = -1;
      const std::string info = commandOutput("pdfinfo " + quoted(dir / "sheet.pdf"), &status);
      ASSERT_EQ(status, 0) << info;
      // The cut list of 65 elements in bench type continues on a second page.
      const std::string pages = s.design.N > 60 ? "2" : "1";
      EXPECT_NE(info.find("Pages:           " + pages + "\n"), std::string::npos) << info;
      EXPECT_NE(info.find(std::string("Page size:       ") + p.size), std::string::npos) << info;
      const std::string text = commandOutput("pdftotext " + quoted(dir / "sheet.pdf") + " -");
      for (const std::string& n : elementNumbers(readFile(dir / "cut.csv")))
        EXPECT_NE(text.find(n), std::string::npos) << n << " is not in the PDF's text";
      EXPECT_NE(text.find("Boom to boom:"), std::string::npos);
    }
  }
}

TEST(SheetFiles, SvgRendersToAPictureThatIsNotBlank) {
  for (const SavedDesign& s : savedDesigns()) {
    SCOPED_TRACE(s.entered.name);
    TempDir dir("sheet-svg");
    const SheetRun run =
        runSheet(dir.path(), {s.path, "--svg", "sheet.svg", "--csv", "cut.csv", "--paper", "a4"});
    ASSERT_EQ(run.status, 0) << run.err;
    int status = -1;
    commandOutput("rsvg-convert -o " + quoted(dir / "sheet.png") + " " + quoted(dir / "sheet.svg"),
                  &status);
    ASSERT_EQ(status, 0);
    // The share of ink: a white page is 1; the sheet is mostly paper with lines and text on it.
    const std::string mean =
        commandOutput("identify -format '%[fx:mean]' " + quoted(dir / "sheet.png"), &status);
    ASSERT_EQ(status, 0) << mean;
    const double m = std::strtod(mean.c_str(), nullptr);
    EXPECT_LT(m, 0.995) << "blank";
    EXPECT_GT(m, 0.5) << "mostly ink";
    const std::string size =
        commandOutput("identify -format '%wx%h' " + quoted(dir / "sheet.png"), &status);
    // A4 at 96 pixels per inch, the pages one below the other.
    EXPECT_EQ(size, s.design.N > 60 ? "794x2246" : "794x1123");
    // The text stays text.
    const std::string svg = readFile(dir / "sheet.svg");
    for (const std::string& n : elementNumbers(readFile(dir / "cut.csv")))
      EXPECT_NE(svg.find(">" + n), std::string::npos) << n << " is not an SVG text";
  }
}

}  // namespace
}  // namespace arven::test

namespace arven::test {
namespace {

// Every measurement on paper in bench type: the words of the PDF's text layer (poppler's
// pdftotext -bbox) that hold a decimal number, each at 8 points or more. A word's box is
// about 1.16 sizes tall in the sheet's face; across it, for a word set upright.
TEST(SheetFiles, EveryMeasurementOnPaperIsAtLeastEightPoints) {
  for (const SavedDesign& s : savedDesigns()) {
    SCOPED_TRACE(s.entered.name);
    TempDir dir("sheet-type");
    const SheetRun run = runSheet(
        dir.path(), {s.path, "--pdf", "sheet.pdf", "--paper", "letter", "--boom-od",
                     s.entered.metric ? "25" : "1", s.entered.metric ? "--metric" : "--inch"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string boxes = commandOutput("pdftotext -bbox " + quoted(dir / "sheet.pdf") + " -");
    std::size_t measured = 0;
    for (std::size_t at = boxes.find("<word "); at != std::string::npos;
         at = boxes.find("<word ", at + 1)) {
      const std::size_t open = boxes.find('>', at), close = boxes.find("</word>", at);
      const std::string word = boxes.substr(open + 1, close - open - 1);
      if (word.find('.') == std::string::npos ||
          word.find_first_of("0123456789") == std::string::npos)
        continue;
      const std::string tag = boxes.substr(at, open - at);
      const double across = std::min(numberAfter(tag, "yMax=") - numberAfter(tag, "yMin="),
                                     numberAfter(tag, "xMax=") - numberAfter(tag, "xMin="));
      EXPECT_GE(across / 1.163, 7.95) << word;
      ++measured;
    }
    EXPECT_GT(measured, 3 * static_cast<std::size_t>(s.design.N)) << boxes.substr(0, 2000);
  }
}

}  // namespace
}  // namespace arven::test
