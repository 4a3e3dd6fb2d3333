// Complex exponential, logarithms and square root.
#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/special.h"
#include "fmfunc/constants.h"
#include "fmfunc/exp.h"
#include "fmfunc/invtrig.h"
#include "fmfunc/log.h"
#include "fmfunc/trig.h"
#include "zm/detail.h"
#include "zm/func.h"
#include "zm/gate.h"

using namespace zm_detail;

namespace {

bool finite_part(const FMNumber& X) { return std::fabs(X[0]) < FM.MEXOVF; }

// A rough double value of an ordinary part whose exponent is small; used
// only to tell whether |z| may be close to 1.
double rough(const FMNumber& X) {
    if (X[1] == 0) return 0;
    const double e = X[0];
    return X[1] * std::pow(FM.MBASE, e - 1) + std::copysign(X[2], X[1]) * std::pow(FM.MBASE, e - 2);
}

bool near_unit_circle(const FMNumber& X, const FMNumber& Y) {
    if (!finite_part(X) || !finite_part(Y)) return false;
    const double top = std::max(X[1] == 0 ? -1e9 : X[0], Y[1] == 0 ? -1e9 : Y[0]);
    if (top < 0 || top > 1) return false;
    const double x = rough(X), y = rough(Y);
    return std::fabs(x * x + y * y - 1) < 0.01;
}

}  // namespace

namespace zm_detail {

// D = |X + iY|**2 - 1 exactly, rounded to the current NDIG, so that it keeps
// its digits when it is tiny.  At twice the precision when NDG2MX allows:
// (x - 1)(x + 1) + y**2.  Above that each part is split into halves h + l,
// and x**2 + y**2 - 1 = (xh**2 + yh**2 - 1) + 2(xh xl + yh yl) + (xl**2 +
// yl**2) has every product and partial sum exact in NDG2MX digits.  Returns
// the digits of D that are right (all of them unless NDIG passes
// NDG2MX - 66).
static int unit_distance(FMNumber& X, FMNumber& Y, FMNumber& D) {
    static FMNumber A, B, T1, T2, XH, XL, YH, YL, S1, S2;
    const int nd = FM.NDIG;
    if (2 * nd + 2 <= NDG2MX) {
        const int p = 2 * nd + 2;
        const bool x_larger = X[0] > Y[0] || (X[0] == Y[0] && std::fabs(X[1]) >= std::fabs(Y[1]));
        FMEQU(x_larger ? X : Y, A, nd, p);
        FMEQU(x_larger ? Y : X, B, nd, p);
        FM.NDIG = p;
        FMEQU(A, T1, p, p);
        FMADDI(T1, -1);
        FMADDI(A, 1);
        FMMPY(T1, A, T2);
        FMSQR(B, T1);
        FMADD(T2, T1, A);
        FM.NDIG = nd;
        FMEQU(A, D, p, nd);
        return nd;
    }
    const int p = NDG2MX;
    const int h = (nd + 1) / 2;
    auto split = [&](FMNumber& V, FMNumber& H, FMNumber& L) {
        FMEQU(V, A, nd, p);
        FMEQU(A, H, p, p);
        for (int k = h + 1; k <= p; ++k) H[k] = 0;
        FMSUB(A, H, L);
    };
    FM.NDIG = p;
    split(X, XH, XL);
    split(Y, YH, YL);
    FMSQR(XH, T1);
    FMSQR(YH, T2);
    FMADD(T1, T2, S1);
    FMADDI(S1, -1);
    FMMPY(XH, XL, T1);
    FMMPY(YH, YL, T2);
    FMADD(T1, T2, S2);
    FMMPYI(S2, 2, S2);
    FMSQR(XL, T1);
    FMSQR(YL, T2);
    FMADD(T1, T2, B);
    FMADD(S1, S2, A);
    FMADD(A, B, A);
    FM.NDIG = nd;
    FMEQU(A, D, p, nd);
    if (2 * h + 2 <= p - 64 || D[1] == 0 || !finite_part(D)) return nd;
    return std::min(nd, p - 2 + static_cast<int>(D[0]));
}

// ln(1 + D) / K with D accurate to the working precision.  A D below the
// last digit of 1 is its own logarithm; a small D takes the series
// D - D**2/2 + D**3/3 - ... when it converges in a few terms (or when more
// digits are not to be had), else FMLN of 1 + D formed with as many more
// digits as D has leading zero digits.  False only when the digits needed
// pass NDG2MX, which the series avoids.
bool log1p_core(FMNumber& D, int K, FMNumber& W) {
    static FMNumber T, L, P, U;
    const int nd = FM.NDIG;
    if (D[1] == 0) {
        FMI2M(0, W);
        return true;
    }
    if (!finite_part(D)) {
        FMEQU(D, T, nd, nd);
        FMADDI(T, 1);
        FMLN(T, L);
        FMDIVI(L, K, W);
        return true;
    }
    const int zeros = D[0] < 0 ? static_cast<int>(-D[0]) : 0;
    if (D[0] <= -nd) {
        FMDIVI(D, K, W);
        return true;
    }
    if (zeros > 0 && (8 * zeros >= nd || nd + zeros > NDG2MX)) {
        FMEQU(D, L, nd, nd);
        FMEQU(D, P, nd, nd);
        for (int k = 2; k < 4 * nd; ++k) {
            FMMPY(P, D, P);
            FMDIVI(P, k, U);
            if (k % 2 == 0) FMSUB(L, U, L);
            else FMADD(L, U, L);
            if (FM.KFLAG == 1 || U[1] == 0) break;
        }
        FMDIVI(L, K, W);
        return true;
    }
    FM.NDIG = nd + zeros;
    FMEQU(D, T, nd, FM.NDIG);
    FMADDI(T, 1);
    FMLN(T, L);
    FMDIVI(L, K, L);
    FMEQU(L, W, FM.NDIG, nd);
    FM.NDIG = nd;
    return true;
}

// e**(x + iy) = e**x (cos y + i sin y).
void exp_core(FMNumber& X, FMNumber& Y, ZMNumber& W) {
    static FMNumber E, C, S;
    if (X[1] == 0 && Y[1] == 0) {
        FMI2M(1, W.re);
        FMI2M(0, W.im);
        return;
    }
    if (X[1] == 0) FMI2M(1, E);
    else FMEXP(X, E);
    if (Y[1] == 0) {
        FMEQU(E, W.re, FM.NDIG, FM.NDIG);
        FMI2M(0, W.im);
        return;
    }
    FMCSSN(Y, C, S);
    const int kw = FM.KWMODE;
    FM.KWMODE = 0;
    if (std::fabs(E[0]) < FM.MEXOVF) {
        FMMPYD(E, C, S, W.re, W.im);
    } else {
        mpy_part(E, C, W.re);
        mpy_part(E, S, W.im);
    }
    FM.KWMODE = kw;
}

// ln z = ln|z| + i arg z.  Near the unit circle ln|z| = ln(1 + D) / 2 with
// D = |z|**2 - 1 formed without cancellation.
bool ln_core(FMNumber& X, FMNumber& Y, ZMNumber& W, int NEED) {
    static FMNumber R, D, T;
    if (X[1] == 0 && Y[1] == 0) {
        ZMST2U(W);
        FM.KFLAG = -4;
        return true;
    }
    if (Y[1] == 0 && finite_part(Y)) {
        FMABS(X, T);
        FMLN(T, W.re);
        if (X[1] > 0 || !finite_part(X)) {
            if (X[1] > 0) FMI2M(0, W.im);
            else FMATN2(Y, X, W.im);
        } else {
            FMPI(W.im);
        }
        return true;
    }
    if (X[1] == 0 && finite_part(X)) {
        FMABS(Y, T);
        FMLN(T, W.re);
        FMPI(T);
        FMDIVI(T, Y[1] > 0 ? 2 : -2, W.im);
        return true;
    }
    bool ok = true;
    if (near_unit_circle(X, Y)) {
        const int known = unit_distance(X, Y, D);
        ok = known >= (NEED > 0 ? NEED : FM.NDIG - 1) && log1p_core(D, 2, W.re);
    } else if (finite_part(X) && finite_part(Y) && std::fabs(X[0] - Y[0]) <= FM.NDIG) {
        // ln(x**2 + y**2) / 2 spares the square root of |z|.
        FMSQR(X, R);
        FMSQR(Y, T);
        FMADD(R, T, R);
        FMLN(R, T);
        FMDIVI(T, 2, W.re);
    } else {
        modulus(X, Y, R);
        FMLN(R, W.re);
    }
    FMATN2(Y, X, W.im);
    return ok;
}

// Principal root: S = sqrt((|x| + |z|)/2) carries no cancellation; the other
// part is y / 2S.
void sqrt_core(FMNumber& X, FMNumber& Y, ZMNumber& W) {
    static FMNumber R, T, S, D;
    if (X[1] == 0 && Y[1] == 0) {
        FMI2M(0, W.re);
        FMI2M(0, W.im);
        return;
    }
    if (X[1] != 0 && Y[1] != 0) {
        modulus(X, Y, R);
        FMABS(X, T);
        FMADD(T, R, T);
        FMDIVI(T, 2, T);
        FMSQRT(T, S);
    } else if (Y[1] == 0) {
        FMABS(X, T);
        FMSQRT(T, S);
    } else {
        FMABS(Y, T);
        FMDIVI(T, 2, T);
        FMSQRT(T, S);
    }
    FMADD(S, S, D);
    FMDIV(Y, D, T);
    if (X[1] >= 0) {
        FMEQU(S, W.re, FM.NDIG, FM.NDIG);
        FMEQU(T, W.im, FM.NDIG, FM.NDIG);
    } else if (Y[1] >= 0) {
        FMEQU(T, W.re, FM.NDIG, FM.NDIG);
        FMEQU(S, W.im, FM.NDIG, FM.NDIG);
    } else {
        FMEQU(T, W.re, FM.NDIG, FM.NDIG);
        FMEQU(S, W.im, FM.NDIG, FM.NDIG);
        if (W.re[0] != FM.MEXUNK) W.re[1] = -W.re[1];
        if (W.im[0] != FM.MEXUNK) W.im[1] = -W.im[1];
    }
}

}  // namespace zm_detail

namespace {

// The argument at the working precision, in Z.
void load(ZMFrame& F, ZMNumber& MA, ZMNumber& Z) {
    FM.KACCTR = 0;
    FM.KANGLE = 1;
    FMEQU(MA.re, Z.re, F.NDSAVE, FM.NDIG);
    FMEQU(MA.im, Z.im, F.NDSAVE, FM.NDIG);
}

}  // namespace

// ZMEXP: MB = e**MA.  Domain: any ZMNumber (overflow and underflow parts as
// the real exponential gives them).  Method: e**x (cos y + i sin y) at the
// working precision.  Accuracy: each part within one unit of its last digit.
void ZMEXP(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    ZMFrame F;
    if (!ZMENTR(F, "ZMEXP", MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    exp_core(Z.re, Z.im, W);
    ZMEXIT(F, W, MB);
}

// ZMLN: MB = ln MA, imaginary part in (-pi, pi].  Domain: MA nonzero (ln 0
// is UNKNOWN with KFLAG -4).  Method: ln|z| (through ln(1 + D)/2 near the
// unit circle, with the digits D needs) and the two-argument arctangent.
// Accuracy: each part within one unit of its last digit.
void ZMLN(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    ZMFrame F;
    if (!ZMENTR(F, "ZMLN", MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    if (!ln_core(Z.re, Z.im, W)) fail_precision(W);
    ZMEXIT(F, W, MB);
}

// ZMLG10: MB = log10 MA = ln MA / ln 10.  Domain and accuracy as ZMLN.
void ZMLG10(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    static FMNumber L;
    ZMFrame F;
    if (!ZMENTR(F, "ZMLG10", MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    if (!ln_core(Z.re, Z.im, W)) {
        fail_precision(W);
    } else if (!ZMSPECIAL(W.re) || !ZMSPECIAL(W.im)) {
        FMLNI(10, L);
        FMDIVD(W.re, W.im, L, W.re, W.im);
    }
    ZMEXIT(F, W, MB);
}

// ZMSQRT: MB = principal square root of MA (real part >= 0; the cut along
// the negative real axis takes the upper side for y = 0).  Accuracy: each
// part within one unit of its last digit.
void ZMSQRT(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    ZMFrame F;
    if (!ZMENTR(F, "ZMSQRT", MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    sqrt_core(Z.re, Z.im, W);
    ZMEXIT(F, W, MB);
}
