// The program from start to end: what main() runs.
#pragma once

// Creates the application and the one main window, runs the event loop and
// ends the process with exit code 0 as soon as the window is closed, without
// returning: nothing that still runs (a test's worker thread) can hold the
// end up.
[[noreturn]] void runProgram(int argc, char** argv);
