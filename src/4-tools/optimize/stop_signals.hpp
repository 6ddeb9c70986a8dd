#pragma once
// Interrupt, hang-up and terminate ask the search to stop: the program then writes the best
// design found so far and ends by the same signal, as a shell expects of a program stopped so.
namespace arven::optimize {

// From now on the three signals are held, not fatal: they wait for the search to look.
void catchStopSignals();
// The signal that asked to stop, or 0.
int stopSignal();
// A signal the engine runner took while nec2c ran is held again, and counts the same.
void noteStopSignal(int signal);
// Ends the program by the signal with its default action.
[[noreturn]] void dieBy(int signal);

}  // namespace arven::optimize
