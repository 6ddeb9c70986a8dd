#pragma once
// Interrupt, hang-up and terminate (or the signals given) held back for a scope: they stay
// pending while the work goes on, so every scratch file is removed and every output written
// whole or put back before the program ends, and then it ends by the very signal, as a shell
// loop expects. The one way the companion tools and the engine runner hold signals; scopes nest
// (each puts back the mask it found).
#include <signal.h>

#include <initializer_list>

namespace arven {

class HeldSignals {
 public:
  explicit HeldSignals(std::initializer_list<int> signals = {SIGINT, SIGTERM, SIGHUP});
  ~HeldSignals();  // the mask as it was: a signal still pending then takes its course
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  // A descriptor that becomes readable when one of the signals arrives (signalfd, non-blocking),
  // for a wait on children or files; -1 when none can be made.
  int fd() const { return fd_; }
  // The signal that arrived, taken off the descriptor; 0 when none is waiting.
  int take() const;
  // Ends the program by the signal if one of interrupt, hang-up or terminate is pending;
  // returns otherwise.
  void endIfSignalled() const;

 private:
  sigset_t set_{}, previous_{};
  int fd_ = -1;
};

// One of interrupt, hang-up and terminate pending (held and arrived), or 0: the command stops
// before its next step.
int pendingTermination();

// Makes sig pending again after a descriptor took it, so the program still ends by it.
void holdAgain(int sig);

}  // namespace arven
