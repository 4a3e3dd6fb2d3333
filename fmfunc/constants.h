// pi, and the making of the saved constants (fm/savedconst.h) from the stored
// 150-place strings or by their series.
#pragma once

#include "fm/fmnumber.h"
#include "fm/savedconst.h"

// MA = pi at the current NDIG.  Called one level below a CNAMES entry "NOEQ  "
// with MA = FM_SAVED_PI.value, it only brings the saved pi up to date at the
// current NDIG and copies nothing.
void FMPI(FMNumber& MA);

// Internal, at the current NDIG: MA = pi by its series.
void FMPIS(FMNumber& MA);

// Internal: bring a saved constant up to date at the current NDIG by the
// common refresh rule (stored string when it is long enough, series
// otherwise).  NDIG is left as it was.
void FMCONS_PI();
void FMCONS_E();
void FMCONS_LOGS();

// The stored decimal strings: one digit, a point, 150 places, three blanks.
extern const char FMSTRING_PI[156];
extern const char FMSTRING_E[156];
extern const char FMSTRING_LN2[156];
extern const char FMSTRING_LN3[156];
extern const char FMSTRING_LN5[156];
extern const char FMSTRING_LN7[156];
