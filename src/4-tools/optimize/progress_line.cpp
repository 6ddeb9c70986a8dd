/*
 * Keeps one status line on standard error, redrawn in place, and writes nothing when standard
 * error is not a terminal. The constructor records that check and the start time once; update, say
 * and clear each return at once when it failed. Update builds the text (evaluations done of the
 * budget, the best so far, the elapsed time and an estimate of the time left) and hands it to say.
 */
#include "optimize/progress_line.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace arven::optimize {

std::string clockText(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  char buf[32];
  // For example, 125.4 seconds rounds to 125 and prints as "2:05"; negative times print as "0:00".
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

std::string timeLeftText(double seconds) {
  // An estimate from the pace so far: minutes and seconds are worth saying within the hour only.
  if (!(seconds <= 3600)) return "more than an hour left";
  return "about " + clockText(seconds) + " left";
}

ProgressLine::ProgressLine(std::optional<std::chrono::steady_clock::time_point> deadline)
    : terminal_(isatty(STDERR_FILENO) == 1),
      started_(std::chrono::steady_clock::now()),
      deadline_(deadline) {}

void ProgressLine::update(int done, int budget, const std::string& best) {
  if (!terminal_) return;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  std::string line = std::to_string(done) + "/" + std::to_string(budget) + " evaluations, best " +
                     best + ", " + clockText(elapsed);
  // Needs at least one evaluation to have a pace, and skips the estimate once the budget is
  // reached.
  if (done > 0 && budget > done) {
    // For example, 20 of 100 done in 40 s is 2 s each, so 160 s or "about 2:40 left".
    double left = elapsed / done * (budget - done);
    if (deadline_)
      left = std::min(
          left,
          std::chrono::duration<double>(*deadline_ - std::chrono::steady_clock::now()).count());
    line += ", " + timeLeftText(left);
  }
  say(line);
}

void ProgressLine::say(const std::string& text) {
  if (!terminal_) return;
  // The carriage return goes back to the line's start, and ESC [K erases what a longer earlier
  // line left behind.
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
}

void ProgressLine::clear() {
  if (!terminal_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
}

}  // namespace arven::optimize
