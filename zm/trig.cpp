// Complex trigonometric and hyperbolic functions.
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fmfunc/hyperbolic.h"
#include "fmfunc/trig.h"
#include "zm/arith.h"
#include "zm/detail.h"
#include "zm/func.h"
#include "zm/gate.h"

using namespace zm_detail;

namespace {

double fresh_accuracy() { return std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)); }

void negate(FMNumber& MA) {
    if (MA[0] != FM.MEXUNK) MA[1] = -MA[1];
}

void copy(FMNumber& A, FMNumber& B) { FMEQU(A, B, FM.NDIG, FM.NDIG); }

void zero(FMNumber& A) { FMI2M(0, A); }

// Both parts so small that z**3/6 is below the last digit of z.
bool tiny(const ZMNumber& Z) {
    return Z.re[0] < -FM.NDIG && Z.im[0] < -FM.NDIG && Z.re[1] != 0 && Z.im[1] != 0;
}

bool is_zero(const ZMNumber& Z) { return Z.re[1] == 0 && Z.im[1] == 0; }

void load(ZMFrame& F, ZMNumber& MA, ZMNumber& Z) {
    FM.KACCTR = 0;
    FM.KANGLE = 1;
    FMEQU(MA.re, Z.re, F.NDSAVE, FM.NDIG);
    FMEQU(MA.im, Z.im, F.NDSAVE, FM.NDIG);
}

// cos z and sin z of z = x + iy: (cos x cosh y, -sin x sinh y) and
// (sin x cosh y, cos x sinh y).  Either result may be skipped.
void cos_sin(ZMNumber& Z, ZMNumber* C, ZMNumber* S) {
    static FMNumber CX, SX, CH, SH;
    if (Z.im[1] == 0) {
        FMCSSN(Z.re, CX, SX);
        if (C) copy(CX, C->re), zero(C->im);
        if (S) copy(SX, S->re), zero(S->im);
        return;
    }
    if (Z.re[1] == 0) {
        FMCHSH(Z.im, CH, SH);
        if (C) copy(CH, C->re), zero(C->im);
        if (S) zero(S->re), copy(SH, S->im);
        return;
    }
    FMCSSN(Z.re, CX, SX);
    FMCHSH(Z.im, CH, SH);
    if (C) {
        mpy_part(CX, CH, C->re);
        mpy_part(SX, SH, C->im);
        negate(C->im);
    }
    if (S) {
        mpy_part(SX, CH, S->re);
        mpy_part(CX, SH, S->im);
    }
}

// cosh z and sinh z: (cos y cosh x, sin y sinh x) and (cos y sinh x,
// sin y cosh x).
void cosh_sinh(ZMNumber& Z, ZMNumber* C, ZMNumber* S) {
    static FMNumber CY, SY, CH, SH;
    if (Z.im[1] == 0) {
        FMCHSH(Z.re, CH, SH);
        if (C) copy(CH, C->re), zero(C->im);
        if (S) copy(SH, S->re), zero(S->im);
        return;
    }
    if (Z.re[1] == 0) {
        FMCSSN(Z.im, CY, SY);
        if (C) copy(CY, C->re), zero(C->im);
        if (S) zero(S->re), copy(SY, S->im);
        return;
    }
    FMCSSN(Z.im, CY, SY);
    FMCHSH(Z.re, CH, SH);
    if (C) {
        mpy_part(CY, CH, C->re);
        mpy_part(SY, SH, C->im);
    }
    if (S) {
        mpy_part(CY, SH, S->re);
        mpy_part(SY, CH, S->im);
    }
}

// tan z = (sin 2x + i sinh 2y) / (cos 2x + cosh 2y) and, mirrored (tanh:
// hyperbolic = true), tanh z = (sinh 2x + i sin 2y) / (cosh 2x + cos 2y).
// The denominator cancels near the poles: the accuracy loop of the products
// repeats the pass with more digits until both parts are accurate.
void tangent(const char* name, bool hyperbolic, ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    static FMNumber X2, Y2, C, S, CH, SH, Q;
    ZMFrame F;
    if (!ZMENTR(F, name, MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    if (is_zero(Z) || tiny(Z)) {
        ZMEXIT(F, Z, MB);
        return;
    }
    // Real and imaginary axes: the real function of the nonzero part.
    if (Z.im[1] == 0) {
        if (hyperbolic) FMTANH(Z.re, W.re);
        else FMTAN(Z.re, W.re);
        zero(W.im);
        ZMEXIT(F, W, MB);
        return;
    }
    if (Z.re[1] == 0) {
        if (hyperbolic) FMTAN(Z.im, W.im);
        else FMTANH(Z.im, W.im);
        zero(W.re);
        ZMEXIT(F, W, MB);
        return;
    }
    const int nds = F.NDSAVE;
    const double T = FM.KLEVEL == 1 ? std::trunc(nds * static_cast<double>(FM.ALG2MB)) + 7 : -FM.MEXPIN;
    // The circular part is the real part for tan, the imaginary one for tanh.
    FMNumber& CIRC = hyperbolic ? Z.im : Z.re;
    FMNumber& HYP = hyperbolic ? Z.re : Z.im;
    FMNumber& WC = hyperbolic ? W.im : W.re;
    FMNumber& WH = hyperbolic ? W.re : W.im;
    bool repeat = false;
    for (;;) {
        FMEQU(MA.re, Z.re, nds, FM.NDIG);
        FMEQU(MA.im, Z.im, nds, FM.NDIG);
        if (FM.KLEVEL == 1) Z.re[-1] = Z.im[-1] = fresh_accuracy();
        FM.KACCTR = 0;
        FMADD(CIRC, CIRC, X2);
        FMADD(HYP, HYP, Y2);
        FMCSSN(X2, C, S);
        FMCHSH(Y2, CH, SH);
        FM.KACCTR = C[1] < 0 ? 1 : 0;
        FMADD(C, CH, Q);
        FM.KACCTR = 1;
        if (Q[1] == 0) {
            zero(WC);
            zero(WH);
            WC[-1] = 0;
        } else if (Q[0] == FM.MEXOVF) {
            FMDIV(S, Q, WC);
            FMI2M(SH[1] < 0 ? -1 : 1, WH);
        } else {
            FMDIVD(S, SH, Q, WC, WH);
        }
        FM.KACCTR = 0;
        if (accurate(W, T, repeat) && !(Q[1] == 0)) break;
        const int nd = next_precision(W, T);
        if (nd == 0) {
            fail_precision(W);
            break;
        }
        FM.NDIG = nd;
        repeat = true;
    }
    ZMEXIT(F, W, MB);
}

// The two-result routines: the pair from one set of real functions; the
// second result is rounded first, quietly, and the first leaves through the
// common exit.  A special value in the second sets the flag the exit would.
void pair_routine(const char* name, void (*pair)(ZMNumber&, ZMNumber*, ZMNumber*), ZMNumber& MA,
                  ZMNumber& MC, ZMNumber& MS) {
    static ZMNumber Z, C, S, SOUT;
    ZMFrame F;
    if (!ZMENTR(F, name, MA, MA, 1, MC, true)) {
        ZMCOPY(MC, MS);
        return;
    }
    load(F, MA, Z);
    if (is_zero(Z)) {
        FMI2M(1, C.re);
        zero(C.im);
        ZMCOPY(Z, S);
    } else {
        pair(Z, &C, &S);
        if (tiny(Z)) ZMCOPY(Z, S);
    }
    const int kw = FM.KWMODE;
    FM.KWMODE = 0;
    S.re[-1] = std::fmin(S.re[-1], F.ACC);
    S.im[-1] = std::fmin(S.im[-1], F.ACC);
    FMEQU(S.re, SOUT.re, FM.NDIG, F.NDSAVE);
    FMEQU(S.im, SOUT.im, FM.NDIG, F.NDSAVE);
    FM.KWMODE = kw;
    ZMEXIT(F, C, MC);
    const int kflag = FM.KFLAG;
    ZMCOPY(SOUT, MS);
    if (kflag == 0 && (ZMSPECIAL(MS.re) || ZMSPECIAL(MS.im)))
        FM.KFLAG = MS.re[0] == FM.MEXUNK || MS.im[0] == FM.MEXUNK ? -4 : (MS.re[0] == FM.MEXOVF || MS.im[0] == FM.MEXOVF ? -5 : -6);
}

}  // namespace

// ZMSIN: MB = sin MA.  Domain: any ZMNumber.  Method: sin x cosh y +
// i cos x sinh y from the real functions.  Accuracy: each part within one
// unit of its last digit.
void ZMSIN(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    ZMFrame F;
    if (!ZMENTR(F, "ZMSIN", MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    if (is_zero(Z) || tiny(Z)) ZMCOPY(Z, W);
    else cos_sin(Z, nullptr, &W);
    ZMEXIT(F, W, MB);
}

// ZMCOS: MB = cos MA = cos x cosh y - i sin x sinh y.  Accuracy as ZMSIN.
void ZMCOS(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    ZMFrame F;
    if (!ZMENTR(F, "ZMCOS", MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    if (is_zero(Z)) {
        FMI2M(1, W.re);
        zero(W.im);
    } else {
        cos_sin(Z, &W, nullptr);
    }
    ZMEXIT(F, W, MB);
}

// ZMCSSN: MC = cos MA and MS = sin MA from one set of real functions.
void ZMCSSN(ZMNumber& MA, ZMNumber& MC, ZMNumber& MS) { pair_routine("ZMCSSN", cos_sin, MA, MC, MS); }

// ZMSINH: MB = sinh MA = cos y sinh x + i sin y cosh x.  Accuracy as ZMSIN.
void ZMSINH(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    ZMFrame F;
    if (!ZMENTR(F, "ZMSINH", MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    if (is_zero(Z) || tiny(Z)) ZMCOPY(Z, W);
    else cosh_sinh(Z, nullptr, &W);
    ZMEXIT(F, W, MB);
}

// ZMCOSH: MB = cosh MA = cos y cosh x + i sin y sinh x.  Accuracy as ZMSIN.
void ZMCOSH(ZMNumber& MA, ZMNumber& MB) {
    static ZMNumber Z, W;
    ZMFrame F;
    if (!ZMENTR(F, "ZMCOSH", MA, MA, 1, MB, true)) return;
    load(F, MA, Z);
    if (is_zero(Z)) {
        FMI2M(1, W.re);
        zero(W.im);
    } else {
        cosh_sinh(Z, &W, nullptr);
    }
    ZMEXIT(F, W, MB);
}

// ZMCHSH: MC = cosh MA and MS = sinh MA from one set of real functions.
void ZMCHSH(ZMNumber& MA, ZMNumber& MC, ZMNumber& MS) { pair_routine("ZMCHSH", cosh_sinh, MA, MC, MS); }

// ZMTAN: MB = tan MA.  Domain: MA not a pole (a pole gives UNKNOWN).
// Method: (sin 2x + i sinh 2y)/(cos 2x + cosh 2y) in an accuracy loop.
// Accuracy: each part within one unit of its last digit.
void ZMTAN(ZMNumber& MA, ZMNumber& MB) { tangent("ZMTAN", false, MA, MB); }

// ZMTANH: MB = tanh MA = (sinh 2x + i sin 2y)/(cosh 2x + cos 2y), as ZMTAN.
void ZMTANH(ZMNumber& MA, ZMNumber& MB) { tangent("ZMTANH", true, MA, MB); }
