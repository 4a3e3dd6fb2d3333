// The batch command: runs one program file without windows and prints what
// the results dialog or the error dialog would show.
#pragma once

#include <cstdio>
#include <string_view>

// Exit statuses of the batch command.
inline constexpr int BATCH_OK = 0;
inline constexpr int BATCH_CALCULATOR_ERROR = 1;
inline constexpr int BATCH_USAGE_ERROR = 2;

// Reads the program file `file` ("-" for standard input) exactly as the main
// dialog's Open reads it, and runs it exactly as Calculate runs it, with the
// positional form in `base` (2..36).  On success the results dialog's texts
// go to `out`, one "LABEL: text" line each, and the status is 0.  A calculator
// error puts the error dialog's text on `err` (status 1); a file that cannot
// be read or does not fit puts one line naming it on `err` (status 2).
// Package warnings go to `err` as they are written.  Sets the package up for
// 112 digits first, as the program's start-up does.
int RUN_BATCH(std::string_view file, int base, std::FILE* out, std::FILE* err);

// The whole command line: --run FILE|- [--base N], --version, --help.
// Returns the exit status.
int BATCH_MAIN(int argc, char** argv);
