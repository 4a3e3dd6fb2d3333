// The results dialog and the positional form of a value in any base 2..36.
#pragma once

#include "fm/fmnumber.h"

namespace platform {
class Dialog;
}

inline constexpr int RESULT_TEXT_LENGTH = 120;

// The last value and its exponential texts ("1PE120.100"), kept for as long
// as the program runs.  The evaluator writes the values, the driver the texts.
extern FMNumber RESULT_RE, RESULT_IM;
extern char RESULT_TEXT_RE[RESULT_TEXT_LENGTH], RESULT_TEXT_IM[RESULT_TEXT_LENGTH];

// The base of the positional form: 10 at start, changed only by the scroll
// bar, kept for the next results dialog.
extern int DISPLAY_BASE;
// Characters of the positional form: sign position, digits and point.
inline constexpr int BASE_WIDTH = 102;
extern char BASE_TEXT_RE[RESULT_TEXT_LENGTH], BASE_TEXT_IM[RESULT_TEXT_LENGTH];

// Opens the modal "Results" dialog (template 102) for the last value.
void SHOW_RESULTS();

// The scroll bar's callback: the position limited to 2..36 becomes the base.
void ON_BASE_SCROLL(platform::Dialog* dialog, int control);

// Writes x in positional form in `base` into out(1 : length), blank-padded:
// the sign position, the integer digits, then the point and as many fraction
// digits as fit in min(length, width) characters, rounded half up in
// magnitude.  An integer part that does not fit gives asterisks.
void TO_BASE_TEXT(FMNumber& x, char* out, int length, int base, int width);

// The name of a base as the dialog shows it ("DECIMAL", "BASE  7", ...),
// blank-padded to 20 characters.
void BASE_NAME(int base, char name[20]);
