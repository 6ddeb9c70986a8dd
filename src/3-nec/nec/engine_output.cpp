/*
 * Turns the engine's printed output into per-frequency results with a line-by-line state machine.
 * A FREQUENCY line opens a block, the input-parameters heading arms reading of the source row, and
 * a pattern heading arms the table after it. Within one frequency, tables go by their order to the
 * azimuth, elevation and takeoff cuts. engineErrorLines separately picks out the text that
 * explains a stop.
 */
#include "nec/engine_output.hpp"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace arven::nec {

namespace {

// Reads leading numbers of a line; returns how many were read (up to max).
std::size_t leadingNumbers(const std::string& line, double* out, std::size_t max) {
  const char* p = line.c_str();
  std::size_t n = 0;
  while (n < max) {
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    // A number must end at a space, a carriage return or the line's end, so a token such as 12.5X
    // stops the count.
    if (end == p || (*end != ' ' && *end != '\0' && *end != '\r')) break;
    out[n++] = x;
    p = end;
  }
  return n;
}

bool isBlank(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

}  // namespace

void readEngineOutput(std::istream& output, const std::function<void(FrequencyResult&&)>& each) {
  std::optional<FrequencyResult> block;
  enum class State { Other, Input, PatternHead, Pattern } state = State::Other;
  int tables = 0;  // pattern tables of this frequency so far
  for (std::string line; std::getline(output, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const std::size_t at = line.find("FREQUENCY :"); at != std::string::npos) {
      if (block) each(std::move(*block));
      block.emplace();
      // 11 is the length of "FREQUENCY :", so strtod starts just after the colon and ignores text
      // after the number.
      block->mhz = std::strtod(line.c_str() + at + 11, nullptr);
      state = State::Other;
      tables = 0;
      continue;
    }
    if (!block) continue;
    FrequencyResult& b = *block;
    if (line.find("ANTENNA INPUT PARAMETERS") != std::string::npos) {
      state = State::Input;
    } else if (line.find("RADIATION PATTERNS") != std::string::npos) {
      state = State::PatternHead;
      ++tables;
    } else if (state == State::Input) {
      // TAG SEG V(re im) I(re im) Z(re im) ...: the first row of numbers is the source.
      double v[8];
      // Heading and unit rows give fewer than eight numbers and are passed over; after the source
      // row the state leaves Input, so later rows are ignored.
      if (leadingNumbers(line, v, 8) == 8) {
        b.impedance = {v[6], v[7]};
        b.haveImpedance = true;
        state = State::Other;
      }
    } else if (state == State::PatternHead) {
      // Waiting for the DEGREES column heading keeps heading text out of the table.
      if (line.find("DEGREES") != std::string::npos) state = State::Pattern;
    } else if (state == State::Pattern) {
      // THETA PHI VERTC HORIZ TOTAL ...; the table ends at a blank line.
      double v[5];
      // A fourth or later table also lands in takeoffCut.
      if (isBlank(line))
        state = State::Other;
      else if (leadingNumbers(line, v, 5) == 5)
        // Azimuths from 0 to 360: a cut that starts at the front runs past 360.
        (tables == 1   ? b.pattern
         : tables == 2 ? b.elevation
                       : b.takeoffCut)
            .push_back({std::fmod(v[1], 360.0), v[4], v[0]});
    }
  }
  // No FREQUENCY line follows the last block, so it is flushed here.
  if (block) each(std::move(*block));
}

std::vector<FrequencyResult> readEngineOutput(const std::string& output) {
  std::vector<FrequencyResult> blocks;
  std::istringstream in(output);
  readEngineOutput(in, [&](FrequencyResult&& r) { blocks.push_back(std::move(r)); });
  return blocks;
}

std::string engineErrorLines(const std::string& output) {
  const std::vector<std::string> all = lines(output);
  std::size_t from = all.size();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].find("ERROR") != std::string::npos) {
      from = i;
      break;
    }
  // Without an ERROR line, take the last paragraph: for lines A, blank, B, C, blank, from ends at
  // B.
  if (from == all.size()) {
    std::size_t end = all.size();
    while (end > 0 && isBlank(all[end - 1])) --end;
    from = end;
    while (from > 0 && !isBlank(all[from - 1])) --from;
  }
  std::string text;
  for (std::size_t i = from; i < all.size(); ++i) {
    if (isBlank(all[i])) continue;
    const std::size_t start = all[i].find_first_not_of(' ');
    text += all[i].substr(start) + "\n";
  }
  return text;
}

}  // namespace arven::nec
