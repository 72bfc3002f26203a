#pragma once

// The window program from its command line to the end of its event loop: --help and
// --version, the display check, the device library, the window; returns the exit code.
int runWindowProgram(int &argc, char **argv);
