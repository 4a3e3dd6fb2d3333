// The records of the saved constants (pi, e, ln 2, ln 3, ln 5, ln 7, ...):
// each holds a value with the radix and digit count it was made for.  FMSET
// marks them all empty.
#pragma once

void FMCONS_RESET();
