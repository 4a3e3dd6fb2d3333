// Conversions between FMNumbers and machine integers, single and double
// precision values, and the square root (built on the double conversions).
#pragma once

#include "fm/fmnumber.h"

// MA = IVAL exactly (every int, INT_MIN included).
void FMI2M(int IVAL, FMNumber& MA);
// IVAL = MA truncated toward zero; IUNKNV with KFLAG = -4 when it does not fit.
void FMM2I(FMNumber& MA, int& IVAL);
// MA = the exact binary value of X, rounded to NDIG digits.
void FMDP2M(double X, FMNumber& MA);
// MA = X, fast form: NINT(DDIGDP) + 3 radix digits.
void FMDPM(double X, FMNumber& MA);
// MA = X (single precision), fast form.
void FMSP2M(float X, FMNumber& MA);
// X = MA as a double; RUNKNV (KFLAG = -4) when too large, 0 (KFLAG = -10) when too small.
void FMM2DP(FMNumber& MA, double& X);
// X = MA as a single; limits as FMM2DP with SPBIG.
void FMM2SP(FMNumber& MA, float& X);
// MB = square root of MA.
void FMSQRT(FMNumber& MA, FMNumber& MB);

// Internal pieces shared with other families, no call-level frame of their own.
// FMI2M without trace or level change.
void FMI2MC(int IVAL, FMNumber& MA);
// The conversion core of FMM2I: KFLAG = 0 on success, 2 when MA has a nonzero
// fractional digit (IVAL still the truncated value), -4 when MA is special or
// beyond INTLIM (IVAL = IUNKNV).  No message, no level change.
void FMM2IC(FMNumber& MA, int& IVAL);
