// Complex powers: machine-integer powers by binary powering, general powers
// through the principal logarithm, exact powers of +-1 and +-i.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fm/arith.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fmfunc/constants.h"
#include "fmfunc/exp.h"
#include "fmfunc/trig.h"
#include "zm/arith.h"
#include "zm/detail.h"
#include "zm/func.h"
#include "zm/gate.h"

using namespace zm_detail;

namespace {

bool is_zero(const ZMNumber& Z) { return Z.re[1] == 0 && Z.im[1] == 0; }

// The value +1 or -1 exactly: exponent 1, first digit +-1, no other digit.
int unit_sign(const FMNumber& X) {
    if (X[0] != 1 || std::fabs(X[1]) != 1) return 0;
    for (int k = 2; k <= FM.NDIG; ++k)
        if (X[k] != 0) return 0;
    return X[1] > 0 ? 1 : -1;
}

// Zero, or so small that its square is below the last digit of 1.
bool tiny_part(const FMNumber& X) { return X[1] == 0 || (std::fabs(X[0]) < FM.MEXOVF && 2 * X[0] <= -FM.NDIG); }

// The quiet UNKNOWN exit of ZMIPWR for an UNKNOWN part: KFLAG -4, no warning.
void leave_unknown(ZMFrame& F, ZMNumber& MB) {
    ZMRESTORE(F);
    ZMST2U(MB);
    FM.KFLAG = -4;
    if (FMTRACE_ON(1)) {
        FMTRACE_HEAD(1);
        FMTRACE_NUMBER(MB.re);
        FMTRACE_NUMBER(MB.im);
    }
    --FM.KLEVEL;
}

void load(ZMFrame& F, ZMNumber& MA, ZMNumber& Z) {
    FMEQU(MA.re, Z.re, F.NDSAVE, FM.NDIG);
    FMEQU(MA.im, Z.im, F.NDSAVE, FM.NDIG);
}

}  // namespace

// ZMIPWR: MB = MA**N.  Domain: MA nonzero when N <= 0 (else UNKNOWN, KFLAG
// -4).  Method: real and imaginary MA by the real integer power; otherwise
// binary powering with squares and products at raised precision, and one
// reciprocal for negative N.  Accuracy: each part within one unit of its
// last digit unless it is far smaller than |result|.
void ZMIPWR(ZMNumber& MA, int N, ZMNumber& MB) {
    static ZMNumber X, R, W;
    static FMNumber T;
    ZMFrame F;
    if (!ZMENTR(F, "ZMIPWR", MA, MA, 1, MB, false)) return;
    FM.MEXPMX = FM.MEXPIN;
    FM.KACCTR = 0;
    FM.KANGLE = 1;
    if (MA.re[0] == FM.MEXUNK || MA.im[0] == FM.MEXUNK) {
        leave_unknown(F, MB);
        return;
    }
    const double n = std::fabs(static_cast<double>(N));
    if (is_zero(MA)) {
        if (N <= 0) {
            ZMST2U(W);
            FM.KFLAG = -4;
        } else {
            FMI2M(0, W.re);
            FMI2M(0, W.im);
        }
        ZMEXIT(F, W, MB);
        return;
    }
    if (N == 0) {
        FMI2M(1, W.re);
        FMI2M(0, W.im);
        ZMEXIT(F, W, MB);
        return;
    }
    if (N == 1) {
        load(F, MA, W);
        ZMEXIT(F, W, MB);
        return;
    }
    const int more = FM.KLEVEL == 1
                         ? static_cast<int>((1.5 * std::log(n + 1) + 5 * FM.DLN10) / FM.ALNMB + 2)
                         : static_cast<int>(std::log(n + 1) / FM.ALNMB + 1);
    if (N == -1) {
        FM.NDIG = std::min(FM.NDIG + static_cast<int>(5 * FM.DLN10 / FM.DLNMB + 2), NDG2MX);
        load(F, MA, X);
        FMI2M(1, R.re);
        FMI2M(0, R.im);
        ZMDIV(R, X, W);
        ZMEXIT(F, W, MB);
        return;
    }
    if (!ZMRAISE(more, W)) {
        ZMEXIT(F, W, MB);
        return;
    }
    if (FM.NDIG < 2) FM.NDIG = 2;
    load(F, MA, X);
    if (X.im[1] == 0) {
        FMIPWR(X.re, N, W.re);
        FMI2M(0, W.im);
    } else if (X.re[1] == 0) {
        // i**N cycles through 1, i, -1, -i.
        const int k = N >= 0 ? N % 4 : (4 - static_cast<int>(std::fmod(n, 4.0))) % 4;
        FMIPWR(X.im, N, T);
        if (k == 2 || k == 3) {
            if (T[0] != FM.MEXUNK) T[1] = -T[1];
        }
        FMI2M(0, (k == 0 || k == 2) ? W.im : W.re);
        FMEQU(T, (k == 0 || k == 2) ? W.re : W.im, FM.NDIG, FM.NDIG);
    } else {
        double count = n;
        if (std::fmod(count, 2.0) == 1) {
            ZMCOPY(X, R);
        } else {
            FMI2M(1, R.re);
            FMI2M(0, R.im);
        }
        while (count > 1) {
            count = std::floor(count / 2);
            ZMSQR(X, X);
            if (std::fmod(count, 2.0) == 1) ZMMPY(R, X, R);
        }
        if (N < 0) {
            FMI2M(1, X.re);
            FMI2M(0, X.im);
            ZMDIV(X, R, W);
        } else {
            ZMCOPY(R, W);
        }
    }
    ZMEXIT(F, W, MB);
}

namespace {

// Whole words of the larger part of W (0 when both are below 1): the digits
// that e**W loses to them.
int word_loss(const ZMNumber& W) {
    int loss = 0;
    if (W.re[1] != 0 && W.re[0] > 0) loss = static_cast<int>(W.re[0]);
    if (W.im[1] != 0 && W.im[0] > loss) loss = static_cast<int>(W.im[0]);
    return loss;
}

// ln |X| of an ordinary nonzero part from its first two words.
double log_size(const FMNumber& X) {
    return std::log(std::fabs(X[1]) + X[2] / FM.MBASE) + (X[0] - 1) * FM.ALNMB;
}

// word_loss of B ln A estimated in machine precision: 0 when unsure (a
// special or zero part, a product near a power of MBASE is left to the
// check afterwards).
int foreseen_loss(const ZMNumber& A, const ZMNumber& B) {
    auto usable = [](const FMNumber& X) { return X[1] == 0 || std::fabs(X[0]) < FM.MEXFST; };
    if (!usable(A.re) || !usable(A.im) || !usable(B.re) || !usable(B.im)) return 0;
    const double lx = A.re[1] != 0 ? log_size(A.re) : -HUGE_VAL;
    const double ly = A.im[1] != 0 ? log_size(A.im) : -HUGE_VAL;
    const double top = std::max(lx, ly);
    const double sx = A.re[1] == 0 ? 0 : std::copysign(std::exp(lx - top), A.re[1]);
    const double sy = A.im[1] == 0 ? 0 : std::copysign(std::exp(ly - top), A.im[1]);
    const double lnabs = top + 0.5 * std::log(sx * sx + sy * sy);
    const double arg = std::atan2(sy, sx);
    auto value = [](const FMNumber& X) {
        return X[1] == 0 ? 0.0 : std::copysign(std::exp(log_size(X)), X[1]);
    };
    const double br = value(B.re), bi = value(B.im);
    const double wr = br * lnabs - bi * arg, wi = br * arg + bi * lnabs;
    const double w = std::max(std::fabs(wr), std::fabs(wi));
    if (!(w >= 1) || !(w < 1e30)) return 0;
    const double words = std::log(w) / FM.ALNMB;
    return static_cast<int>(std::floor(words)) + 1;
}

// MA**MB for MA = u * f, u one of 1, -1, i, -i at angle THETA degrees and f
// = 1 + (a tiny imaginary part): u**MB from the cosine and sine in degrees
// (exact at multiples of 90), times f**MB.
bool unit_power(ZMNumber& A, ZMNumber& B, int theta, ZMNumber& W) {
    static ZMNumber P, Fz, L, G;
    static FMNumber T, E, C, S;
    // The remaining factor f = A / u.
    if (theta == 0) {
        ZMCOPY(A, Fz);
    } else if (theta == 180 || theta == -180) {
        FMEQU(A.re, Fz.re, FM.NDIG, FM.NDIG);
        FMEQU(A.im, Fz.im, FM.NDIG, FM.NDIG);
        Fz.re[1] = -Fz.re[1];
        if (Fz.im[1] != 0) Fz.im[1] = -Fz.im[1];
    } else if (theta == 90) {
        FMEQU(A.im, Fz.re, FM.NDIG, FM.NDIG);
        FMEQU(A.re, Fz.im, FM.NDIG, FM.NDIG);
        if (Fz.im[1] != 0) Fz.im[1] = -Fz.im[1];
    } else {
        FMEQU(A.im, Fz.re, FM.NDIG, FM.NDIG);
        Fz.re[1] = -Fz.re[1];
        FMEQU(A.re, Fz.im, FM.NDIG, FM.NDIG);
    }
    // u**MB = e**(-b_im theta) (cos(b_re theta) + i sin(b_re theta)).
    FMMPYI(B.re, theta, T);
    FM.KANGLE = 0;
    FMCSSN(T, C, S);
    FM.KANGLE = 1;
    if (theta == 0 || B.im[1] == 0) {
        FMI2M(1, E);
    } else {
        FMPI(T);
        FMMPY(T, B.im, T);
        FMMPYI(T, -theta, T);
        FMDIVI(T, 180, T);
        FMEXP(T, E);
    }
    FMMPYD(E, C, S, P.re, P.im);
    if (Fz.im[1] == 0) {
        ZMCOPY(P, W);
        return true;
    }
    if (!ln_core(Fz.re, Fz.im, L)) return false;
    ZMMPY(B, L, G);
    exp_core(G.re, G.im, L);
    ZMMPY(P, L, W);
    return true;
}

}  // namespace

// ZMPWR: MC = MA**MB, principal branch exp(MB ln MA).  Domain: MA nonzero,
// or MA = 0 with MB real and positive (result 0).  Method: a real integer MB
// by ZMIPWR; MA at +-1 or +-i (up to a tiny part) through the angle in
// degrees, so that multiples of 90 degrees are exact; otherwise ln, product
// and exp, with more digits when the product's parts are large.  Accuracy:
// each part within one unit of its last digit unless it is far smaller than
// |result|.
void ZMPWR(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC) {
    static ZMNumber A, B, L, W;
    ZMFrame F;
    if (!ZMENTR(F, "ZMPWR", MA, MB, 2, MC, true)) return;
    FM.KACCTR = 0;
    FM.KANGLE = 1;
    if (is_zero(MA)) {
        if (MB.im[1] == 0 && MB.re[1] > 0 && std::fabs(MB.re[0]) < FM.MEXOVF) {
            FMI2M(0, W.re);
            FMI2M(0, W.im);
        } else {
            ZMST2U(W);
            FM.KFLAG = -4;
        }
        ZMEXIT(F, W, MC);
        return;
    }
    load(F, MB, B);
    if (B.im[1] == 0) {
        int N = 0;
        FMM2IC(B.re, N);
        if (FM.KFLAG == 0) {
            if (FM.KLEVEL == 1) {
                const double n = std::fabs(static_cast<double>(N));
                int nd = std::max(F.NDSAVE + static_cast<int>(1.5 * std::log(n + 1) / FM.ALNMB + 2), 2);
                if (nd > NDG2MX) {
                    FM.NDIG = nd;
                    fail_precision(W);
                    FM.NDIG = F.NDSAVE;
                    ZMEXIT(F, W, MC);
                    return;
                }
                if (std::fabs(MA.re[1]) * 100 <= FM.MBASE || std::fabs(MA.im[1]) * 100 <= FM.MBASE)
                    nd = std::min(nd + 1, NDG2MX);
                FM.NDIG = nd;
            }
            load(F, MA, A);
            ZMIPWR(A, N, W);
            ZMEXIT(F, W, MC);
            return;
        }
    }
    load(F, MA, A);
    int theta = 1;
    const int sr = unit_sign(A.re), si = unit_sign(A.im);
    if (sr != 0 && tiny_part(A.im)) theta = sr > 0 ? 0 : (A.im[1] >= 0 ? 180 : -180);
    else if (si != 0 && tiny_part(A.re)) theta = si > 0 ? 90 : -90;
    if (theta != 1) {
        if (!unit_power(A, B, theta, W)) fail_precision(W);
        ZMEXIT(F, W, MC);
        return;
    }
    // exp(MB ln MA): a product with large parts loses as many digits as its
    // exponent, in the exponential's argument reduction and in e**x alike.
    // The loss is foreseen from a rough product, so that the logarithm is
    // taken once at the precision it needs; the measured loss decides, and a
    // wrong guess falls back to the pass at the working precision.
    // (With tracing on inside, the inner calls stay those of the plain loop.)
    const int base = FM.NDIG;
    const int guess = FM.KTRACE == 0 ? foreseen_loss(A, B) : 0;
    if (guess > 0 && base + guess <= NDG2MX) {
        FM.NDIG = base + guess;
        load(F, MA, A);
        load(F, MB, B);
        if (ln_core(A.re, A.im, L)) {
            ZMMPY(B, L, L);
            if (!ZMSPECIAL(L.re) && !ZMSPECIAL(L.im) && word_loss(L) == guess) {
                exp_core(L.re, L.im, W);
                ZMEXIT(F, W, MC);
                return;
            }
        }
        FM.NDIG = base;
        load(F, MA, A);
        load(F, MB, B);
    }
    for (int pass = 0; pass < 2; ++pass) {
        if (!ln_core(A.re, A.im, L)) {
            fail_precision(W);
            ZMEXIT(F, W, MC);
            return;
        }
        ZMMPY(B, L, L);
        if (pass == 1 || ZMSPECIAL(L.re) || ZMSPECIAL(L.im)) break;
        const int loss = word_loss(L);
        if (loss == 0) break;
        if (!ZMRAISE(loss, W)) {
            ZMEXIT(F, W, MC);
            return;
        }
        load(F, MA, A);
        load(F, MB, B);
    }
    exp_core(L.re, L.im, W);
    ZMEXIT(F, W, MC);
}
