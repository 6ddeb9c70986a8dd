#include "optimize/stop_signals.hpp"

#include "console/held_signals.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace arven::optimize {

// The search keeps the three signals held (console/held_signals, the holder every tool and the
// engine runner use) from its start to its end: a signal waits, pending, until the search looks
// for it between evaluations, and the engine runner takes it from its descriptor while nec2c
// runs.
void catchStopSignals() { static const HeldSignals held; }

int stopSignal() { return pendingTermination(); }

void noteStopSignal(int signal) { holdAgain(signal); }

void dieBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace arven::optimize
