// The tolerance run's report on the sheet: the CSV arven-analyze --tolerance --csv writes, read
// back into the line a builder acts on and the elements to hold closest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/design_fingerprint.hpp"
#include "console/channels_file.hpp"
#include "console/printf_text.hpp"
#include "nec/analysis_source.hpp"
#include "sheet/sheet_support.hpp"
#include "sheet/tolerance_report.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

// A report as arven-analyze writes it, of elements elements, at +/- 3 mm over 14-30 MHz:
// element critical moves the worst SWR by 0.4 either way, element critical + 1 by 0.25, the
// others by 0.01; trials of which kept pass. The line of the design as drawn carries the
// fingerprint given.
std::string report(int elements, int critical, int trials, int kept, const char* minFb = "",
                   const std::string& fingerprint = "") {
  std::string csv =
      "run,index,tolerance,position_tolerance,unit,z0_ohm,limit_max_swr,limit_min_fb_dB,f1_MHz,"
      "fh_MHz,met_limits,worst_swr,worst_swr_MHz,min_gain_dBi,min_front_to_back_dB";
  for (int k = 1; k <= elements; ++k) csv += printfText(",length_error_%d", k);
  for (int k = 1; k <= elements; ++k) csv += printfText(",position_error_%d", k);
  csv += ",design_fingerprint\n";
  auto row = [&](const char* run, int index, const char* tol, bool met, double swr) {
    csv += printfText("%s,%d,%s,0,mm,50,2,%s,14,30,%s,%.4f,30,5.000,10.00", run, index, tol, minFb,
                      met ? "yes" : "no", swr);
    for (int k = 0; k < 2 * elements; ++k) csv += ",0";
    csv += "," + (std::string(run) == "as drawn" ? fingerprint : std::string()) + "\n";
  };
  row("as drawn", 0, "0", true, 1.5);
  for (int k = 1; k <= elements; ++k) {
    const double moved = k == critical ? 0.4 : k == critical + 1 ? 0.25 : 0.01;
    row("one element", k, "3", true, 1.5 + moved);
    row("one element", k, "3", true, 1.5 - moved / 2);
  }
  for (int t = 1; t <= trials; ++t) row("trial", t, "3", t <= kept, t <= kept ? 1.8 : 2.2);
  // A tolerance a search tried later does not count toward the first one's line.
  row("trial", 1, "6", false, 3.0);
  return csv;
}

TEST(SheetTolerance, TheLineAndTheElementsThatMatterMost) {
  auto s = sheet::toleranceSummary(report(6, 3, 200, 192));
  ASSERT_TRUE(s) << s.error().message;
  EXPECT_EQ(s->line,
            "cut to \u00b1 3 mm: 96 % of builds keep SWR \u2264 2.0 over 14\u201330 MHz, judged on "
            "the band (200 trials)");
  EXPECT_EQ(s->elements, 6);
  ASSERT_EQ(s->critical.size(), 2u);  // 0.25 is within half of 0.4; 0.01 is not
  EXPECT_EQ(s->critical[0].first, 3);
  EXPECT_NEAR(s->critical[0].second, 0.4, 1e-9);
  EXPECT_EQ(s->critical[1].first, 4);

  auto withFb = sheet::toleranceSummary(report(4, 1, 10, 10, "12"));
  ASSERT_TRUE(withFb);
  EXPECT_EQ(withFb->line,
            "cut to \u00b1 3 mm: 100 % of builds keep SWR \u2264 2.0 and F/B \u2265 12 dB over "
            "14\u201330 MHz, judged on the band (10 trials)");
  // One build in 400 missed: not rounded up to every build.
  auto almost = sheet::toleranceSummary(report(4, 1, 400, 399));
  ASSERT_TRUE(almost);
  EXPECT_NE(almost->line.find(": 99.8 % of builds"), std::string::npos) << almost->line;

  for (const char* bad : {"", "frequency_MHz,SWR\n14,1.2\n"})
    EXPECT_FALSE(sheet::toleranceSummary(bad)) << bad;
}

// The fingerprint arven-analyze writes for a design file: that of the deck it analyses.
tools::DesignFingerprint analysedFingerprint(const std::string& path) {
  const std::string text = readWholeFile(path, WholeRead::ToTheEnd).value();
  const nec::AnalysisSource source = nec::sourceFromDesignFile(text, path, {}).value();
  const auto cards = nec::readDeck(source.deck);
  return tools::deckFingerprint(cards, source.sweep->frequency(0),
                                source.sweep->frequency(source.sweep->count - 1),
                                *nec::designInputImpedance(cards))
      .value();
}

TEST(SheetTolerance, PrintedUnderTheCutListAndOnThePageForItsOwnDesignOnly) {
  const SavedDesign& saved = savedDesigns().front();
  const int n = lastElement(saved.design.N);
  const TempDir dir("sheet-tolerance");
  const std::string mine = tools::fingerprintText(analysedFingerprint(saved.path));
  writeFile(dir / "mine.csv", report(n, 2, 50, 45, "", mine));
  const SheetRun run = runSheet(dir.path(), {saved.path, "--short", "none", "--tolerance-report",
                                             "mine.csv", "--pdf", "s.pdf", "--svg", "s.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string line =
      "Tolerance run: cut to \u00b1 3 mm: 90 % of builds keep SWR \u2264 2.0 over "
      "14\u201330 MHz, judged on the band (50 trials)";
  EXPECT_NE(run.out.find("\n" + line +
                         "\nHold closest: element 2 (worst SWR moves 0.400), element 3 (worst "
                         "SWR moves 0.250)\n"),
            std::string::npos)
      << run.out;
  // The elements to hold closest are marked in the cut list.
  EXPECT_NE(run.out.find("\n2*"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n3*"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\n1*"), std::string::npos) << run.out;

  // The PDF's text layer holds the line and the marks; so does the SVG.
  // The page wraps a long line: its words are read as one line.
  std::string pdf = commandOutput("pdftotext -raw '" + (dir / "s.pdf") + "' -");
  for (char& c : pdf)
    if (c == '\n') c = ' ';
  EXPECT_NE(pdf.find(line), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Hold closest (* in the cut list): element 2"), std::string::npos) << pdf;
  const std::string svg = readWholeFile(dir / "s.svg", WholeRead::ToTheEnd).value();
  EXPECT_NE(svg.find("cut to \u00b1 3 mm: 90 % of builds"), std::string::npos);
  EXPECT_NE(svg.find(">2*<"), std::string::npos);

  // Without the report the pages carry none of it.
  const SheetRun plain = runSheet(dir.path(), {saved.path, "--short", "none", "--svg", "p.svg"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(readWholeFile(dir / "p.svg", WholeRead::ToTheEnd).value().find("Tolerance run"),
            std::string::npos);
}

// Each thing that makes another design, changed alone in the report's fingerprint: refused,
// exit 2, with what differs; a report without a fingerprint is refused too.
TEST(SheetTolerance, AReportOfAnotherDesignIsRefusedSayingWhatDiffers) {
  const SavedDesign& saved = savedDesigns().front();
  const int n = lastElement(saved.design.N);
  const TempDir dir("sheet-tolerance-other");
  const tools::DesignFingerprint mine = analysedFingerprint(saved.path);
  struct Case {
    const char* name;
    void (*change)(tools::DesignFingerprint&);
    const char* says;
  };
  const Case cases[] = {
      {"band", [](tools::DesignFingerprint& f) { f.f1 /= 2, f.fh /= 2; }, "band: "},
      {"reference", [](tools::DesignFingerprint& f) { f.z0 = 300; }, "reference: 300 ohms"},
      {"length", [](tools::DesignFingerprint& f) { f.lengths[2] *= 1.001; },
       "element 3's length: "},
      {"place", [](tools::DesignFingerprint& f) { f.places[1] += 0.001; }, "element 2's place: "},
      {"elements",
       [](tools::DesignFingerprint& f) {
         f.lengths.push_back(0.5), f.places.push_back(f.places.back() + 0.1);
       },
       "elements: "},
      {"zchar", [](tools::DesignFingerprint& f) { f.zchar = 300; }, "ZCHAR: 300 ohms"},
      {"termination", [](tools::DesignFingerprint& f) { f.termination = 0.3; },
       "termination: a short 0.3000 m behind the first element in the report, none here"},
  };
  for (const Case& c : cases) {
    tools::DesignFingerprint other = mine;
    c.change(other);
    writeFile(dir / "other.csv", report(n, 2, 50, 45, "", tools::fingerprintText(other)));
    const SheetRun run = runSheet(dir.path(), {saved.path, "--short", "none", "--tolerance-report",
                                               "other.csv", "--pdf", "o.pdf"});
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_NE(run.err.find("is the report of another design:\n  " + std::string(c.says)),
              std::string::npos)
        << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.pdf")) << c.name;
  }
  writeFile(dir / "old.csv", report(n, 2, 50, 45));
  const SheetRun old = runSheet(dir.path(), {saved.path, "--tolerance-report", "old.csv"});
  EXPECT_EQ(old.status, 2);
  EXPECT_NE(old.err.find("carries no design fingerprint"), std::string::npos) << old.err;
}

}  // namespace
}  // namespace arven::test
