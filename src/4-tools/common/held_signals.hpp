#pragma once
// Interrupt, hang-up and terminate held back for the whole command: they stay pending while
// it works (the engine runner takes them from a descriptor), so every scratch file is removed
// before the program ends, and then it ends by the very signal, as a shell loop expects.
namespace arven::analyze {

class HeldTermination {
 public:
  HeldTermination();   // blocks SIGINT, SIGTERM and SIGHUP
  ~HeldTermination();  // the mask as it was
  HeldTermination(const HeldTermination&) = delete;
  HeldTermination& operator=(const HeldTermination&) = delete;
  // Ends the program by the signal if one of them is pending; returns otherwise.
  void endIfSignalled();
};

// One of the three signals pending (blocked and arrived), or 0: the command stops before its
// next step.
int pendingTermination();

// Makes sig pending again after the engine runner took it, so the program still ends by it.
void holdAgain(int sig);

}  // namespace arven::analyze
