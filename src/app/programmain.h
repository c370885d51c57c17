#pragma once
// The program's entry: the single-instance test, the hand-over to a running instance, the main
// window and the event loop.

// Runs the program with its command line; the result is the process's exit code.
int ProgramMain(int argc, char** argv);
