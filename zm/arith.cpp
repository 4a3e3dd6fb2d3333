// Complex arithmetic: sums, products and quotients with their accuracy
// checks, squares, integer operations, absolute value and argument.
#include "zm/arith.h"

#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/special.h"
#include "fmfunc/invtrig.h"
#include "zm/gate.h"

namespace {

double fresh_accuracy() { return std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)); }

// Negation that leaves UNKNOWN alone (it has no sign).
void negate(FMNumber& MA) {
    if (MA[0] != FM.MEXUNK) MA[1] = -MA[1];
}

// Exponent used to compare sizes: zero counts as smaller than anything.
double size_exponent(const FMNumber& MA) { return MA[1] == 0 ? FM.MEXUNF - 1.0 : MA[0]; }

// Inputs held at NDSAVE digits are read at the raised NDIG: clear the words
// in between, and at call level 1 give them the accuracy of the new precision.
void widen(FMNumber& MA, int ndsave) {
    if (std::fabs(MA[0]) < FM.MEXOVF)
        for (int k = ndsave + 1; k <= FM.NDIG; ++k) MA[k] = 0;
    if (FM.KLEVEL == 1) MA[-1] = fresh_accuracy();
}

// Parts of about the same size: the three-multiplication product would
// otherwise lose the smaller parts to the cancellation of the large terms.
bool balanced(const ZMNumber& Z) { return std::fabs(Z.re[0] - Z.im[0]) <= 1; }

bool opposite_signs(const FMNumber& A, const FMNumber& B) { return (A[1] > 0 && B[1] < 0) || (A[1] < 0 && B[1] > 0); }

// ZMADD and ZMSUB.  Domain: any ZMNumbers.  Method: part by part at the
// caller's precision, each part correctly rounded by the FM addition.
void add_or_sub(const char* name, bool sub, ZMNumber& MA, ZMNumber& MB, ZMNumber& MC) {
    // Sums of ordinary parts well inside the exponent range stay ordinary:
    // the frame only raises the call level and names the routine.
    const bool quick = ZMQUICK(MA, MB, 2);
    ZMFrame F;
    if (quick) {
        ++FM.KLEVEL;
        FM.KFLAG = 0;
        FMNAME(name);
    } else if (!ZMENTR(F, name, MA, MB, 2, MC, false)) {
        return;
    }
    const double ar = size_exponent(MA.re), ai = size_exponent(MA.im);
    const double br = size_exponent(MB.re), bi = size_exponent(MB.im);
    if (sub) FMSUB(MA.re, MB.re, MC.re);
    else FMADD(MA.re, MB.re, MC.re);
    const int k1 = FM.KFLAG;
    if (sub) FMSUB(MA.im, MB.im, MC.im);
    else FMADD(MA.im, MB.im, MC.im);
    if (FM.KFLAG == 1) FM.KFLAG = k1;
    if (FM.KFLAG == 1) {
        const bool dominates = (ar >= br && ai >= bi) || (br >= ar && bi >= ai);
        if (!dominates) FM.KFLAG = 0;
    }
    if (quick) --FM.KLEVEL;
    else ZMFINISH(F, MC);
}

// The accuracy demanded at call level 1 (bits), and none inside the package.
double required_bits(int ndsave) {
    return FM.KLEVEL == 1 ? std::trunc(ndsave * static_cast<double>(FM.ALG2MB)) + 7 : -FM.MEXPIN;
}

}  // namespace

// ---- The accuracy loop shared by ZMMPY, ZMDIV and the tangents ----------

namespace zm_detail {

// Whether the pass that left W is good enough.  Special parts are final.
bool accurate(const ZMNumber& W, double T, bool repeat) {
    if (ZMSPECIAL(W.re) || ZMSPECIAL(W.im)) return true;
    const double ar = W.re[-1], ai = W.im[-1];
    if (ar > T && ai > T) return true;
    if (repeat && W.im[1] == 0 && ar > T) return true;
    if (repeat && W.re[1] == 0 && ai > T) return true;
    return false;
}

// Digits to add after a pass that fell short: about ten decimal digits plus
// the deficit.  The increase stops at NDG2MX: the last pass runs there, and
// only a pass at NDG2MX that still falls short is a -9 failure.
int next_precision(const ZMNumber& W, double T) {
    double deficit = 0;
    if (!(W.re[-1] > T)) deficit = std::max(deficit, T - W.re[-1]);
    if (!(W.im[-1] > T)) deficit = std::max(deficit, T - W.im[-1]);
    const int more = static_cast<int>(23.03 / FM.ALNMB + deficit / FM.ALG2MB) + 1;
    if (FM.NDIG >= NDG2MX) return 0;
    return std::min(FM.NDIG + more, NDG2MX);
}

// The -9 failure of an accuracy loop: the warning names the routine the
// caller called; W becomes UNKNOWN at the precision of the last pass.
void fail_precision(ZMNumber& W) {
    FM.KFLAG = -9;
    ZMWARN();
    ZMST2U(W);
}

}  // namespace zm_detail

using namespace zm_detail;

// ZMADD: MC = MA + MB.  Each part correctly rounded.
void ZMADD(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC) { add_or_sub("ZMADD", false, MA, MB, MC); }

// ZMSUB: MC = MA - MB.  Each part correctly rounded.
void ZMSUB(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC) { add_or_sub("ZMSUB", true, MA, MB, MC); }

// ZMMPY: MC = MA * MB.  Domain: any ZMNumbers.  Method: a one-by-two multiply
// when a part is zero, else four real products below 35 digits, on repeats
// and for parts of unlike size, and three otherwise; the accuracy words track cancellation and the product is repeated
// with more digits until both parts carry NDIG digits plus 7 bits.
// Accuracy: each part within one unit of its last digit.
void ZMMPY(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC) {
    ZMFrame F;
    if (!ZMENTR(F, "ZMMPY", MA, MB, 2, MC, true)) return;
    static ZMNumber W;
    static FMNumber T1, T2, T3, T4;
    const double acc[4] = {MA.re[-1], MA.im[-1], MB.re[-1], MB.im[-1]};
    const int nds = F.NDSAVE;
    const double T = required_bits(nds);
    bool repeat = false;
    for (;;) {
        widen(MA.re, nds);
        widen(MA.im, nds);
        widen(MB.re, nds);
        widen(MB.im, nds);
        if (MB.im[1] == 0) {
            FMMPYD(MB.re, MA.re, MA.im, W.re, W.im);
        } else if (MB.re[1] == 0) {
            FMMPYD(MB.im, MA.im, MA.re, W.re, W.im);
            negate(W.re);
        } else if (MA.im[1] == 0) {
            FMMPYD(MA.re, MB.re, MB.im, W.re, W.im);
        } else if (MA.re[1] == 0) {
            FMMPYD(MA.im, MB.im, MB.re, W.re, W.im);
            negate(W.re);
        } else if (FM.NDIG < 35 || repeat || !balanced(MA) || !balanced(MB)) {
            FM.KACCTR = 0;
            FMMPYD(MA.re, MB.re, MB.im, T1, T2);
            FMMPYD(MA.im, MB.im, MB.re, T3, T4);
            if (!opposite_signs(T1, T3)) FM.KACCTR = 1;
            FMSUB(T1, T3, W.re);
            FM.KACCTR = opposite_signs(T2, T4) ? 1 : 0;
            FMADD(T2, T4, W.im);
            FM.KACCTR = 1;
        } else {
            FMADD(MA.re, MA.im, T1);
            FMADD(MB.re, MB.im, T2);
            FMMPY(T1, T2, T3);
            FMMPY(MA.re, MB.re, T1);
            FMMPY(MA.im, MB.im, T2);
            FMSUB(T1, T2, W.re);
            FMSUB(T3, T1, T4);
            FMSUB(T4, T2, W.im);
        }
        if (accurate(W, T, repeat)) break;
        const int nd = next_precision(W, T);
        if (nd == 0) {
            fail_precision(W);
            break;
        }
        FM.NDIG = nd;
        repeat = true;
    }
    MA.re[-1] = acc[0];
    MA.im[-1] = acc[1];
    MB.re[-1] = acc[2];
    MB.im[-1] = acc[3];
    ZMEXIT(F, W, MC);
}

namespace {

bool same_digits(const FMNumber& A, const FMNumber& B, int nd, bool opposite) {
    if (A[0] != B[0] || std::fabs(A[0]) >= FM.MEXOVF) return false;
    if (opposite ? A[1] != -B[1] : A[1] != B[1]) return false;
    for (int k = 2; k <= nd; ++k)
        if (A[k] != B[k]) return false;
    return true;
}

// MA = MB or MA = -MB digit for digit (zero parts are equal to their negatives).
bool same_number(const ZMNumber& MA, const ZMNumber& MB, int nd, bool opposite) {
    auto part = [&](const FMNumber& A, const FMNumber& B) {
        if (A[1] == 0 && B[1] == 0) return true;
        return same_digits(A, B, nd, opposite);
    };
    return part(MA.re, MB.re) && part(MA.im, MB.im);
}

// One pass of the quotient at the current NDIG.
void quotient(ZMNumber& MA, ZMNumber& MB, ZMNumber& W, bool repeat, int nds) {
    static FMNumber R, T1, T2, T3, T4, T5, T6, DEN;
    if (MB.im[1] == 0) {
        FMDIVD(MA.re, MA.im, MB.re, W.re, W.im);
        return;
    }
    if (MB.re[1] == 0) {
        FMDIVD(MA.im, MA.re, MB.im, W.re, W.im);
        negate(W.im);
        return;
    }
    if (same_number(MA, MB, nds, false)) {
        FMI2M(1, W.re);
        FMI2M(0, W.im);
        return;
    }
    if (same_number(MA, MB, nds, true)) {
        FMI2M(-1, W.re);
        FMI2M(0, W.im);
        return;
    }
    if (repeat) {
        // The conjugate form: exact numerators once the precision is high
        // enough, at the risk of overflow in the squares.
        FMMPYE(MB.re, MA.re, MA.im, MB.re, T1, T2, T3);
        FMMPYE(MB.im, MA.im, MA.re, MB.im, T4, T5, T6);
        FMADD(T3, T6, DEN);
        FMADD(T1, T4, T3);
        FMSUB(T2, T5, T6);
        FMDIVD(T3, T6, DEN, W.re, W.im);
        if (std::fabs(W.re[0]) < FM.MEXOVF && std::fabs(W.im[0]) < FM.MEXOVF) return;
    }
    // The scaled form: no squares, so no overflow.
    FM.KACCTR = 0;
    const bool real_larger = MB.im[0] < MB.re[0];
    FMNumber& BIG = real_larger ? MB.re : MB.im;
    FMNumber& SMALL = real_larger ? MB.im : MB.re;
    FMDIV(SMALL, BIG, R);
    if (real_larger) {
        FMMPYE(R, MA.im, MA.re, MB.im, T1, T2, T3);
    } else {
        FMMPYE(R, MA.re, MA.im, MB.re, T1, T2, T3);
    }
    FM.KACCTR = opposite_signs(BIG, T3) ? 1 : 0;
    FMADD(BIG, T3, DEN);
    if (real_larger) {
        FM.KACCTR = opposite_signs(MA.re, T1) ? 1 : 0;
        FMADD(MA.re, T1, T4);
        FM.KACCTR = opposite_signs(MA.im, T2) ? 0 : 1;
        FMSUB(MA.im, T2, T5);
    } else {
        FM.KACCTR = opposite_signs(MA.im, T1) ? 1 : 0;
        FMADD(MA.im, T1, T4);
        FM.KACCTR = opposite_signs(T2, MA.re) ? 0 : 1;
        FMSUB(T2, MA.re, T5);
    }
    FM.KACCTR = 0;
    FMDIVD(T4, T5, DEN, W.re, W.im);
    FM.KACCTR = 1;
}

}  // namespace

// ZMDIV: MC = MA / MB.  Domain: MB nonzero (MB = 0 gives UNKNOWN, KFLAG -4).
// Method: one real division pair when a part of MB is zero, exact 1 and -1
// for MA = MB and MA = -MB, the scaled quotient on the first pass and the
// conjugate form on repeats; repeated with more digits until both parts are
// accurate.  Accuracy: each part within one unit of its last digit.
void ZMDIV(ZMNumber& MA, ZMNumber& MB, ZMNumber& MC) {
    ZMFrame F;
    if (!ZMENTR(F, "ZMDIV", MA, MB, 2, MC, true)) return;
    static ZMNumber W;
    const double acc[4] = {MA.re[-1], MA.im[-1], MB.re[-1], MB.im[-1]};
    const int nds = F.NDSAVE;
    const double T = required_bits(nds);
    bool repeat = false;
    double last_re = 0, last_im = 0;
    int added = 0;
    for (;;) {
        widen(MA.re, nds);
        widen(MA.im, nds);
        widen(MB.re, nds);
        widen(MB.im, nds);
        quotient(MA, MB, W, repeat, nds);
        if (accurate(W, T, repeat)) break;
        // A part that keeps falling with the added digits is cancelling to
        // (almost) nothing: accept it once the other part is accurate.
        if (repeat) {
            if (W.re[0] <= last_re - (added - 1) && W.im[-1] > T) break;
            if (W.im[0] <= last_im - (added - 1) && W.re[-1] > T) break;
        }
        const int nd = next_precision(W, T);
        if (nd == 0) {
            fail_precision(W);
            break;
        }
        added = nd - FM.NDIG;
        last_re = W.re[0];
        last_im = W.im[0];
        FM.NDIG = nd;
        repeat = true;
    }
    MA.re[-1] = acc[0];
    MA.im[-1] = acc[1];
    MB.re[-1] = acc[2];
    MB.im[-1] = acc[3];
    ZMEXIT(F, W, MC);
}

// ZMSQR: MB = MA * MA.  Domain: any ZMNumber.  Method: (a + b)(a - b) and
// 2ab, free of cancellation.  Accuracy: each part within one unit of its
// last digit.
void ZMSQR(ZMNumber& MA, ZMNumber& MB) {
    ZMFrame F;
    if (!ZMENTR(F, "ZMSQR", MA, MA, 1, MB, true)) return;
    static ZMNumber W;
    static FMNumber T1, T2;
    FM.KACCTR = 0;
    const double acc[2] = {MA.re[-1], MA.im[-1]};
    widen(MA.re, F.NDSAVE);
    widen(MA.im, F.NDSAVE);
    if (MA.im[1] == 0) {
        FMSQR(MA.re, W.re);
        FMI2M(0, W.im);
    } else if (MA.re[1] == 0) {
        FMSQR(MA.im, W.re);
        negate(W.re);
        FMI2M(0, W.im);
    } else {
        FMADD(MA.re, MA.im, T1);
        FMSUB(MA.re, MA.im, T2);
        FMMPY(T1, T2, W.re);
        FMMPY(MA.re, MA.im, T1);
        FMADD(T1, T1, W.im);
    }
    MA.re[-1] = acc[0];
    MA.im[-1] = acc[1];
    ZMEXIT(F, W, MB);
}

// ZMADDI: MA = MA + IVAL, the real part in place by FM integer addition.
void ZMADDI(ZMNumber& MA, int IVAL) {
    ZMFrame F;
    if (!ZMENTR(F, "ZMADDI", MA, MA, 1, MA, false)) return;
    FMADDI(MA.re, IVAL);
    ZMFINISH(F, MA);
}

// ZMMPYI: MB = MA * IVAL.  Each part correctly rounded by FMMPYI.
void ZMMPYI(ZMNumber& MA, int IVAL, ZMNumber& MB) {
    ZMFrame F;
    if (!ZMENTR(F, "ZMMPYI", MA, MA, 1, MB, false)) return;
    FMMPYI(MA.re, IVAL, MB.re);
    FMMPYI(MA.im, IVAL, MB.im);
    ZMFINISH(F, MB);
}

// ZMDIVI: MB = MA / IVAL.  IVAL = 0 gives UNKNOWN.  Each part correctly
// rounded by FMDIVI.
void ZMDIVI(ZMNumber& MA, int IVAL, ZMNumber& MB) {
    ZMFrame F;
    if (!ZMENTR(F, "ZMDIVI", MA, MA, 1, MB, false)) return;
    FMDIVI(MA.re, IVAL, MB.re);
    FMDIVI(MA.im, IVAL, MB.im);
    ZMFINISH(F, MB);
}

namespace zm_detail {

void mpy_part(FMNumber& A, FMNumber& B, FMNumber& R) {
    auto edge = [](const FMNumber& X) { return X[0] == FM.MEXOVF || X[0] == -FM.MEXOVF; };
    auto ordinary = [](const FMNumber& X) { return X[1] != 0 && std::fabs(X[0]) < FM.MEXOVF; };
    FMNumber* big = edge(A) && ordinary(B) ? &A : edge(B) && ordinary(A) ? &B : nullptr;
    if (!big) {
        FMMPY(A, B, R);
        return;
    }
    const bool negative = (A[1] < 0) != (B[1] < 0);
    const bool over = (*big)[0] == FM.MEXOVF;
    FMSETSPECIAL(R, over ? (negative ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW)
                         : (negative ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW),
                 fresh_accuracy());
}

// |X| for parts at the working precision, with the wide exponent range in
// force: the larger part alone when the other cannot reach its last digit,
// else the square root of the sum of squares (the squares stay within the
// wide range).  Result in R.
void modulus(FMNumber& X, FMNumber& Y, FMNumber& R) {
    static FMNumber S1, S2;
    const int K = static_cast<int>(FM.MEXPIN / 2.01);
    const double ex = X[0], ey = Y[0];
    if (X[1] == 0) {
        FMABS(Y, R);
        return;
    }
    if (Y[1] == 0) {
        FMABS(X, R);
        return;
    }
    if (ex == FM.MEXUNK || ey == FM.MEXUNK) {
        FMSETSPECIAL(R, KSP_UNKNOWN, fresh_accuracy());
        return;
    }
    if (ex == FM.MEXOVF || ey == FM.MEXOVF) {
        FMSETSPECIAL(R, KSP_POS_OVERFLOW, fresh_accuracy());
        return;
    }
    if (ex == FM.MEXUNF && ey != FM.MEXUNF) {
        if (FM.NDIG - K + 1 < ey) {
            FMABS(Y, R);
            return;
        }
    } else if (ey == FM.MEXUNF && ex != FM.MEXUNF) {
        if (FM.NDIG - K + 1 < ex) {
            FMABS(X, R);
            return;
        }
    } else if (ex != FM.MEXUNF) {
        if (ex > FM.NDIG + ey + 1) {
            FMABS(X, R);
            return;
        }
        if (ey > FM.NDIG + ex + 1) {
            FMABS(Y, R);
            return;
        }
    }
    FMSQR(X, S1);
    FMSQR(Y, S2);
    FMADD(S1, S2, R);
    FMSQRT(R, R);
}

}  // namespace zm_detail

// ZMABS: MB = |MA|.  Domain: any ZMNumber; no overflow of the squares.
// Method: the larger part when the smaller cannot matter, else
// sqrt(x**2 + y**2) with guard digits.  Accuracy: within one unit of the
// last digit.
void ZMABS(ZMNumber& MA, FMNumber& MB) {
    static ZMNumber Z;
    static FMNumber R;
    ZMFrame F;
    if (!ZMENTR(F, "ZMABS", MA, MA, 1, Z, true)) {
        FMCOPY(Z.re, MB);
        return;
    }
    FM.KACCTR = 0;
    FMEQU(MA.re, Z.re, F.NDSAVE, FM.NDIG);
    FMEQU(MA.im, Z.im, F.NDSAVE, FM.NDIG);
    modulus(Z.re, Z.im, R);
    ZMEXITR(F, R, MB);
}

// ZMARG: MB = arg MA in (-pi, pi], radians whatever KANGLE says.  Method: the
// FM two-argument arctangent.  Accuracy: within one unit of the last digit.
void ZMARG(ZMNumber& MA, FMNumber& MB) {
    static ZMNumber Z;
    static FMNumber R;
    ZMFrame F;
    if (!ZMENTR(F, "ZMARG", MA, MA, 1, Z, true)) {
        FMCOPY(Z.re, MB);
        return;
    }
    FM.KACCTR = 0;
    FM.KANGLE = 1;
    FMEQU(MA.re, Z.re, F.NDSAVE, FM.NDIG);
    FMEQU(MA.im, Z.im, F.NDSAVE, FM.NDIG);
    FMATN2(Z.im, Z.re, R);
    ZMEXITR(F, R, MB);
}
