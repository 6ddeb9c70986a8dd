// arven-sheet's outputs sent to the streams a shell gives it: standard output by its names (to a
// file and into a pipe), a FIFO with one reader, process substitution, standard error. Each case
// is a bash line run under a hard time limit in its own directory; a reader is started first and
// the program only once the reader waits on the FIFO (the kernel says so in its wchan).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/output_cases.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

std::vector<StreamCase> streamCases() {
  std::vector<StreamCase> cases = standardStreamCases("--csv", "f.csv");
  cases.push_back(
      {"TwoOutputsToStandardOutputAreRefused",
       "\"$SHEET\" BEAM.LPD --csv - --svg /dev/stdout > table.txt; echo $? > status.txt", 2, "",
       false, "name the same file", ""});
  return cases;
}

class SheetStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SheetStreams, OutputGoesWhereTheUserPointsIt) {
  const StreamCase& c = GetParam();
  TempDir dir("sheet-stream-" + c.label);
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  StreamTool sheet;
  sheet.definition =
      "SHEET=" + shellQuoted(sheetProgram()) + "; tool() { \"$SHEET\" BEAM.LPD --csv \"$1\"; }";
  sheet.plainName = "plain.csv";
  runStreamCase(dir.path(), sheet, c);
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetStreams, ::testing::ValuesIn(streamCases()),
                         [](const auto& param) { return param.param.label; });

}  // namespace
}  // namespace arven::test
