// Integer power of an FMNumber.
#pragma once

#include "fm/fmnumber.h"

// MB = MA ** IVAL by binary powering.
void FMIPWR(FMNumber& MA, int IVAL, FMNumber& MB);
