// Hyperbolic sine, cosine and tangent, built on the exponential for large
// arguments and on the series FMSNHS and FMCSHS for small ones.
#include "fmfunc/hyperbolic.h"

#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/protocol.h"
#include "fmfunc/exp.h"
#include "fmfunc/trig.h"

namespace {

bool is_unknown(const FMNumber& MA) { return MA[0] == FM.MEXUNK; }

// Zero stays zero and UNKNOWN stays UNKNOWN.
void negate(FMNumber& MA) {
    if (MA[1] != 0 && !is_unknown(MA)) MA[1] = -MA[1];
}

// sinh, cosh and their pair carry max(NGRDB, 2) guard digits, one more than
// the common rule when NGRDB > 2 (radices below 10**5).  False when there is
// no room: the frame has then been left with UNKNOWN, KFLAG -9.
bool extra_guard_digit(FMFrame& F, FMNumber& MB) {
    if (FM.KLEVEL != 1 || FM.NGRDB <= 2) return true;
    if (FM.NDIG + 1 > NDG2MX) {
        FMEXITU(F, -9, MB);
        return false;
    }
    ++FM.NDIG;
    return true;
}

// Calls made from here are below the traced depth, so that which core calls
// make a result does not show.
bool inner_calls_untraced() { return FM.KTRACE == 0 || FM.KLEVEL >= FM.KTRLVL; }

// The exponential route pays off from |x| = 1 (radices up to 99) or 10.
bool through_exponential(const FMNumber& X) {
    if (FM.MBASE <= 99) return X[0] > 0;
    return X[0] >= 2 || (X[0] == 1 && X[1] >= 10);
}

// C = (e**X + e**-X) / 2 and, when S is given, S = (e**X - e**-X) / 2 for
// X >= 1, from one exponential; the reciprocal is left out once it cannot
// reach the last digit, and an overflowed e**X is the result.
void from_exponential(FMNumber& X, FMNumber& C, FMNumber* S) {
    FMNumber E, T;
    FMEXP(X, E);
    if (E[0] == FM.MEXOVF) {
        FMEQU(E, C, FM.NDIG, FM.NDIG);
        if (S) FMEQU(C, *S, FM.NDIG, FM.NDIG);
        return;
    }
    if (E[0] <= (FM.NDIG + 1) / 2) {
        FMNumber one;
        FMI2M(1, one);
        FMDIV(one, E, T);
        if (S) {
            FMSUB(E, T, *S);
            FMDIVI(*S, 2, *S);
        }
        FMADD(E, T, E);
        FMDIVI(E, 2, C);
        return;
    }
    FMDIVI(E, 2, C);
    if (S) FMEQU(C, *S, FM.NDIG, FM.NDIG);
}

// MB = sinh X for X >= 1 through the exponential, as from_exponential.
void sinh_from_exponential(FMNumber& X, FMNumber& MB) {
    FMNumber E, T;
    FMEXP(X, E);
    if (E[0] == FM.MEXOVF) {
        FMEQU(E, MB, FM.NDIG, FM.NDIG);
        return;
    }
    if (E[0] <= (FM.NDIG + 1) / 2) {
        FMNumber one;
        FMI2M(1, one);
        FMDIV(one, E, T);
        FMSUB(E, T, E);
    }
    FMDIVI(E, 2, MB);
}

// Below about 1/100 sinh x comes from its own series: from the rounded cosh
// the square root of cosh**2 - 1 would lose up to a whole radix digit near
// x = 1/MBASE.
bool small_for_root(const FMNumber& X) {
    return X[1] == 0 || X[0] < 0 || (X[0] == 0 && FM.MBASE / X[1] >= 100);
}

// MB = sqrt(MA**2 + s) for s = +1 or -1, at the current NDIG.
void root_of_square_plus(FMNumber& MA, int s, FMNumber& MB) {
    FMNumber one, T;
    FMI2M(1, one);
    FMSQR(MA, T);
    if (s > 0) {
        FMADD(T, one, T);
    } else {
        FMSUB(T, one, T);
    }
    FMSQRT(T, MB);
}

// sinh X for X >= 0 at the working precision.
void sinh_nonnegative(FMNumber& X, FMNumber& MB) {
    if (X[1] == 0) {
        FMI2M(0, MB);
    } else if (through_exponential(X)) {
        sinh_from_exponential(X, MB);
    } else if (FM.NDIG < 51 || small_for_root(X)) {
        FMSNHS(X, MB);
    } else {
        FMNumber C;
        FMCSHS(X, C);
        root_of_square_plus(C, -1, MB);
    }
}

// cosh X for X >= 0 at the working precision.
void cosh_nonnegative(FMNumber& X, FMNumber& MB) {
    if (X[1] == 0) {
        FMI2M(1, MB);
    } else if (through_exponential(X)) {
        from_exponential(X, MB, nullptr);
    } else {
        FMCSHS(X, MB);
    }
}

}  // namespace

// FMSINH: sinh x for every x; +-OVERFLOW (KFLAG -5) beyond the exponent
// range.  (e**x - e**-x)/2 from |x| = 10 (1 for radices up to 99), below that
// the sinh series (from 51 digits, for |x| >= 1/100, the cheaper cosh series
// and a square root).  Within one unit in the last digit.
void FMSINH(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    if (!FMENTR(F, "FMSINH", std::fabs(MA[0]) > FM.MEXFST, MA, MB)) return;
    if (!extra_guard_digit(F, MB)) return;
    FMNumber X, R;
    FMARGW(F, MA, X);
    const bool negative = X[1] < 0;
    X[1] = std::fabs(X[1]);
    sinh_nonnegative(X, R);
    if (negative) negate(R);
    FMEXIT(F, R, MB);
}

// FMCOSH: cosh x for every x; +OVERFLOW (KFLAG -5) beyond the exponent
// range.  (e**x + e**-x)/2 from |x| = 10 (1 for radices up to 99), the cosh
// series below.  Within one unit in the last digit.
void FMCOSH(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    if (!FMENTR(F, "FMCOSH", std::fabs(MA[0]) > FM.MEXFST, MA, MB)) return;
    if (!extra_guard_digit(F, MB)) return;
    FMNumber X, R;
    FMARGW(F, MA, X);
    X[1] = std::fabs(X[1]);
    cosh_nonnegative(X, R);
    FMEXIT(F, R, MB);
}

// FMTANH: tanh x for every x.  Exactly +-1 once 1 - tanh|x| is below the
// working precision; sinh/sqrt(sinh**2 + 1) below |x| = 1/100; below 50
// digits and for |x| < 1, (e**2x - 1)/(e**2x + 1) from the exponential
// series; otherwise sqrt(cosh**2 - 1)/cosh.  Within one unit in the last
// digit.
void FMTANH(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    if (!FMENTR(F, "FMTANH", std::fabs(MA[0]) > FM.MEXFST, MA, MB)) return;
    FMNumber X, R, T;
    FMARGW(F, MA, X);
    const bool negative = X[1] < 0;
    X[1] = std::fabs(X[1]);

    bool one = false;
    if (X[1] != 0 && X[0] >= 1) {
        const float L = FM.ALNMB;
        const float H = static_cast<float>((FM.NDIG + 1) / 2) * L;
        const double size =
            std::pow(FM.MBASE, X[0] - 2) * (FM.MBASE * X[1] + X[2] + 1);
        one = X[0] > static_cast<int>(std::log(H) / L) + 1 || size > H + 5;
    }

    if (X[1] == 0) {
        FMI2M(0, R);
    } else if (one) {
        FMI2M(1, R);
    } else if (small_for_root(X)) {
        FMSINH(X, T);
        root_of_square_plus(T, 1, R);
        FMDIV(T, R, R);
    } else if (FM.NDIG < 50 && X[0] == 0) {
        FMNumber unit;
        FMI2M(1, unit);
        FMEXPS(X, R);
        FMSQR(R, R);
        FMSUB(R, unit, T);
        FMADD(R, unit, R);
        FMDIV(T, R, R);
    } else {
        FMCOSH(X, T);
        if (T[0] > FM.NDIG) {
            FMI2M(1, R);
        } else {
            root_of_square_plus(T, -1, R);
            FMDIV(R, T, R);
        }
    }
    if (negative) negate(R);
    FMEXIT(F, R, MB);
}

// FMCHSH: MB = cosh x and MC = sinh x together, one series or exponential
// and one square root; the same values as FMCOSH and FMSINH.
void FMCHSH(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    const bool careful = std::fabs(MA[0]) > FM.MEXFST;
    // Too little room for the guard digits: each routine reports its own
    // failure, as the caller would see from separate calls.
    if (FM.KLEVEL == 0 && !careful && FM.NDIG + std::max(FM.NGRDB, 2) > NDG2MX) {
        FMNumber X;
        FMEQU(MA, X, FM.NDIG, FM.NDIG);
        FMCOSH(X, MB);
        FMSINH(X, MC);
        FM.KFLAG = -9;
        return;
    }
    FMFrame F;
    if (!FMENTR(F, "FMCHSH", careful, MA, MB) || !extra_guard_digit(F, MB)) {
        const int kflag = FM.KFLAG;
        FMEQU(MB, MC, FM.NDIG, FM.NDIG);
        FM.KFLAG = kflag;
        return;
    }
    FMNumber X, C, S;
    FMARGW(F, MA, X);
    const bool negative = X[1] < 0;
    X[1] = std::fabs(X[1]);
    if (careful) {
        FMCOSH(X, C);
        FMSINH(X, S);
    } else if (small_for_root(X)) {
        sinh_nonnegative(X, S);
        root_of_square_plus(S, 1, C);
    } else if (through_exponential(X) && inner_calls_untraced()) {
        // sinh from the same exponential: no square root, and the value
        // FMSINH gives.
        from_exponential(X, C, &S);
    } else {
        cosh_nonnegative(X, C);
        if (C[0] > FM.NDIG) {
            FMEQU(C, S, FM.NDIG, FM.NDIG);
        } else {
            root_of_square_plus(C, -1, S);
        }
    }
    if (negative) negate(S);
    pair_exit(F, C, MB, S, MC);
}
