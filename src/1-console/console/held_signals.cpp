/*
 * Blocks the chosen signals for the thread and opens a signalfd on them, and the destructor
 * restores the mask it found. The free functions read the process's pending set to decide whether
 * to end by a signal.
 */
#include "console/held_signals.hpp"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

namespace arven {

HeldSignals::HeldSignals(std::initializer_list<int> signals) {
  sigemptyset(&set_);
  for (int sig : signals) sigaddset(&set_, sig);
  // The mask in force before is kept in previous_, so each scope puts back exactly what it found.
  pthread_sigmask(SIG_BLOCK, &set_, &previous_);
  fd_ = signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
}

HeldSignals::~HeldSignals() {
  if (fd_ >= 0) close(fd_);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int HeldSignals::take() const {
  signalfd_siginfo info{};
  // A failed or short read, including a non-blocking read with nothing waiting, gives 0.
  return fd_ >= 0 && read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)
             ? static_cast<int>(info.ssi_signo)
             : 0;
}

void HeldSignals::endIfSignalled() const {
  const int sig = pendingTermination();
  if (sig == 0) return;
  // The default action, then the signal let through: the program ends by it.
  std::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  // With the default action restored and the signal unblocked, raising it ends the process by it.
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
  // Raised while still blocked, the signal stays pending. A 0 from take has nothing to put back.
  if (sig > 0) std::raise(sig);
}

}  // namespace arven
