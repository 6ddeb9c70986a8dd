#pragma once
// Runs the engine (nec2c) as child processes, one per deck, side by side, in a private
// temporary directory that is removed afterwards, under one time limit for all of them.
#include <chrono>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace arven::nec {

// The engine's program file found on PATH, or nothing.
std::optional<std::string> findEngine(const std::string& name = "nec2c");

struct EngineRun {
  enum class Status { Done, Refused, TimedOut, Interrupted, Failed } status = Status::Failed;
  int signal = 0;                    // the signal that interrupted the run
  std::vector<std::string> outputs;  // the output file of each deck, in deck order (when Done)
  std::string message;               // what went wrong: the engine's own lines, or ours
};

// Starts one engine process per deck at once and waits for all of them; at the limit, or on an
// interrupt, hang-up or terminate signal, every process still running is killed (the scratch
// directory is removed either way). Refused: a process ended with a non-zero status or wrote no
// output.
EngineRun runEngine(const std::string& engine, const std::vector<std::string>& decks,
                    std::chrono::milliseconds limit);

// The same, but when all went well each output is handed to read, in deck order, as a stream
// from its file before the scratch directory goes, rather than kept whole in outputs: a long
// sweep's output is never held in memory.
using EngineOutputRead = std::function<void(std::size_t part, std::istream& output)>;
EngineRun runEngine(const std::string& engine, const std::vector<std::string>& decks,
                    std::chrono::milliseconds limit, const EngineOutputRead& read);

}  // namespace arven::nec
