// Natural and base-10 logarithms, and logarithms of machine integers.
#pragma once

#include "fm/fmnumber.h"

// MB = ln MA.
void FMLN(FMNumber& MA, FMNumber& MB);

// MB = log10 MA.
void FMLG10(FMNumber& MA, FMNumber& MB);

// MA = ln IVAL for a machine integer IVAL >= 1.
void FMLNI(int IVAL, FMNumber& MA);

// Internal, at the current NDIG: MA = ln(1 - M/K) for machine integers 0 < M < K.
void FMLNIS(int M, int K, FMNumber& MA);
