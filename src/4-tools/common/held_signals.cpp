/*
 * Blocks SIGINT, SIGTERM and SIGHUP while a HeldTermination lives, so these signals stay pending
 * rather than ending the program mid-step. previousMask is a single file-level variable, so the
 * destructor restores the mask that the latest constructor saved.
 */
#include "common/held_signals.hpp"

#include <pthread.h>

#include <csignal>
#include <initializer_list>

namespace arven::analyze {

namespace {

sigset_t terminationSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
  return set;
}

sigset_t previousMask;

}  // namespace

HeldTermination::HeldTermination() {
  const sigset_t set = terminationSet();
  pthread_sigmask(SIG_BLOCK, &set, &previousMask);
}

HeldTermination::~HeldTermination() { pthread_sigmask(SIG_SETMASK, &previousMask, nullptr); }

void HeldTermination::endIfSignalled() {
  const int sig = pendingTermination();
  if (sig == 0) return;
  // The default action, then the signal let through: the program ends by it.
  std::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  // Once the signal is unblocked with its default action, raising it ends the program by that
  // signal.
  std::raise(sig);
}

int pendingTermination() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    if (sigismember(&pending, sig) == 1) return sig;
  return 0;
}

void holdAgain(int sig) {
  // While the signal is blocked, raising it leaves it pending again; 0 does nothing.
  if (sig > 0) std::raise(sig);
}

}  // namespace arven::analyze
