// The exponential and the series of e**x - 1, sinh and cosh of a reduced
// argument that it and the hyperbolic functions share.
#pragma once

#include "fm/fmnumber.h"

// MB = e**MA.
void FMEXP(FMNumber& MA, FMNumber& MB);

// Internal, no entry protocol, at the current NDIG: MB = e**MA for |MA| < 1,
// or MA = 1 exactly (used to make e).
void FMEXPS(FMNumber& MA, FMNumber& MB);

// Internal, no entry protocol, at the current NDIG: MB = sinh MA, MB = cosh MA.
// Meant for reduced arguments (|MA| about 1 or less).
void FMSNHS(FMNumber& MA, FMNumber& MB);
void FMCSHS(FMNumber& MA, FMNumber& MB);

// Internal: SUM = SUM + TERM exactly as FMSADD(SUM, TERM, P) does (TERM formed
// at the current NDIG, NDIG = P afterwards, true for a negligible term).
// When both have the same sign, TERM's digits fall within SUM's P words (or
// its last word one place past them, which decides the rounding) and no
// carry can leave SUM's first word, the sum is made here in one pass; other
// cases, and tracing, go to FMSADD.
bool FMSADF(FMNumber& SUM, FMNumber& TERM, int P);
