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

