// Arctangent, arcsine, arccosine and the angle of a point.  FMATAN does the
// work; the others reduce to it.
#include "fmfunc/invtrig.h"

#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/protocol.h"
#include "fm/special.h"
#include "fmfunc/constants.h"
#include "fmfunc/trig.h"

namespace {

bool is_unknown(const FMNumber& MA) { return MA[0] == FM.MEXUNK; }
bool is_overflow(const FMNumber& MA) { return MA[0] == FM.MEXOVF; }
bool is_underflow(const FMNumber& MA) { return MA[0] == FM.MEXUNF; }

// Zero stays zero and UNKNOWN stays UNKNOWN.
void negate(FMNumber& MA) {
    if (MA[1] != 0 && !is_unknown(MA)) MA[1] = -MA[1];
}

// A half turn at the current NDIG: pi, or 180 in degree mode.
void half_turn(FMNumber& MA) {
    if (FM.KANGLE == 1) {
        FMPI(MA);
    } else {
        FMI2M(180, MA);
    }
}

// The pi-based special results: code 9 -pi/2, 10 pi/2, 13 pi, 14 -pi/4,
// 15 pi/4 (degrees: -90, 90, 180, -45, 45), at the current NDIG.
void pi_code(int code, FMNumber& MA) {
    half_turn(MA);
    if (code == 9 || code == 10) FMDIVI(MA, 2, MA);
    if (code == 14 || code == 15) FMDIVI(MA, 4, MA);
    if (code == 9 || code == 14) negate(MA);
}

// MB = sqrt((1 - x)(1 + x)) at the current NDIG, for |x| < 1: the two
// factors are exact, so there is no cancellation near |x| = 1.
void cofactor(FMNumber& X, FMNumber& MB) {
    FMNumber one, a, b;
    FMI2M(1, one);
    FMSUB(one, X, a);
    FMADD(one, X, b);
    FMMPY(a, b, MB);
    FMSQRT(MB, MB);
}

// S = FMSIN(Y) one call level down.  For 0 < Y < 0.75 below 51 digits, with
// the saved pi good enough that the reduction would not refresh it, that
// routine only runs the sine series between entry and exit, which at an inner
// level change neither the digits nor the exponent; the accuracy word is not
// used here.  With tracing on FMSIN is called, so that it shows.
void sine_nested(FMNumber& Y, FMNumber& S) {
    const bool direct = FM.KTRACE == 0 && FM.KCHECK == 0 && FM.KLEVEL >= 1 && FM.KANGLE == 1 &&
                        FM.NDIG < 51 && Y[0] == 0 && Y[1] > 0 && Y[1] < 0.75 * FM.MBASE &&
                        FM_SAVED_PI.ndig > FM.NDIG && FM_SAVED_PI.radix == FM.MBASE;
    if (!direct) {
        FMSIN(Y, S);
        return;
    }
    FMSINS(Y, S);
    if (FM.KFLAG == 1) FM.KFLAG = 0;
}

}  // namespace

// FMATAN: arctan x for every x, in (-pi/2, pi/2) (degrees when KANGLE != 1).
// |x| >= 1 uses pi/2 - arctan(1/|x|).  Newton's iteration on tan y = x from
// the double-precision arctangent, each step at about twice the previous
// precision; below MBSMAX**-5 the Taylor series (or x itself).  Within one
// unit in the last digit, correctly rounded in all but rare cases.
void FMATAN(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] == 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMATAN", careful, MA, MB)) return;
    FMNumber Y;
    if (F.KSPCAS != 0) {
        pi_code(F.KSPCAS, Y);
        FMEXIT(F, Y, MB);
        return;
    }
    FMNumber X, PI, S, C2, T;
    FMARGW(F, MA, X);
    const bool negative = X[1] < 0;
    X[1] = std::fabs(X[1]);
    const bool inverted = X[0] >= 1;
    if (inverted) {
        FMNumber one;
        FMI2M(1, one);
        FMDIV(one, X, X);
    }

    const int kangle = FM.KANGLE;
    FM.KANGLE = 1;
    const int w = FM.NDIG;
    if (inverted || kangle != 1) trig_load_pi(PI);

    if (X[0] * FM.ALNMB >= -5 * std::log(FM.MBSMAX)) {
        // Newton: y <- y - cos(y)**2 (tan y - x); each step squares the error.
        double xd = 0;
        FMM2DP(X, xd);
        FMDPM(std::atan(xd), Y);
        int ladder[LADRMX];
        int steps = 0;
        FMLADR(ladder, steps);
        for (int k = 0; k < steps; ++k) {
            const int p = ladder[k];
            // Digits of y beyond the last step's precision are stale.
            for (int j = FM.NDIG + 1; j <= p; ++j) Y[j] = 0;
            FM.NDIG = p;
            sine_nested(Y, S);
            FMNumber one;
            FMI2M(1, one);
            FMSQR(S, C2);
            FMSUB(one, C2, C2);
            FMSQRT(C2, T);
            FMDIV(S, T, T);
            FMSUB(T, X, T);
            FMMPY(C2, T, T);
            // The correction lies about half the digits below y: added in
            // place over the words it reaches, unless the calls are traced.
            if (FM.KTRACE == 0 || FM.KLEVEL >= FM.KTRLVL) {
                negate(T);
                FMSADD(Y, T, FM.NDIG);
            } else {
                FMSUB(Y, T, Y);
            }
        }
        FM.NDIG = w;
        Y[-1] = std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB));
    } else {
        // x below MBSMAX**-5: x - x**3/3 + x**5/5 - ..., a few terms at most.
        const int kw = FM.KWMODE;
        FM.KWMODE = 0;
        FMEQU(X, Y, w, w);
        if (X[0] > -w) {
            FMNumber X2, POWER;
            FMSQR(X, X2);
            FMEQU(X, POWER, w, w);
            for (int k = 3; k < 1000000; k += 2) {
                FMSTRM(Y, POWER, w);
                const int nd = FM.NDIG;
                FMMPY(POWER, X2, POWER);
                negate(POWER);
                FMDIVI(POWER, k, T);
                for (int j = nd + 1; j <= w; ++j) POWER[j] = 0;
                if (FMSADD(Y, T, w) || FM.KFLAG != 0) break;
            }
        }
        FM.NDIG = w;
        FM.KWMODE = kw;
        FM.KFLAG = 0;
    }

    if (inverted) {
        FMDIVI(PI, 2, T);
        FMSUB(T, Y, Y);
    }
    FM.KANGLE = kangle;
    if (kangle != 1) {
        FMMPYI(Y, 180, Y);
        FMDIV(Y, PI, Y);
    }
    if (negative) negate(Y);
    if (FM.KFLAG == 1) FM.KFLAG = 0;
    FMEXIT(F, Y, MB);
}

// FMASIN: arcsin x for |x| <= 1, in [-pi/2, pi/2]: arctan(x / sqrt((1-x)(1+x))).
// |x| > 1 is UNKNOWN (KFLAG -4).  Within one unit in the last digit.
void FMASIN(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] == 0 || MA[0] > 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMASIN", careful, MA, MB)) return;
    FMNumber X, R;
    if (F.KSPCAS != 0) {
        pi_code(F.KSPCAS, R);
        FMEXIT(F, R, MB);
        return;
    }
    FMARGW(F, MA, X);
    cofactor(X, R);
    FMDIV(X, R, R);
    FMATAN(R, R);
    FMEXIT(F, R, MB);
}

// FMACOS: arccos x for |x| <= 1, in [0, pi]: arctan(sqrt((1-x)(1+x)) / |x|),
// taken from pi when x < 0.  |x| > 1 is UNKNOWN (KFLAG -4).  Within one
// unit in the last digit.
void FMACOS(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] == 0 || MA[0] > 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMACOS", careful, MA, MB)) return;
    FMNumber X, R, P;
    if (F.KSPCAS != 0) {
        pi_code(F.KSPCAS, R);
        FMEXIT(F, R, MB);
        return;
    }
    FMARGW(F, MA, X);
    cofactor(X, R);
    const bool negative = X[1] < 0;
    X[1] = std::fabs(X[1]);
    FMDIV(R, X, R);
    FMATAN(R, R);
    if (negative) {
        half_turn(P);
        FMSUB(P, R, R);
    }
    FMEXIT(F, R, MB);
}

// FMATN2: the angle of the point (x, y) = (MB, MA) in (-pi, pi] (degrees
// when KANGLE != 1), from FMATAN(|y/x|) and the quadrant; overflow and
// underflow values by the table of limits below.  Within one unit in the
// last digit.
void FMATN2(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMFrame F;
    const bool careful = std::fabs(MA[0]) > FM.MEXFST || std::fabs(MB[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMATN2", careful, MA, MB, MC)) return;
    FMNumber Y, X, R;
    FMARGW(F, MA, Y);
    FMARGW(F, MB, X);
    const int G = static_cast<int>(FM.MEXPIN / 2.01) - FM.NDIG - 2;
    const int ysign = Y[1] < 0 ? -1 : 1;

    // code: 0 quadrant rule, else the pi-based result, signed by y when asked.
    int code = 0;
    bool signed_by_y = false;
    if (is_unknown(X) || is_unknown(Y) || (X[1] == 0 && Y[1] == 0)) {
        FMEXITU(F, -4, MC);
        return;
    } else if (X[1] == 0) {
        code = Y[1] > 0 ? 10 : 9;
    } else if (is_overflow(Y) && X[0] < G) {
        code = 10, signed_by_y = true;
    } else if (X[1] < 0 && is_underflow(Y) && -X[0] < G) {
        code = 13, signed_by_y = true;
    } else if (X[1] < 0 && is_overflow(X) && Y[0] < G) {
        code = 13, signed_by_y = true;
    } else if (Y[1] == 0 && is_underflow(X)) {
        if (X[1] > 0) {
            FMI2M(0, R);
            FMEXIT(F, R, MC);
            return;
        }
        code = 13;
    } else if (is_underflow(X) && -Y[0] < G) {
        code = 10, signed_by_y = true;
    }
    if (code != 0) {
        pi_code(code, R);
        if (signed_by_y && ysign < 0) negate(R);
        FM.KFLAG = 0;
        FMEXIT(F, R, MC);
        return;
    }

    const bool left = X[1] < 0;
    FMDIV(Y, X, R);
    R[1] = std::fabs(R[1]);
    FMATAN(R, R);
    if (left) {
        FMNumber P;
        half_turn(P);
        FMSUB(P, R, R);
    }
    if (ysign < 0) negate(R);
    FMEXIT(F, R, MC);
}
