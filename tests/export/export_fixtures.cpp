/*
 * Shared helpers for the export tests: builders for finished Designs, text splitters that insist
 * on CR LF line ends, readers that turn AO and Nec4Win95 wire lines back into a WireModel, and
 * checks on NEC results and screen text. Both readers go through crlfLines and fields, so a bad
 * line end is reported as a failure while parsing still continues. necAnswers and typeNec read the
 * same NecScript. The first builds the answer struct for direct calls, and the second types the
 * same answers into a TestConsole, so an export can be run either way.
 */
#include "export/export_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "console/fields.hpp"
#include "design/entry_math.hpp"

namespace arven::test {

// Round numbers keep the expected files writable by hand: TAU 0.75 from L 400 and D 40 gives
// elements 400, 300, 225 and 168.75 spaced 40, 30 and 22.5. computeElementTable must run after F1
// through D[1] are set, and the L/D ratios read its L[4].
Design handDesign() {
  Design d;
  d.F1 = 14, d.FH = 30, d.TAU = 0.75f, d.N = 4;
  d.L[1] = 400, d.D[1] = 40;
  d.SIGMA = 0.05f;
  d.DIAR = d.DIA = 1;
  d.DIAF = 0.421875f;
  computeElementTable(d);
  d.LD_REAR = d.L[1] / d.DIAR;
  d.LD_FRONT = d.L[4] / d.DIAF;
  d.ZCHAR = 100, d.RIN = 75;
  d.HAVE_PARAMS = d.HAVE_DESIGN = true;
  return d;
}

// Builds a design in dependent order: TAU from the count and FA, L[1] from F1 and the rear
// diameter, and D[1] = 2·SIGMA·L[1]. Then come the element table, the front L/D, the impedances
// and a feeder search for zin, each step reading what the earlier ones stored.
Design lpdaDesign(float f1, float fh, float n, float sigma, float diar, float zin) {
  Design d;
  d.F1 = f1, d.FH = fh, d.N = n, d.SIGMA = sigma, d.DIAR = d.DIA = diar;
  d.FA = sizingFrequency(fh);
  d.TAU = tauFromCount(f1, d.FA, n);
  d.L[1] = longestElement(f1, diar);
  d.D[1] = static_cast<float>(2.0 * sigma * d.L[1]);
  d.DIAF = frontDiameter(d.TAU, n, diar);
  computeElementTable(d);
  d.LD_REAR = static_cast<float>(double(d.L[1]) / d.DIAR);
  // The front ratio uses the element at elementIndex(n), as handDesign does with L[4] for N = 4.
  d.LD_FRONT = static_cast<float>(double(d.L[elementIndex(n)]) / d.DIAF);
  computeDipoleImpedances(d);
  feederSearch(d, zin);
  d.HAVE_PARAMS = d.HAVE_DESIGN = true;
  return d;
}

// Splits at LF and adds a test failure for any LF without a CR before it or any text left after
// the last LF. The line is still returned in either case, so callers keep parsing.
std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
      ADD_FAILURE() << "text ends without a line end: " << text.substr(start);
      lines.push_back(text.substr(start));
      break;
    }
    if (lf == start || text[lf - 1] != '\r')
      ADD_FAILURE() << "LF without CR after: " << text.substr(start, lf - start);
    // The bool drops one character when a CR precedes the LF, and the lf > start guard stops an
    // empty line from reading before its start.
    lines.push_back(text.substr(start, lf - start - (lf > start && text[lf - 1] == '\r')));
    start = lf + 1;
  }
  return lines;
}

// Splits on runs of whitespace, so padding like " 1  -5" yields no empty fields.
std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// rfind starting at position 0 can only match at the very start of the line.
std::vector<std::string> linesStarting(const std::vector<std::string>& lines,
                                       const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

namespace {

// strtod must consume something and stop exactly at the terminator for each field from `from` on;
// otherwise the line is not a wire line.
bool allNumbers(const std::vector<std::string>& f, std::size_t from) {
  for (std::size_t i = from; i < f.size(); ++i) {
    char* end = nullptr;
    std::strtod(f[i].c_str(), &end);
    if (end == f[i].c_str() || *end) return false;
  }
  return true;
}

// Does no end check; callers pass allNumbers first.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace

// Only lines of exactly eight numbers starting with 1 become wires, which filters out headers and
// blanks. The "Wire" line holds the 1-based source number, which is turned into an index.
WireModel readAoWires(const std::string& text) {
  WireModel m;
  long source = -1;
  for (const auto& line : crlfLines(text)) {
    const auto f = fields(line);
    if (f.size() == 8 && f[0] == "1" && allNumbers(f, 0)) {
      m.wires.push_back(
          {num(f[1]), num(f[2]), num(f[3]), num(f[4]), num(f[5]), num(f[6]), num(f[7])});
    } else if (line.rfind("Wire ", 0) == 0 && f.size() >= 2) {
      source = std::strtol(f[1].c_str(), nullptr, 10);  // "Wire  15, Center"
    }
  }
  // A missing or out-of-range source adds a failure and leaves m.source at its default.
  if (source < 1 || static_cast<std::size_t>(source) > m.wires.size())
    ADD_FAILURE() << "no usable source wire in the AO file (" << source << ")";
  else
    m.source = static_cast<std::size_t>(source - 1);
  return m;
}

// GW lines have ten fields: tag, segments, then the same seven numbers as AO lines; the segment
// field f[2] is not kept.
WireModel readN4wWires(const std::string& text) {
  WireModel m;
  std::vector<long> tags;
  for (const auto& line : crlfLines(text)) {
    const auto f = fields(line);
    if (f.size() == 10 && f[0] == "GW" && allNumbers(f, 1)) {
      tags.push_back(std::strtol(f[1].c_str(), nullptr, 10));
      m.wires.push_back(
          {num(f[3]), num(f[4]), num(f[5]), num(f[6]), num(f[7]), num(f[8]), num(f[9])});
    }
  }
  // Tags run 1, 2, 3 ... in file order; the source is the last wire, the one of 2 segments.
  for (std::size_t i = 0; i < tags.size(); ++i)
    if (tags[i] != static_cast<long>(i + 1))
      ADD_FAILURE() << "tag " << tags[i] << " at wire " << i + 1;
  if (m.wires.empty())
    ADD_FAILURE() << "no GW lines";
  else
    m.source = m.wires.size() - 1;
  return m;
}

// Needs an unfailed result with at least azimuthBlocks blocks, each with a finite impedance. The
// figures of each azimuth block are printed. The middle block's lobe must be within 15 degrees of
// phi 0 and its front-to-back at least 6.0. An ASSERT failure returns early.
void expectForwardBeam(const NecResult& r, std::size_t azimuthBlocks, const std::string& what) {
  ASSERT_FALSE(r.failed()) << what << ": nec2c status " << r.status << " " << r.errors;
  ASSERT_GE(r.blocks.size(), azimuthBlocks) << what;
  for (const NecBlock& b : r.blocks) {
    ASSERT_TRUE(b.haveImpedance) << what << " at " << b.mhz << " MHz";
    EXPECT_TRUE(std::isfinite(b.impedance.real()) && std::isfinite(b.impedance.imag()))
        << what << " at " << b.mhz << " MHz";
  }
  for (std::size_t i = 0; i < azimuthBlocks; ++i)
    std::printf("    %s  %s\n", what.c_str(), describe(beamFigures(r.blocks[i])).c_str());
  const BeamFigures mid = beamFigures(r.blocks[azimuthBlocks / 2]);
  ASSERT_FALSE(r.blocks[azimuthBlocks / 2].pattern.empty()) << what;
  EXPECT_LE(angleApart(mid.lobePhi, 0), 15.0) << what << ": " << describe(mid);
  EXPECT_GE(mid.frontToBack, 6.0) << what << ": " << describe(mid);
}

// Each text is searched from the end of the previous match, so overlapping or reordered texts
// fail; the first one missing reports the whole screen and stops.
void expectInOrder(const std::string& screen, const std::vector<std::string>& texts) {
  std::size_t at = 0;
  for (const auto& t : texts) {
    const std::size_t found = screen.find(t, at);
    if (found == std::string::npos) {
      ADD_FAILURE() << "not found (in this order): \"" << t << "\"\nscreen:\n" << screen;
      return;
    }
    at = found + t.size();
  }
}

// An empty shortDistance leaves the answer unset, which means no termination; the four ground
// values are read only when ground is on.
NecAnswers necAnswers(const NecScript& s) {
  NecAnswers a;
  a.description = s.description;
  a.nameDate = s.nameDate;
  if (!s.shortDistance.empty()) a.shortDistance = numberFieldValue(s.shortDistance);
  a.vertical = s.vertical;
  if (s.ground)
    a.ground = NecGround{numberFieldValue(s.height), numberFieldValue(s.dielectric),
                         numberFieldValue(s.conductivity), numberFieldValue(s.theta)};
  a.startMHz = numberFieldValue(s.start);
  a.stepMHz = numberFieldValue(s.step);
  a.count = numberFieldValue(s.count);
  return a;
}

// Types answers in dialogue order: the name, description and name/date lines, the termination key
// (with its distance after Y), the vertical and ground keys, the four ground values when ground is
// on, then start, step and count.
void typeNec(TestConsole& tc, const std::string& name, const NecScript& s) {
  tc.line(name).line(s.description).line(s.nameDate);
  if (s.shortDistance.empty()) {
    tc.key("n");
  } else {
    tc.key("Y").line(s.shortDistance);
  }
  tc.key(s.vertical ? "y" : "N");
  tc.key(s.ground ? "Y" : "n");
  if (s.ground) tc.line(s.height).line(s.dielectric).line(s.conductivity).line(s.theta);
  tc.line(s.start).line(s.step).line(s.count);
  tc.line("");  // the closing pause
}

}  // namespace arven::test
