#pragma once
// The progress line on standard error, rewritten in place, when that is a terminal; nothing
// otherwise (a log file or pipe gets only the results).
#include <chrono>
#include <optional>
#include <string>

namespace arven::optimize {

class ProgressLine {
 public:
  // With a deadline, the estimate of the time left is at most the time to it.
  explicit ProgressLine(std::optional<std::chrono::steady_clock::time_point> deadline = {});
  bool shown() const { return terminal_; }
  // evaluations done of budget, the best so far in words; the estimate from the pace so far.
  void update(int done, int budget, const std::string& best);
  void say(const std::string& text);
  void clear();

 private:
  bool terminal_ = false;
  std::chrono::steady_clock::time_point started_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
};

// m:ss
std::string clockText(double seconds);
// "about m:ss left", or "more than an hour left".
std::string timeLeftText(double seconds);

}  // namespace arven::optimize
