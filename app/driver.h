// The calculation driver: runs a whole program text.
#pragma once

#include <string_view>

// Capacity of the program text buffer and of the line table.
inline constexpr int PROGRAM_TEXT_LENGTH = 32768;
inline constexpr int PROGRAM_MAX_LINES = 4096;

// Runs the program in text(1 : length), lines separated by carriage return +
// line feed, blank-padded.  The text is changed in place: upper-cased, control
// characters blanked.  Ends with the results dialog, or with one error dialog.
// The main dialog passes 32768 and 4096.
void RUN_PROGRAM(char* text, int length, int max_lines);

// Replaces the letters a..z among the first n characters of text by capitals.
void UPPER_CASE(char* text, int n);

// Copies the typed text into text(1 : length), blank-padded.  A typed text
// that does not fit (anything but blanks beyond position length) is never cut
// short: "PROGRAM TEXT TOO LONG" is shown for the first line that does not fit,
// and the result is false.  The Calculate button calls this, then RUN_PROGRAM.
bool FILL_PROGRAM_TEXT(std::string_view typed, char* text, int length);
