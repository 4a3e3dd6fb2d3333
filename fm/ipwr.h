// Integer power of an FMNumber.
#pragma once

#include "fm/fmnumber.h"

// MB = MA ** IVAL by binary powering.
void FMIPWR(FMNumber& MA, int IVAL, FMNumber& MB);

// Internal, for routines of the package (call level 1 or more): MB = MA**n,
// n >= 2, the same values, accuracy word and KFLAG as FMIPWR(MA, n, MB) at
// that level, without its entry and exit; the product by the starting 1 is
// taken as the copy it is.  Cases near the exponent limits, a small radix, a
// call from outside or tracing go to FMIPWR.
void FMIPWI(FMNumber& MA, int n, FMNumber& MB);
