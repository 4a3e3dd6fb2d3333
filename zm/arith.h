// Complex numbers: the light routines (copies and conversions of the parts),
// the four operations with their accuracy checks, squaring, integer
// operations, absolute value and argument.
//
// A ZMNumber is the real part's FMNumber followed by the imaginary part's
// (fm/fmnumber.h).  Every routine takes its arguments by reference and writes
// its result into the last one; a result may be the same object as an input.
// Arithmetic routines raise the precision by guard digits at call level 1 and
// round each part back to the caller's NDIG; failures set KFLAG and give the
// special values, with the warning at call level 1 only.
#pragma once

#include <complex>

#include "fm/fmnumber.h"

// ---- Light routines: one call level, KFLAG = 0, trace; no guard digits ----

// MC = MA + i*MB.
void ZMCMPX(FMNumber& MA, FMNumber& MB, ZMNumber& MC);
// MB = conjugate of MA (an UNKNOWN imaginary part keeps its sign).
void ZMCONJ(ZMNumber& MA, ZMNumber& MB);
// MB = real part of MA.
void ZMREAL(ZMNumber& MA, FMNumber& MB);
// MB = imaginary part of MA.
void ZMIMAG(ZMNumber& MA, FMNumber& MB);
// MA = IVAL + 0i.
void ZMI2M(int IVAL, ZMNumber& MA);
// MA = IVAL1 + i*IVAL2.
void ZM2I2M(int IVAL1, int IVAL2, ZMNumber& MA);
// IVAL = the real part of MA as a machine integer (the imaginary part is ignored).
void ZMM2I(ZMNumber& MA, int& IVAL);
// ZVAL = MA as a single-precision machine complex.
void ZMM2Z(ZMNumber& MA, std::complex<float>& ZVAL);
// MA = ZVAL, each part widened to double and converted.
void ZMZ2M(std::complex<float> ZVAL, ZMNumber& MA);
// MB = MA, both parts by FMCOPY: no call level, no trace, no flag change.
void ZMCOPY(ZMNumber& MA, ZMNumber& MB);

// ---- Arithmetic ----

void ZMADD(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC);  // MC = MA + MB
void ZMSUB(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC);  // MC = MA - MB
void ZMMPY(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC);  // MC = MA * MB
void ZMDIV(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC);  // MC = MA / MB
void ZMSQR(ZMNumber& MA, ZMNumber& MB);                // MB = MA * MA
// MA = MA + IVAL, added to the real part in place.
void ZMADDI(ZMNumber& MA, int IVAL);
void ZMMPYI(ZMNumber& MA, int IVAL, ZMNumber& MB);     // MB = MA * IVAL
void ZMDIVI(ZMNumber& MA, int IVAL, ZMNumber& MB);     // MB = MA / IVAL
void ZMABS(ZMNumber& MA, FMNumber& MB);                // MB = |MA|
void ZMARG(ZMNumber& MA, FMNumber& MB);                // MB = arg MA in (-pi, pi]
