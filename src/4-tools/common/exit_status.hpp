#pragma once
// The exit statuses of the tools: one table, each status meaning the same in every tool, so a
// script that runs them tells an engine failure from bad input the same way for all three. The
// manual pages list them; a stop signal ends a tool by that signal instead.

#include <optional>
#include <string>
#include <utility>

namespace arven::tools {

inline constexpr int kExitOk = 0;
// arven-optimize: no design found meets the limits; the best one found is written.
inline constexpr int kExitNotMet = 1;
// Usage, an input that cannot be read or used, an output refused before the work begins:
// nothing is written and the engine is not started.
inline constexpr int kExitInput = 2;
// nec2c is not installed.
inline constexpr int kExitNoEngine = 3;
// nec2c could not be run, refused the deck, ran out of time or gave no sound answer.
inline constexpr int kExitEngine = 4;
// The work was done but an output could not be written (standard output or a file); the message
// says what stands under each name.
inline constexpr int kExitOutput = 5;

// Tells why on standard error, as "PROGRAM: message" on a line of its own, and gives the status.
int told(const char* program, int status, const std::string& message);

// An error that ends a tool: its status from the table above, and why.
struct Failure {
  int status = kExitInput;
  std::string message;
};
Failure failure(int status, std::string message);

// What a tool's command gives (as SerenityOS's utilities give ErrorOr<int>): its exit status, or
// the failure that ends it, which carries one.
class [[nodiscard]] Ended {
 public:
  Ended(int status) : status_(status) {}  // NOLINT(google-explicit-constructor)
  Ended(Failure f)                        // NOLINT(google-explicit-constructor)
      : status_(f.status), why_(std::move(f.message)) {}
  int status() const { return status_; }
  // Why the command failed; none when it ended with its own status.
  const std::optional<std::string>& why() const { return why_; }

 private:
  int status_;
  std::optional<std::string> why_;
};

// How every tool ends (its main returns this): the status its command gave, the failure told as
// above first. What the command printed must have reached standard output: a success over a
// full disk or a closed pipe (--help, --version, a report) is an output that could not be
// written.
int ended(const char* program, const Ended& command);

}  // namespace arven::tools
