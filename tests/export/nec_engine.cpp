/*
 * Runs nec2c on a deck file and parses its printed output into one block per frequency, each with
 * the source's input impedance and its radiation-pattern points. runNec writes nothing itself: it
 * shells out, collects exit status, error text and output, and hands the output to parseNecOutput.
 * beamFigures then reduces an azimuth block to a lobe direction, lobe gain and front-to-back
 * ratio, using mainLobe, gainToward and angleApart, and describe formats those for the log.
 * wireDeck builds a minimal free-space deck from wires read back out of an exported model so that
 * model can be run the same way.
 */
#include "export/nec_engine.hpp"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/harness.hpp"

namespace arven::test {

// A run counts as failed on a nonzero exit, any error text, or no frequency block found in the
// output.
bool NecResult::failed() const { return status != 0 || !errors.empty() || blocks.empty(); }

// The shell's command -v exits 0 only when nec2c is found on the PATH.
bool haveNec2c() { return std::system("command -v nec2c >/dev/null 2>&1") == 0; }

NecResult runNec(const std::string& deckPath) {
  NecResult r;
  // nec2c refuses long file names: run it in the deck's directory on the bare names.
  const std::filesystem::path deck(deckPath);
  // A bare file name has an empty parent, so "." gives cd a target.
  const std::string dir = deck.parent_path().empty() ? "." : deck.parent_path().string();
  const std::string base = deck.filename().string();
  const std::string out = deckPath + ".out", err = deckPath + ".err";
  // Removed first so a run that writes no output is not read back as the previous run's file.
  std::remove(out.c_str());
  // The size of the runs is bounded by the decks the tests build; timeout only guards a hang.
  const std::string cmd = "cd '" + dir + "' && timeout 120 nec2c -i '" + base + "' -o '" + base +
                          ".out' >/dev/null 2>'" + base + ".err'";
  const int raw = std::system(cmd.c_str());
  // A run killed by a signal did not exit normally and becomes -1, so failed() reports it.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.errors = readFile(err);
  r.output = readFile(out);
  // Card errors stop nec2c with a message in its output.
  if (r.output.find("ERROR") != std::string::npos && r.errors.empty())
    r.errors = "ERROR in the output";
  r.blocks = parseNecOutput(r.output);
  return r;
}

namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// True when each of the first count words parses wholly as a number; "12a" fails because strtod
// stops before its end, and an empty conversion fails too.
bool startsWithNumbers(const std::vector<std::string>& w, std::size_t count) {
  if (w.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    char* end = nullptr;
    std::strtod(w[i].c_str(), &end);
    if (end == w[i].c_str() || *end != '\0') return false;
  }
  return true;
}

double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

// A line-driven state machine: a FREQUENCY line opens a new block, the input-parameter and
// radiation-pattern headings switch state, and a pattern table ends at its first blank line.
std::vector<NecBlock> parseNecOutput(const std::string& output) {
  std::vector<NecBlock> blocks;
  std::istringstream in(output);
  enum { None, Input, PatternHead, Pattern } state = None;
  for (std::string line; std::getline(in, line);) {
    if (line.find("FREQUENCY :") != std::string::npos) {
      blocks.emplace_back();
      blocks.back().mhz = number(line.substr(line.find(':') + 1));
      state = None;
      continue;
    }
    // Lines before the first frequency have no block to belong to.
    if (blocks.empty()) continue;
    NecBlock& b = blocks.back();
    if (line.find("ANTENNA INPUT PARAMETERS") != std::string::npos) {
      state = Input;
      continue;
    }
    if (line.find("RADIATION PATTERNS") != std::string::npos) {
      state = PatternHead;
      continue;
    }
    const auto w = words(line);
    switch (state) {
      case Input:
        // TAG SEG Vr Vi Ir Ii Zr Zi ...: the first numeric row is the source.
        if (startsWithNumbers(w, 8)) {
          b.impedance = {number(w[6]), number(w[7])};
          b.haveImpedance = true;
          state = None;
        }
        break;
      case PatternHead:
        if (line.find("DEGREES") != std::string::npos) state = Pattern;
        break;
      case Pattern:
        if (blank(line)) {
          state = None;
        } else if (startsWithNumbers(w, 5)) {
          // Theta, phi, and the fifth word, the total-gain column.
          b.pattern.push_back({number(w[0]), number(w[1]), number(w[4])});
        }
        break;
      case None:
        break;
    }
  }
  return blocks;
}

PatternPoint mainLobe(const std::vector<PatternPoint>& pattern) {
  // Starting at -1e9 lets any real gain win; an empty pattern yields phi 0 at -1e9, and among
  // equal gains the first is kept.
  PatternPoint best{0, 0, -1e9};
  for (const auto& p : pattern)
    if (p.gain > best.gain) best = p;
  return best;
}

double angleApart(double a, double b) {
  // Folds the difference into 0 to 180: 350 and 10 differ by 340, which becomes 20.
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

double gainToward(const std::vector<PatternPoint>& pattern, double phi) {
  double best = 1e9, gain = -1e9;
  for (const auto& p : pattern) {
    const double apart = angleApart(p.phi, phi);
    if (apart < best) best = apart, gain = p.gain;
  }
  return gain;
}

BeamFigures beamFigures(const NecBlock& azimuth) {
  BeamFigures f;
  f.mhz = azimuth.mhz;
  f.impedance = azimuth.impedance;
  const PatternPoint lobe = mainLobe(azimuth.pattern);
  f.lobePhi = lobe.phi;
  f.lobeGain = lobe.gain;
  // Gain at the point nearest phi 0 minus gain nearest phi 180, e.g. 7.2 and -3.0 dBi give 10.2
  // dB.
  f.frontToBack = gainToward(azimuth.pattern, 0) - gainToward(azimuth.pattern, 180);
  return f;
}

std::string describe(const BeamFigures& f) {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "%.3f MHz: Z = %.1f %+.1fj ohm, lobe phi %.0f at %.2f dBi, F/B %.1f dB", f.mhz,
                f.impedance.real(), f.impedance.imag(), f.lobePhi, f.lobeGain, f.frontToBack);
  return buf;
}

std::string wireDeck(const std::vector<ModelWire>& wires, std::size_t sourceIndex,
                     double maxSegmentInches, double startMHz, double stepMHz, int count) {
  std::ostringstream deck;
  // Ten significant digits keep coordinates from being rounded to the stream's default six.
  deck.precision(10);
  deck << "CM wires of an exported model\nCE\n";
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const ModelWire& w = wires[i];
    const double len = std::hypot(w.x2 - w.x1, w.y2 - w.y1, w.z2 - w.z1);
    int segs =
        i == sourceIndex ? 1 : std::max(1, static_cast<int>(std::ceil(len / maxSegmentInches)));
    deck << "GW " << i + 1 << ' ' << segs << ' ' << w.x1 << ' ' << w.y1 << ' ' << w.z1 << ' '
         << w.x2 << ' ' << w.y2 << ' ' << w.z2 << ' ' << w.diameter / 2 << '\n';
  }
  // The GS scale 0.0254 turns the inch coordinates into metres.
  deck << "GS 0 0 0.0254\nGE 0\n";
  deck << "EX 0 " << sourceIndex + 1 << " 1 0 1. 0.\n";
  deck << "FR 0 " << count << " 0 0 " << startMHz << ' ' << stepMHz << '\n';
  deck << "RP 0 1 360 1000 90. 0. 0. 1.\nEN\n";
  return deck.str();
}

}  // namespace arven::test
