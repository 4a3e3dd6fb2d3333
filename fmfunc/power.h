// Real and rational powers.  The machine-integer power FMIPWR is in fm/ipwr.h.
#pragma once

#include "fm/fmnumber.h"

// MC = MA**MB.
void FMPWR(FMNumber& MA, FMNumber& MB, FMNumber& MC);

// MB = MA**(IVAL/JVAL).
void FMRPWR(FMNumber& MA, int IVAL, int JVAL, FMNumber& MB);
