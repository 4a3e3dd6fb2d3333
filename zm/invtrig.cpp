// Complex inverse trigonometric functions.
#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fmfunc/constants.h"
#include "fmfunc/invtrig.h"
#include "fmfunc/log.h"
#include "zm/arith.h"
#include "zm/detail.h"
#include "zm/func.h"
#include "zm/gate.h"

using namespace zm_detail;

namespace {

void negate(FMNumber& MA) {
    if (MA[0] != FM.MEXUNK) MA[1] = -MA[1];
}

void copy(FMNumber& A, FMNumber& B) { FMEQU(A, B, FM.NDIG, FM.NDIG); }

// Each part zero or with a square below the last digit.
bool tiny(const ZMNumber& Z) {
    auto small = [](const FMNumber& X) {
        return X[1] == 0 || (std::fabs(X[0]) < FM.MEXOVF && 2 * X[0] <= -FM.NDIG);
    };
    return small(Z.re) && small(Z.im);
}

bool same_sign(const FMNumber& A, const FMNumber& B) { return (A[1] > 0) == (B[1] > 0); }

// S = p + q or p - q with p, q from sqrt(1 - z**2): for asin p = w, q = iz;
// for acos p = z, q = iw.  The form is the one whose parts add magnitudes,
// so S has no cancellation.  Returns true for the sum.
bool log_argument(bool cosine, ZMNumber& Z, ZMNumber& S) {
    static ZMNumber Wr, P, Q;
    static FMNumber T1, T2, T3, R1, I1;
    FMNumber& x = Z.re;
    FMNumber& y = Z.im;
    // 1 - z**2 = (1 - x)(1 + x) + y**2 - 2ixy: no cancellation in the
    // imaginary part, and the real part's only where it hardly matters.
    FMI2M(1, T1);
    FMSUB(T1, x, T2);
    FMADD(T1, x, T3);
    FMMPY(T2, T3, T1);
    FMSQR(y, T2);
    FMADD(T1, T2, R1);
    FMMPY(x, y, T1);
    FMMPYI(T1, -2, I1);
    sqrt_core(R1, I1, Wr);
    if (cosine) {
        ZMCOPY(Z, P);
        copy(Wr.im, Q.re);
        negate(Q.re);
        copy(Wr.re, Q.im);
    } else {
        ZMCOPY(Wr, P);
        copy(y, Q.re);
        negate(Q.re);
        copy(x, Q.im);
    }
    bool sum = true;
    if (P.re[1] != 0 && Q.re[1] != 0) sum = same_sign(P.re, Q.re);
    else if (P.im[1] != 0 && Q.im[1] != 0) sum = same_sign(P.im, Q.im);
    if (sum) {
        FMADD(P.re, Q.re, S.re);
        FMADD(P.im, Q.im, S.im);
    } else {
        FMSUB(P.re, Q.re, S.re);
        FMSUB(P.im, Q.im, S.im);
    }
    return sum;
}

void arc(const char* name, bool cosine, ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, S, L, W;
    static FMNumber T, D;
    ZMFrame F;
    if (!ZMENTR(F, name, MA, MA, 1, MB, true)) return;
    FM.KACCTR = 0;
    FM.KANGLE = 1;
    const int nds = F.NDSAVE;
    FMEQU(MA.re, Z.re, nds, FM.NDIG);
    FMEQU(MA.im, Z.im, nds, FM.NDIG);
    if (Z.im[1] == 0) {
        if (cosine) FMACOS(Z.re, T);
        else FMASIN(Z.re, T);
        if (FM.KFLAG == 0) {
            copy(T, W.re);
            FMI2M(0, W.im);
            ZMEXIT(F, W, MB);
            return;
        }
    }
    if (tiny(Z)) {
        if (cosine) {
            FMPI(T);
            FMDIVI(T, 2, T);
            FMSUB(T, Z.re, W.re);
            copy(Z.im, W.im);
            negate(W.im);
        } else {
            ZMCOPY(Z, W);
        }
        ZMEXIT(F, W, MB);
        return;
    }
    // Just off the segment (-1, 1) of the real axis, where ln|S| would need
    // more digits than there are: the Taylor series in iy,
    // asin(x + iy) = asin x - y**2 x / (2 m**1.5) + i (y / m**0.5 -
    // y**3 (1 + 2x**2) / (6 m**2.5)) with m = 1 - x**2, to the first or the
    // third power of y as y / m is small enough.
    if (Z.im[1] != 0 && Z.re[0] <= 1 && std::fabs(Z.im[0]) < FM.MEXOVF && std::fabs(Z.re[0]) < FM.MEXOVF) {
        static FMNumber M, Q, U, V;
        FMI2M(1, T);
        FMSUB(T, Z.re, D);
        FMADD(T, Z.re, T);
        FMMPY(T, D, M);
        const double gap = Z.im[0] - M[0] + 1;
        if (M[1] > 0 && 4 * gap <= -FM.NDIG) {
            FMSQRT(M, Q);
            FMDIV(Z.im, Q, W.im);
            if (cosine) FMACOS(Z.re, W.re);
            else FMASIN(Z.re, W.re);
            if (2 * gap > -FM.NDIG) {
                // U = y**2 / m; real correction -x U / (2 sqrt m); imaginary
                // correction -(y / sqrt m) (U / m) (1 + 2x**2) / 6.
                FMSQR(Z.im, U);
                FMDIV(U, M, U);
                FMMPY(Z.re, U, V);
                FMDIV(V, Q, V);
                FMDIVI(V, 2, V);
                if (cosine) FMADD(W.re, V, W.re);
                else FMSUB(W.re, V, W.re);
                FMSQR(Z.re, V);
                FMMPYI(V, 2, V);
                FMADDI(V, 1);
                FMMPY(V, U, V);
                FMMPY(V, W.im, V);
                FMDIV(V, M, V);
                FMDIVI(V, 6, V);
                FMSUB(W.im, V, W.im);
            }
            if (cosine) negate(W.im);
            ZMEXIT(F, W, MB);
            return;
        }
    }
    // Near the unit circle ln|S| is small and needs the digits that
    // |S|**2 - 1 lacks: S is rebuilt from the exact argument with them.
    const int base = FM.NDIG;
    bool sum = true;
    for (;;) {
        FMEQU(MA.re, Z.re, nds, FM.NDIG);
        FMEQU(MA.im, Z.im, nds, FM.NDIG);
        sum = log_argument(cosine, Z, S);
        if (ZMSPECIAL(S.re) || ZMSPECIAL(S.im)) break;
        FMSQR(S.re, T);
        FMSQR(S.im, D);
        FMADD(T, D, T);
        FMADDI(T, -1);
        int need = base;
        if (T[1] == 0) need = FM.NDIG + FM.NDIG / 2 + 1;
        else if (T[0] < 0) need = base + static_cast<int>(-T[0]);
        if (need <= FM.NDIG) break;
        if (need > NDG2MX) {
            fail_precision(W);
            ZMEXIT(F, W, MB);
            return;
        }
        FM.NDIG = need;
    }
    if (!ln_core(S.re, S.im, L, base - 1)) {
        fail_precision(W);
        ZMEXIT(F, W, MB);
        return;
    }
    // -i ln S for the sum, i ln S for the difference: (p + q)(p - q) = 1.
    copy(L.im, W.re);
    copy(L.re, W.im);
    if (sum) negate(W.im);
    else negate(W.re);
    ZMEXIT(F, W, MB);
}

}  // namespace

// ZMASIN: MB = arcsin MA, principal value.  Domain: any ZMNumber; the cuts
// are the real axis beyond +-1, where the formula's value is returned (for
// y = 0: pi/2 - i ln(x + sqrt(x**2 - 1)) when x > 1).  Method: the real
// function on [-1, 1], z itself when tiny, else -i ln(iz + sqrt(1 - z**2))
// with the form free of cancellation.  Accuracy: each part within one unit
// of its last digit.
void ZMASIN(ZMNumber& MA, ZMNumber& MB) { arc("ZMASIN", false, MA, MB); }

// ZMACOS: MB = arccos MA = -i ln(z + i sqrt(1 - z**2)), as ZMASIN.
void ZMACOS(ZMNumber& MA, ZMNumber& MB) { arc("ZMACOS", true, MA, MB); }

// ZMATAN: MB = arctan MA, principal value.  Domain: MA not +-i (UNKNOWN
// there); on the cut, the imaginary axis beyond +-i, the real part is -pi/2.
// Method: the real function on the real axis; z when tiny; for
// |x| + |y| < 100000 the parts of (i/2) ln((i + z)/(i - z)):
// -arg(q)/2 with q's direction (1 - |z|**2, -2x), and ln(1 + D)/4 with
// D = 4y / (x**2 + (1 - y)**2); beyond, the series
// +-pi/2 - 1/z + 1/(3z**3) - ...  Accuracy: each part within one unit of its
// last digit.
void ZMATAN(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W, V, V2, TERM, U, ONE;
    static FMNumber T1, T2, T3, D;
    ZMFrame F;
    if (!ZMENTR(F, "ZMATAN", MA, MA, 1, MB, true)) return;
    FM.KACCTR = 0;
    FM.KANGLE = 1;
    FMEQU(MA.re, Z.re, F.NDSAVE, FM.NDIG);
    FMEQU(MA.im, Z.im, F.NDSAVE, FM.NDIG);
    FMNumber& x = Z.re;
    FMNumber& y = Z.im;
    if (y[1] == 0) {
        FMATAN(x, T1);
        if (FM.KFLAG == 0) {
            copy(T1, W.re);
            FMI2M(0, W.im);
            ZMEXIT(F, W, MB);
            return;
        }
    }
    if (tiny(Z)) {
        ZMEXIT(F, Z, MB);
        return;
    }
    FMABS(x, T1);
    FMABS(y, T2);
    FMADD(T1, T2, T3);
    FMI2M(100000, T1);
    if (ZMSPECIAL(x) || ZMSPECIAL(y) || FMCOMP(T3, "LT", T1)) {
        // Real part: -arg(q)/2 with q in the direction (1 - |z|**2, -2x).
        FMI2M(1, T1);
        FMSUB(T1, y, T2);
        FMADD(T1, y, T3);
        FMMPY(T2, T3, T1);
        FMSQR(x, T3);
        FMSUB(T1, T3, D);
        FMMPYI(x, -2, T1);
        FMATN2(T1, D, W.re);
        FMDIVI(W.re, -2, W.re);
        // Imaginary part: ln(N/M)/4 with N = x**2 + (1 + y)**2 and
        // M = x**2 + (1 - y)**2; as ln(1 + D)/4 with D = 4y/M when N/M is
        // close to 1.
        FMSQR(T2, T1);
        FMADD(T1, T3, T1);
        FMMPYI(y, 4, T2);
        FMDIV(T2, T1, D);
        if (std::fabs(D[0]) < FM.MEXOVF && D[0] <= 0 && (D[0] < 0 || std::fabs(D[1]) * 2 < FM.MBASE)) {
            if (!log1p_core(D, 4, W.im)) fail_precision(W);
        } else {
            FMI2M(1, T2);
            FMADD(T2, y, T2);
            FMSQR(T2, T2);
            FMADD(T2, T3, T2);
            FMDIV(T2, T1, T2);
            FMLN(T2, T2);
            FMDIVI(T2, 4, W.im);
        }
        ZMEXIT(F, W, MB);
        return;
    }
    // The series.  Its constant is +-pi/2 by the sign of x; on the imaginary
    // axis -pi/2, the value the logarithm gives there, so that the value does
    // not jump where the methods meet.
    FMPI(T1);
    FMDIVI(T1, x[1] > 0 ? 2 : -2, W.re);
    FMI2M(0, W.im);
    FMI2M(1, ONE.re);
    FMI2M(0, ONE.im);
    ZMDIV(ONE, Z, V);
    ZMSUB(W, V, W);
    if (x[0] <= FM.NDIG && y[0] <= FM.NDIG) {
        ZMSQR(V, V2);
        ZMMPY(V, V2, TERM);
        // Each term is at most |1/z|**2 times the one before, and |z| is at
        // least 50000: the count is bounded by the digits.
        const int most = 2 * FM.NDIG + 10;
        bool add = true;
        for (int k = 3, n = 0; n < most; k += 2, ++n) {
            ZMDIVI(TERM, k, U);
            if (add) ZMADD(W, U, W);
            else ZMSUB(W, U, W);
            if (FM.KFLAG != 0) break;
            add = !add;
            ZMMPY(TERM, V2, TERM);
        }
    }
    ZMEXIT(F, W, MB);
}
