// arven-sheet's outputs sent to the streams a shell gives it: standard output by its names (to a
// file and into a pipe), a FIFO with one reader, process substitution, standard error. Each case
// is a bash line run under a hard time limit in its own directory; a reader is started first and
// the program only once the reader waits on the FIFO (the kernel says so in its wchan).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sheet/sheet_support.hpp"
#include "support/harness.hpp"
#include "support/temp_dir.hpp"

namespace arven::test {
namespace {

namespace fs = std::filesystem;

struct StreamCase {
  const char* label;
  // Run by bash in the case's directory; $SHEET is the program, BEAM.LPD the design.
  const char* script;
  int status;           // the program's exit status, as the script reports it in status.txt
  const char* got;      // the file that must hold what was sent ("" for none)
  bool tableFirst;      // got holds the printed table, then the CSV
  const char* message;  // a piece of standard error ("" when it must be empty)
};

// A FIFO's reader, waited for until it is blocked opening it: then the program finds it there.
constexpr char kReader[] =
    "mkfifo f.csv; cat f.csv > got.txt & reader=$!; "
    "until grep -qx wait_for_partner /proc/$reader/wchan 2>/dev/null; do sleep 0.01; done; ";

const std::vector<StreamCase>& streamCases() {
  static const std::vector<StreamCase> cases = {
      {"StdoutNamedToAFile", "$SHEET BEAM.LPD --csv /dev/stdout > got.txt; echo $? > status.txt", 0,
       "got.txt", true, ""},
      {"DashToAFile", "$SHEET BEAM.LPD --csv - > got.txt; echo $? > status.txt", 0, "got.txt", true,
       ""},
      {"FdOneToAFile", "$SHEET BEAM.LPD --csv /dev/fd/1 > got.txt; echo $? > status.txt", 0,
       "got.txt", true, ""},
      {"StdoutIntoAPipe",
       "$SHEET BEAM.LPD --csv /dev/stdout | cat > got.txt; echo ${PIPESTATUS[0]} > status.txt", 0,
       "got.txt", true, ""},
      {"DashIntoAPipe",
       "$SHEET BEAM.LPD --csv - | cat > got.txt; echo ${PIPESTATUS[0]} > status.txt", 0, "got.txt",
       true, ""},
      {"AFifoWithOneReader",
       "$SHEET BEAM.LPD --csv f.csv > table.txt; echo $? > status.txt; wait $reader", 0, "got.txt",
       false, ""},
      {"ProcessSubstitution",
       "$SHEET BEAM.LPD --csv >(cat > got.txt) > table.txt; echo $? > status.txt; wait $!", 0,
       "got.txt", false, ""},
      {"AFifoWithoutReader",
       "mkfifo f.csv; $SHEET BEAM.LPD --csv f.csv > table.txt; echo $? > status.txt", 5, "", false,
       "cannot write f.csv: it is a FIFO that no program is reading; nothing was sent to it"},
      {"StandardErrorIsRefused",
       "$SHEET BEAM.LPD --csv /dev/stderr > table.txt; echo $? > status.txt", 2, "", false,
       "--csv: cannot write /dev/stderr: standard error is kept for the program's messages"},
      {"TheFileBehindStandardOutputIsRefused",
       "$SHEET BEAM.LPD --csv got.txt > got.txt; echo $? > status.txt", 2, "", false,
       "--csv got.txt is the file standard output goes to"},
      {"TwoOutputsToStandardOutputAreRefused",
       "$SHEET BEAM.LPD --csv - --svg /dev/stdout > table.txt; echo $? > status.txt", 2, "", false,
       "name the same file"},
  };
  return cases;
}

class SheetStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SheetStreams, OutputGoesWhereTheUserPointsIt) {
  const StreamCase& c = GetParam();
  TempDir dir(std::string("sheet-stream-") + c.label);
  writeFile(dir / "BEAM.LPD", readFile(savedDesigns().at(0).path));
  // What a plain run prints and writes, to compare with.
  const SheetRun plain = runSheet(dir.path(), {"BEAM.LPD", "--csv", "plain.csv"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string csv = readFile(dir / "plain.csv");
  fs::remove(dir / "plain.csv");
  ASSERT_FALSE(csv.empty());

  std::string script = std::string(c.label) == std::string("AFifoWithOneReader") ? kReader : "";
  script += std::string("SHEET=") + shellQuoted(sheetProgram()) + "; " + c.script;
  const CommandRun run =
      runProgram("/usr/bin/timeout", dir.path(), {"-s", "KILL", "120", "bash", "-c", script});
  ASSERT_EQ(run.status, 0) << "the case did not end within its limit\n" << run.err;
  EXPECT_EQ(readFile(dir / "status.txt"), std::to_string(c.status) + "\n") << run.err;
  if (*c.got) {
    EXPECT_EQ(readFile(dir / c.got), c.tableFirst ? plain.out + csv : csv);
    if (!c.tableFirst) {
      EXPECT_EQ(readFile(dir / "table.txt"), plain.out);
    }
  }
  if (*c.message)
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  else
    EXPECT_EQ(run.err, plain.err);
  // Nothing hidden left beside the outputs.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind(".arven-", 0), 0u) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetStreams, ::testing::ValuesIn(streamCases()),
                         [](const auto& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace arven::test
