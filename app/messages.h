// The two small modal dialogs of the calculator: the error dialog, through
// which every calculator error is reported with its program line, and the
// yes/no question asked before overwriting.
#pragma once

#include <string_view>

// The program line number that the next error message shows.  The driver
// sets it before each statement.
extern int ERROR_LINE;

// Shows "ERROR IN LINE", ERROR_LINE right-aligned in three characters ("***"
// from 1000 on), ":  " and the message without trailing blanks, in dialog 103,
// and returns when the user closes it.
void SHOW_ERROR(std::string_view message);

// Shows the question (without trailing blanks) in dialog 105; true when the
// user pressed YES.  NO or the close box is false.  When the dialog cannot be
// made, the previous answer is returned (false before any question).
bool ASK_YES_NO(std::string_view question);
