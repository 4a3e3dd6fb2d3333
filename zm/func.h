// Complex elementary functions.  Each works at a raised precision from the
// real functions of the parts and rounds both parts back to NDIG once.
// Angles are in radians whatever KANGLE says; KANGLE is restored on exit.
// Branch cuts: ln, sqrt, powers along the negative real axis; asin, acos
// along the real axis beyond +-1; atan along the imaginary axis beyond +-i.
#pragma once

#include "fm/fmnumber.h"

void ZMEXP(ZMNumber& MA, ZMNumber& MB);   // MB = e**MA
void ZMLN(ZMNumber& MA, ZMNumber& MB);    // MB = principal ln MA, imaginary part in (-pi, pi]
void ZMLG10(ZMNumber& MA, ZMNumber& MB);  // MB = ln MA / ln 10
void ZMSQRT(ZMNumber& MA, ZMNumber& MB);  // MB = principal square root, real part >= 0
void ZMSIN(ZMNumber& MA, ZMNumber& MB);   // MB = sin MA
void ZMCOS(ZMNumber& MA, ZMNumber& MB);   // MB = cos MA
// MC = cos MA and MS = sin MA.
void ZMCSSN(ZMNumber& MA, ZMNumber& MC, ZMNumber& MS);
void ZMSINH(ZMNumber& MA, ZMNumber& MB);  // MB = sinh MA
void ZMCOSH(ZMNumber& MA, ZMNumber& MB);  // MB = cosh MA
// MC = cosh MA and MS = sinh MA.
void ZMCHSH(ZMNumber& MA, ZMNumber& MC, ZMNumber& MS);
void ZMTAN(ZMNumber& MA, ZMNumber& MB);   // MB = tan MA
void ZMTANH(ZMNumber& MA, ZMNumber& MB);  // MB = tanh MA
void ZMASIN(ZMNumber& MA, ZMNumber& MB);  // MB = principal arcsin MA
void ZMACOS(ZMNumber& MA, ZMNumber& MB);  // MB = principal arccos MA
void ZMATAN(ZMNumber& MA, ZMNumber& MB);  // MB = principal arctan MA
// MB = MA**N for a machine integer N.
void ZMIPWR(ZMNumber& MA, int N, ZMNumber& MB);
// MC = MA**MB = exp(MB * ln MA), principal branch.
void ZMPWR(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC);
