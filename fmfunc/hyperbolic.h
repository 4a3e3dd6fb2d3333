// Hyperbolic functions of an FMNumber.  Public routines follow the
// elementary-function calling protocol.
#pragma once

#include "fm/fmnumber.h"

// MB = sinh(MA).
void FMSINH(FMNumber& MA, FMNumber& MB);
// MB = cosh(MA).
void FMCOSH(FMNumber& MA, FMNumber& MB);
// MB = tanh(MA).
void FMTANH(FMNumber& MA, FMNumber& MB);
// MB = cosh(MA) and MC = sinh(MA).
void FMCHSH(FMNumber& MA, FMNumber& MB, FMNumber& MC);
