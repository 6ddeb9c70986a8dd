// The page of plots in each format, made by the command from a real engine run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analyze/analyze_support.hpp"
#include "export/export_fixtures.hpp"
#include "export/nec_deck.hpp"
#include "files/design_file.hpp"
#include "support/harness.hpp"

namespace arven::test {
namespace {

// One design file, analysed once per format.
class AnalyzePlotEngine : public ::testing::Test {
 protected:
  // The design file is written once for the whole suite. Each test analyses it into a file named
  // for that test, and the ground test adds G.NEC to the same directory.
  static void SetUpTestSuite() {
    dir_ = new TempDir("analyze-plot");
    writeFile(*dir_ / "P.LPD", designFileText(lpdaDesign(14, 29, 6, 0.15f, 1.0f, 100), true));
  }
  // Deleting dir_ ends the TempDir the suite shares. The pointer is nulled so nothing later sees a
  // deleted object.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Runs with --step 5 and --z0 50 and expects exit status 0 and no message on standard error.
  // These are EXPECTs, not ASSERTs, so the file is still read and the caller's own checks still
  // report what is missing.
  static std::string plot(const std::string& name) {
    const CommandRun run =
        runAnalyze(dir_->path(), {"P.LPD", "--step", "5", "--z0", "50", "--plot", name});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return readFile(*dir_ / name);
  }
  // Collects the command's standard output 511 characters at a time. If popen fails the result is
  // empty, so the callers' searches and sscanf calls fail visibly. The exit status from pclose is
  // not checked.
  static std::string shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }
  static TempDir* dir_;
};
// Null until SetUpTestSuite runs, and again after TearDownTestSuite.
TempDir* AnalyzePlotEngine::dir_ = nullptr;

// Matches a part of any text, unlike the exact std::find used for the labels in the SVG test.
bool hasText(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// Counts each stroke attribute whose value starts with colour. After each hit, at moves one past
// it so the search goes on.
std::size_t strokes(const std::string& svg, const char* colour) {
  std::size_t n = 0, at = 0;
  while ((at = svg.find(std::string("stroke=\"") + colour, at)) != std::string::npos) ++n, ++at;
  return n;
}

TEST_F(AnalyzePlotEngine, SvgHoldsTheCurvesOnTheirOwnAxesAndThePatterns) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const std::string svg = plot("page.svg");
  // rfind at position 0 is a starts-with test for the XML declaration.
  ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
  const auto texts = svgTexts(svg);
  for (const char* label :
       {"P.LPD: gain, F/B and F/R, and SWR against 50 ohms", "Frequency (MHz)", "Gain (dBi)",
        "Gain toward the front", "Ratio (dB)", "Front-to-back (F/B) and front-to-rear (F/R)", "F/B",
        "F/R", "SWR", "SWR against 50 ohms", "14.000 MHz", "19.000 MHz", "29.000 MHz",
        "Azimuth, horizon plane", "front"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
  EXPECT_NE(std::find(texts.begin(), texts.end(), "0 dBi"), texts.end());
  EXPECT_FALSE(hasText(texts, "Elevation"));  // free space: the azimuth patterns alone
  EXPECT_FALSE(hasText(texts, "clipped"));
  // Gain, F/B, F/R and SWR: each a line of its own colour through the four frequencies; the
  // patterns in a fifth, the front arrows in a sixth.
  for (const char* colour : {"#1F56C8", "#148C3C", "#00828C", "#CD1E1E", "#7828A0", "#E67800"})
    EXPECT_GE(strokes(svg, colour), 1u) << colour;
}

// Over ground, the page adds an elevation pattern with its takeoff angle. With Z0 at 5000 ohms,
// every SWR goes above the axis and is drawn clipped.
TEST_F(AnalyzePlotEngine, OverGroundElevationPatternsTakeoffAndClippedSwr) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const Design d = lpdaDesign(14, 29, 6, 0.15f, 1.0f, 100);
  NecAnswers a = plainAnswers(d, 3);
  a.ground = NecGround{50, 13, 0.005f, 70};
  writeFile(*dir_ / "G.NEC", necDeck(d, a));
  // 5000 ohms: every SWR far above the axis.
  const CommandRun run =
      runAnalyze(dir_->path(), {"G.NEC", "--z0", "5000", "--plot", "ground.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto texts = svgTexts(readFile(*dir_ / "ground.svg"));
  EXPECT_TRUE(hasText(texts, "Azimuth, 20")) << "the cut's elevation";
  EXPECT_TRUE(hasText(texts, "Elevation, takeoff "));
  EXPECT_TRUE(hasText(texts, "SWR above 10, drawn at the top of the axis (clipped)"));
  std::size_t elevations = 0;
  // Counts only texts that start with the takeoff title; each comparison adds 0 or 1.
  for (const std::string& t : texts) elevations += t.rfind("Elevation, takeoff ", 0) == 0;
  EXPECT_EQ(elevations, 3u);
}

TEST_F(AnalyzePlotEngine, PngHasItsSizeAndIsNotBlank) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  const std::string png = plot("page.png");
  // The PNG format puts an 8-byte signature first, then the IHDR chunk, with the width at byte 16
  // and the height at byte 20. So 24 bytes are needed before be32 reads them, and bytes 1 to 3 of
  // the signature spell "PNG".
  ASSERT_GT(png.size(), 24u);
  ASSERT_EQ(png.substr(1, 3), "PNG");
  // Builds a big-endian 32-bit value. The casts to unsigned char stop bytes above 0x7F from
  // sign-extending; for example 00 00 04 B0 gives 1200.
  auto be32 = [&](std::size_t at) {
    return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 |
           (unsigned char)png[at + 2] << 8 | (unsigned char)png[at + 3];
  };
  EXPECT_EQ(be32(16), 1200u);
  EXPECT_EQ(be32(20), 900u);
  // Hundreds of colours (curves, text edges), and mostly white.
  const std::string stats =
      shell("convert '" + (*dir_ / "page.png") + "' -format '%k %[fx:mean]' info:");
  unsigned colours = 0;
  double mean = 0;
  ASSERT_EQ(std::sscanf(stats.c_str(), "%u %lf", &colours, &mean), 2) << stats;
  EXPECT_GT(colours, 50u) << stats;
  EXPECT_GT(mean, 0.8) << stats;
  EXPECT_LT(mean, 0.99) << stats;
}

TEST_F(AnalyzePlotEngine, PdfIsOnePageOnTheSystemsPaperWithTheLabels) {
  ASSERT_TRUE(haveNec2c()) << kNoEngine;
  // pdfinfo gives the page as width by height in points. 792 x 612 and 842 x 595 are letter and A4
  // turned landscape.
  for (const auto& [paper, size] :
       {std::pair{"letter", "792 x 612 pts"}, std::pair{"a4", "842 x 595 pts"}}) {
    ::setenv("PAPERSIZE", paper, 1);
    // The file is not needed here; plot's own checks cover the exit status and the error output.
    plot(std::string(paper) + ".pdf");
    const std::string info = shell("pdfinfo '" + (*dir_ / (std::string(paper) + ".pdf")) + "'");
    EXPECT_NE(info.find(size), std::string::npos) << info;
  }
  ::unsetenv("PAPERSIZE");
  const std::string pdf = plot("page.pdf");
  ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
  const std::string info = shell("pdfinfo '" + (*dir_ / "page.pdf") + "'");
  int pages = 0;
  ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
  // The offset 6 is the length of "Pages:", and sscanf skips the spaces after it. If parsing
  // fails, pages stays 0 and the check below fails.
  std::sscanf(info.c_str() + info.find("Pages:") + 6, "%d", &pages);
  EXPECT_EQ(pages, 1);
  // A "-" as pdftotext's output sends the text to standard output, which shell collects.
  const std::string text = shell("pdftotext '" + (*dir_ / "page.pdf") + "' -");
  for (const char* label : {"Frequency (MHz)", "SWR against 50 ohms", "29.000 MHz"})
    EXPECT_NE(text.find(label), std::string::npos) << label << "\n" << text;
}

}  // namespace
}  // namespace arven::test
