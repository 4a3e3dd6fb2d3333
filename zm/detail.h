// Pieces shared by the complex routines' own files: the accuracy loop of the
// products and quotients, and cores that work on parts already at the
// working precision (inside an open frame, no entry or exit of their own).
#pragma once

#include "fm/fmnumber.h"

namespace zm_detail {

// The accuracy loop: whether the pass that left W is accurate enough for T
// bits; the next precision (0 when NDIG is already NDG2MX); the -9 failure.
bool accurate(const ZMNumber& W, double T, bool repeat);
int next_precision(const ZMNumber& W, double T);
void fail_precision(ZMNumber& W);

// R = A * B, except that an overflow or underflow value times an ordinary
// nonzero number keeps its kind, with the sign of the product: a factor that
// left the wide exponent range stays out of the caller's range after it.
void mpy_part(FMNumber& A, FMNumber& B, FMNumber& R);

// R = |X + iY| without overflow of the squares.
void modulus(FMNumber& X, FMNumber& Y, FMNumber& R);

// W = e**(X + iY).
void exp_core(FMNumber& X, FMNumber& Y, ZMNumber& W);
// W = principal ln(X + iY).  Near the unit circle the real part needs
// |z|**2 - 1 to NEED digits (0: NDIG - 1); false (for a -9 failure) when
// NDG2MX digits cannot give them.  X + iY = 0 gives UNKNOWN with KFLAG -4.
bool ln_core(FMNumber& X, FMNumber& Y, ZMNumber& W, int NEED = 0);
// W = principal square root of X + iY.
void sqrt_core(FMNumber& X, FMNumber& Y, ZMNumber& W);
// W = ln(1 + D) / K for a D known to full relative precision (K = 2 or 4).
bool log1p_core(FMNumber& D, int K, FMNumber& W);

}  // namespace zm_detail
