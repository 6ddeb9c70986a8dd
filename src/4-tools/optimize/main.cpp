// arven-optimize: see optimize_command.hpp and the manual page.
#include "optimize/optimize_command.hpp"

int main(int argc, char** argv) { return arven::optimize::optimizeCommand(argc, argv); }
