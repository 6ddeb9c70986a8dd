#pragma once
#include "flow/session.hpp"

namespace arven {

// Runs the program from start-up to the E of the exit screen; returns the exit status (0).
int runProgram(Session& session);

// The screens of the program spine.
void startUp(Session& session);
void titleScreen(Session& session);
void showHelp(Console& con);
void askMetric(Console& con, Design& design);
// Draws the main menu and runs the chosen flow; false once the user has chosen to end.
bool mainMenu(Session& session);
// True when the user ends the program (E), false to go back to the main menu (C).
bool exitScreen(Console& con);

}  // namespace arven
