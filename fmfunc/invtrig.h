// Inverse trigonometric functions of an FMNumber.  Results are in radians or,
// when FM.KANGLE is not 1, in degrees.  Public routines follow the
// elementary-function calling protocol.
#pragma once

#include "fm/fmnumber.h"

// MB = arctan(MA), in (-pi/2, pi/2).
void FMATAN(FMNumber& MA, FMNumber& MB);
// MB = arcsin(MA), in [-pi/2, pi/2].
void FMASIN(FMNumber& MA, FMNumber& MB);
// MB = arccos(MA), in [0, pi].
void FMACOS(FMNumber& MA, FMNumber& MB);
// MC = the angle of the point (x, y) = (MB, MA), in (-pi, pi].
void FMATN2(FMNumber& MA, FMNumber& MB, FMNumber& MC);
