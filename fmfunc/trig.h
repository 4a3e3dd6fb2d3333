// Trigonometric functions of an FMNumber, in radians or, when FM.KANGLE is
// not 1, in degrees.  Public routines follow the elementary-function calling
// protocol (guard digits at the outermost call, special arguments through
// FMCHKA, one rounding back to NDIG).
#pragma once

#include "fm/fmnumber.h"

// MB = sin(MA).
void FMSIN(FMNumber& MA, FMNumber& MB);
// MB = cos(MA).
void FMCOS(FMNumber& MA, FMNumber& MB);
// MB = tan(MA).
void FMTAN(FMNumber& MA, FMNumber& MB);
// MB = cos(MA) and MC = sin(MA), one series and one square root for both.
void FMCSSN(FMNumber& MA, FMNumber& MB, FMNumber& MC);

// Internal: reduce a nonnegative angle MA (working precision, radians or
// degrees by KANGLE) to MR in [0, a eighth of a turn]; JSIN and JCOS receive
// the signs of sine and cosine, JSWAP is 1 when sine and cosine trade places.
// MR is rounded to the NDIG in force on entry; UNKNOWN with KFLAG -9 when the
// precision the reduction needs passes NDG2MX.
void FMREDA(FMNumber& MA, FMNumber& MR, int& JSIN, int& JCOS, int& JSWAP);
// Internal: MB = sin(MA), MB = cos(MA) for a reduced argument, by series at the
// current NDIG (no entry protocol).
void FMSINS(FMNumber& MA, FMNumber& MB);
void FMCOSS(FMNumber& MA, FMNumber& MB);

// Internal: MA = pi at the current NDIG from the saved constant, bringing the
// saved value up to date first when it is stale.
void trig_load_pi(FMNumber& MA);

struct FMFrame;
// Internal: leave a protocol frame with two results (FMCSSN, FMCHSH).  MR2 is
// rounded into MB2 with the accuracy word the exit gives, then MR1 leaves
// through FMEXIT into MB1; a trace shows MB2 after MB1.
void pair_exit(FMFrame& F, FMNumber& MR1, FMNumber& MB1, FMNumber& MR2, FMNumber& MB2);
