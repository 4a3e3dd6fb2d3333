// The calculator's shell: start-up, the main dialog and its buttons, the
// file-name dialog and help.
#pragma once

#include "platform/platform.h"

#include <string>
#include <string_view>

// The program text buffer the Calculate button fills for RUN_PROGRAM.
extern char PROGRAM_TEXT[32768];

// The current program file; empty ("blank") until the file dialog sets it.
extern std::string& FILE_NAME;

// The start-up: the frame shown minimised, the arithmetic set up for 112
// digits (real, then complex), the frame set to close without a question,
// then RUN_MAIN_DIALOG.  `initial_file`, when given, is loaded into the edit
// box as Open loads it and becomes the current file.
void START_CALCULATOR(std::string_view initial_file = {});

// Makes dialog 101, registers ON_MAIN_BUTTON for Calculate, Help, Open, Save
// As and Save, runs it until Exit or its close box, and releases it.
void RUN_MAIN_DIALOG(std::string_view initial_file = {});

// The callback of buttons 1 (Calculate), 9 (Help), 1005 (Open), 1006 (Save As)
// and 1007 (Save).
void ON_MAIN_BUTTON(platform::Dialog* dialog, int control);

// The file-name dialog.  On a choice `name` takes the chosen name without
// trailing NULs and blanks and the result is true; on cancel `name` is
// unchanged and the result is false.
bool CHOOSE_FILE(std::string& name);

// "VERDA.HLP" in the directory of the running executable, or in the install
// share folder (../share/quillon/ from there) when only that one exists.
std::string HELP_FILE_NAME();
