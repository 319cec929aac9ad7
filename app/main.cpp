// Start-up: the application object, the one main window and the event loop.
#include "app/program.h"

int main(int argc, char** argv) { runProgram(argc, argv); }
