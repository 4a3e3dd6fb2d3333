// Integer part, nearest integer, remainder, sign transfer and positive difference.
#pragma once

#include "fm/fmnumber.h"

// MB = MA truncated toward zero.
void FMINT(FMNumber& MA, FMNumber& MB);
// MB = the integer nearest to MA, halves away from zero.
void FMNINT(FMNumber& MA, FMNumber& MB);
// MC = MA - int(MA/MB) x MB (sign of MA).
void FMMOD(FMNumber& MA, FMNumber& MB, FMNumber& MC);
// MC = abs(MA) with the sign of MB.
void FMSIGN(FMNumber& MA, FMNumber& MB, FMNumber& MC);
// MC = MA - MB when MA >= MB, else 0.
void FMDIM(FMNumber& MA, FMNumber& MB, FMNumber& MC);
