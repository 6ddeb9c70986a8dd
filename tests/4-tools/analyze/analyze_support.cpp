/*
 * Helpers that run the built arven-analyze and check what it leaves behind. runAnalyze and mpiRun
 * both go through runProgram with a command prefix: a PATH that hides nec2c, or a kill timeout
 * with an MPI environment. expectErrorAndNothingWritten builds a fresh bench of good, refused and
 * broken inputs, runs one failing case with outputs added, and checks that no file was written or
 * replaced. svgTexts pulls the visible characters of each text element out of a page, so the plot
 * tests can compare labels.
 */
#include "analyze/analyze_support.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "export/export_fixtures.hpp"
#include "files/design_file.hpp"
#include "support/harness.hpp"

namespace arven::test {

// ARVEN_ANALYZE_PROGRAM is a preprocessor macro, so the path is fixed when this file is compiled.
std::string analyzeProgram() { return ARVEN_ANALYZE_PROGRAM; }

CommandRun runAnalyze(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& pathDir) {
  // An empty pathDir gives an empty prefix and the run keeps the caller's PATH; otherwise PATH is
  // replaced, not extended, so only that directory is searched for nec2c.
  return runProgram(ARVEN_ANALYZE_PROGRAM, dir, args,
                    pathDir.empty() ? "" : "PATH=" + shellQuoted(pathDir));
}

// Prints only the name, so gtest messages for a failing parameter show the case by its name.
std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.name; }

void expectErrorAndNothingWritten(const ErrorCase& c) {
  namespace fs = std::filesystem;
  const TempDir dir("analyze-error");
  const Design d = lpdaDesign(14, 29, 6, 0.15f, 1.0f, 100);
  const std::string good = necDeck(d, plainAnswers(d, 3));
  writeFile(dir / "GOOD.NEC", good);
  writeFile(dir / "GOOD.ANT", good);
  writeFile(dir / "GOOD.LPD", designFileText(d, true));
  std::string refused = good;
  // Swaps five characters for five, so the rest of the deck stays as it was and only that first GW
  // card changes.
  refused.replace(refused.find("GW 2 "), 5, "GW 2.");
  writeFile(dir / "REFUSED.NEC", refused);
  writeFile(dir / "OLD.LPA", designFileText(d, false));
  writeFile(dir / "BROKEN.LPD", " 14 30 0.9\r\n");
  std::string noSource = good;
  // Erases only the first EX card, its newline included: the length is the position of the next
  // newline plus one, minus the card's start.
  noSource.erase(noSource.find("EX "),
                 noSource.find('\n', noSource.find("EX ")) + 1 - noSource.find("EX "));
  writeFile(dir / "NOSOURCE.NEC", noSource);
  // Replaces the text from "FR 0 " up to the next " 0 0 " with "FR 0 " and the count; for example
  // "FR 0 7 0 0 ..." becomes "FR 0 300000000 0 0 ...".
  auto withCount = [&](const std::string& count) {
    std::string deck = good;
    const std::size_t fr = deck.find("FR 0 ");
    deck.replace(fr, deck.find(" 0 0 ", fr) - fr, "FR 0 " + count);
    return deck;
  };
  writeFile(dir / "ABSURD.NEC", withCount("99999999999"));
  writeFile(dir / "HUGE.NEC", withCount("300000000"));
  fs::create_directory(dir / "DIR.NEC");
  writeFile(dir / "old.csv", "the old table\n");
  // An empty directory, used as the whole PATH when the case hides the engine.
  const fs::path emptyPath = dir / "empty-path";
  fs::create_directory(emptyPath);

  std::vector<std::string> args = c.args;
  for (const char* out : {"--csv", "old.csv", "--plot", "new.svg"}) args.push_back(out);
  // A case whose second argument is --plot already names its plot, so the appended "--plot
  // new.svg" is dropped; {"GOOD.NEC", "--plot", "x.png"} then runs with --csv old.csv only.
  if (c.args.size() > 1 && c.args[1] == "--plot")
    args.resize(args.size() - 2);  // its own plot name
  const CommandRun run = runAnalyze(dir.path(), args, c.hideEngine ? emptyPath.string() : "");
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  // rfind at position 0 works as a starts-with test: every message must begin with the program's
  // prefix.
  EXPECT_EQ(run.err.rfind("arven-analyze: ", 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
  // Nothing written: the old CSV as it was, no plot, no temporary left.
  EXPECT_EQ(readFile(dir / "old.csv"), "the old table\n");
  // A name containing "new." (the plot, or a scratch file named after it) or a name starting with
  // a dot fails the case.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.find("new.") == std::string::npos && name[0] != '.') << name;
  }
}

// Each element's characters run from the end of its opening tag to the next "</text>". Nested tags
// are skipped through inTag. Hex character references below 0x80 become that character, for
// example "&#x41;" gives 'A', and larger ones become '?'. Named entities such as "&amp;" stay as
// written.
std::vector<std::string> svgTexts(const std::string& svg) {
  std::vector<std::string> texts;
  std::size_t at = 0;
  while ((at = svg.find("<text", at)) != std::string::npos) {
    const std::size_t end = svg.find("</text>", at);
    // A "<text" with no closing tag ends the scan; the texts found so far are returned.
    if (end == std::string::npos) break;
    std::string chars;
    bool inTag = false;
    for (std::size_t i = svg.find('>', at) + 1; i < end; ++i) {
      const char c = svg[i];
      if (c == '<')
        inTag = true;
      else if (c == '>')
        inTag = false;
      else if (!inTag && c == '&' && svg.compare(i, 3, "&#x") == 0) {
        const std::size_t semi = svg.find(';', i);
        const unsigned long code =
            std::strtoul(svg.substr(i + 3, semi - i - 3).c_str(), nullptr, 16);
        if (code < 0x80)
          chars += static_cast<char>(code);
        else
          chars += '?';
        // i lands on the ';', and the loop's ++i moves past it.
        i = semi;
      } else if (!inTag)
        chars += c;
    }
    texts.push_back(chars);
    // The next search starts at this element's "</text>", so one element is never read twice.
    at = end;
  }
  return texts;
}

std::string mpiEnvironment(const std::string& tmp, const std::string& path) {
  std::string env =
      "OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 TMPDIR=" + shellQuoted(tmp);
  // Unlike runAnalyze, this puts path in front of the existing PATH instead of replacing it.
  if (!path.empty()) env += " PATH=" + shellQuoted(path) + ":\"$PATH\"";
  return env;
}

// --oversubscribe lets Open MPI start more ranks than this machine has cores. The timeout kills
// mpirun after 300 seconds, and env sets the given environment for it.
CommandRun mpiRun(const std::string& dir, int ranks, const std::vector<std::string>& args,
                  const std::string& env) {
  std::vector<std::string> all = {"-np", std::to_string(ranks), "--oversubscribe",
                                  analyzeProgram()};
  all.insert(all.end(), args.begin(), args.end());
  // A hard limit over the whole job.
  return runProgram("mpirun", dir, all, "timeout -s KILL 300 env " + env);
}

}  // namespace arven::test
