// The desktop program's entry point, called by main() when it is given no
// arguments or one program file.  No window-system types appear here.
#pragma once

#include <cstdio>

#if defined(QUILLON_HAVE_QT)
// Runs the calculator with real windows: `argv[1]`, when present, is a program
// file loaded as Open loads it.  Returns the process's exit status; 2 when no
// display can be opened (with one line on standard error pointing to --run).
int RUN_DESKTOP(int argc, char** argv);
#else
// Built without the desktop backend: only the batch command is available.
inline int RUN_DESKTOP(int, char**) {
    std::fputs("quillon: built without the desktop windows; use quillon --run FILE\n", stderr);
    return 2;
}
#endif
