// Integer part, nearest integer, remainder, sign transfer and positive difference.
#include "fm/intpart.h"

#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/protocol.h"
#include "fm/special.h"

namespace {

double fresh_accuracy() { return std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)); }

bool is_unknown(const FMNumber& MA) { return MA[0] == FM.MEXUNK; }

// Words -1..NDIG of MA into MB (MB may be MA).
void copy_words(FMNumber& MA, FMNumber& MB) {
    if (&MA == &MB) return;
    for (int k = -1; k <= FM.NDIG; ++k) MB[k] = MA[k];
}

// The integer part at the current NDIG, no frame: digits past the exponent
// cleared.  Special values: overflow stays, underflow gives 0.
void int_part(FMNumber& MA, FMNumber& MB) {
    const int nd = FM.NDIG;
    const double e = MA[0];
    if (MA[1] == 0 || (e <= 0 && e != FM.MEXUNK)) {
        const double acc = MA[-1];
        for (int k = 0; k <= nd; ++k) MB[k] = 0;
        MB[-1] = acc;
        return;
    }
    copy_words(MA, MB);
    if (e < nd) {
        for (int k = static_cast<int>(e) + 1; k <= nd; ++k) MB[k] = 0;
    }
}

}  // namespace

// FMINT: any x; exact (no rounding: the integer part of an NDIG-digit number
// has at most NDIG digits).
void FMINT(FMNumber& MA, FMNumber& MB) {
    FMENTER("FMINT", MA);
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    FM.KFLAG = 0;
    if (!(std::fabs(MA[0]) <= FM.MEXFST) || !(std::fabs(MA[1]) < FM.MBASE) ||
        MA[0] != std::trunc(MA[0]) || MA[1] != std::trunc(MA[1]) || FM.KCHECK != 0) {
        int code = 0;
        FMCHKA("FMINT", 1, MA, MA, code);
        if (code != 0) {
            FMSPRS(MA, MA, MB, code);
            FMLEAVE(MB);
            return;
        }
    }
    int_part(MA, MB);
    if (FM.KACCTR == 1 && MB[1] != 0) {
        const float bits = static_cast<float>(FM.NDIG - 1) * FM.ALG2MB +
                           std::log(static_cast<float>(std::fabs(MB[1])) + 1.0f) / 0.69315f;
        MB[-1] = std::min(MB[-1], static_cast<double>(std::nearbyint(bits)));
    }
    FM.KFLAG = 0;
    FMLEAVE(MB);
}

// FMNINT: any x; exact.  |x| + 1/2 is formed at the guard-digit precision,
// where it is exact for every x that is not already an integer.
void FMNINT(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMNINT", careful, MA, MB)) return;
    FMWOFF();
    FMNumber X, H;
    FMARGW(F, MA, X);
    if (X[0] < F.NDSAVE) {
        const double sign = X[1];
        X[1] = std::fabs(X[1]);
        FMI2MC(1, H);
        FMDIVI(H, 2, H);
        FMADD(X, H, X);
        int_part(X, X);
        if (sign < 0 && X[1] != 0) X[1] = -X[1];
    }
    FMEXIT(F, X, MB);
}

// FMSIGN: any x, y; |x| with the sign of y (y = 0 counts as positive).  Exact.
void FMSIGN(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMENTER("FMSIGN", MA, MB);
    FM.KFLAG = 0;
    const int kw = FMWOFF();
    if (is_unknown(MA) || is_unknown(MB)) {
        FMSETSPECIAL(MC, KSP_UNKNOWN, std::min(MA[-1], MB[-1]));
        FM.KFLAG = -4;
    } else {
        const bool negative = MB[1] < 0;
        copy_words(MA, MC);
        // Zero stays +0: the package has no negative zero.
        if (MC[1] != 0) MC[1] = negative ? -std::fabs(MC[1]) : std::fabs(MC[1]);
    }
    FMWON(kw);
    FMLEAVE(MC);
}

// FMDIM: any x, y; x - y when x >= y, else 0; the difference correctly
// rounded (one subtraction at the guard-digit precision, rounded once).
void FMDIM(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMFrame F;
    const bool careful = std::fabs(MA[0]) > FM.MEXFST || std::fabs(MB[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMDIM", careful, MA, MB, MC)) return;
    FMNumber X, Y;
    FMARGW(F, MA, X);
    FMARGW(F, MB, Y);
    if (FMCOMP(X, "LT", Y)) {
        FMI2MC(0, X);
        FM.KFLAG = 0;
    } else {
        FMSUB(X, Y, X);
    }
    if (FM.KFLAG == 1) FM.KFLAG = 0;
    FMEXIT(F, X, MC);
}

namespace {

// MBASE**power mod n by binary powering; every product stays below DPIMAX
// because n < MBSMAX = trunc(sqrt(DPIMAX)).
double base_power_mod(double power, double n) {
    double result = 1;
    double b = std::fmod(FM.MBASE, n);
    while (power > 0) {
        const double half = std::floor(power / 2);
        if (power - 2 * half != 0) result = std::fmod(result * b, n);
        b = std::fmod(b * b, n);
        power = half;
    }
    return result;
}

}  // namespace

// FMMOD: any x, y with y != 0; x - int(x/y) y, the sign of x.  Exact (the
// remainder of two NDIG-digit numbers has at most NDIG digits), except where
// |x/y| needs more than NDG2MX digits: UNKNOWN with KFLAG = -9.
// Method: an integer x and small integer y by the digit-by-digit remainder
// in double precision; otherwise q = int(|x|/|y|) at a precision holding
// every digit of the quotient, r = |x| - q|y| corrected once either way.
void FMMOD(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMFrame F;
    const bool careful = std::fabs(MA[0]) > FM.MEXFST || std::fabs(MB[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMMOD", careful, MA, MB, MC)) return;
    FMWOFF();
    FMNumber X, Y;

    // |y| > |x|: the remainder is x.
    if (MB[1] != 0 && MB[0] > MA[0]) {
        FMARGW(F, MA, X);
        FMEXIT(F, X, MC);
        return;
    }
    FMARGW(F, MA, X);
    FMARGW(F, MB, Y);
    const int nd = FM.NDIG;
    int n = 0;
    FMM2IC(Y, n);
    const bool small = FM.KFLAG == 0 && std::abs(static_cast<double>(n)) < FM.MBSMAX;
    FM.KFLAG = 0;
    const bool x_overflow = MA[0] == FM.MEXOVF;
    if (small) {
        const double ex = X[0];
        bool general = false;
        if (n == 1 || n == -1) {
            if (ex < nd) {
                FMNumber I;
                int_part(X, I);
                FMSUB(X, I, X);
            } else {
                FMI2MC(0, X);
            }
            FMEXIT(F, X, MC);
            return;
        }
        if (n == 0 || x_overflow) {
            FMEXITU(F, -4, MC);
            return;
        }
        const double an = std::fabs(static_cast<double>(n));
        if (ex > nd && std::fmod(FM.MBASE, an) == 0) {
            FMI2MC(0, X);
            FMEXIT(F, X, MC);
            return;
        }
        if (ex < nd) {
            for (int k = std::max(static_cast<int>(ex), 0) + 1; k <= nd; ++k) {
                if (X[k] != 0) {
                    general = true;
                    break;
                }
            }
        }
        if (!general) {
            // x is an integer: its remainder digit by digit.
            const int used = std::min(static_cast<int>(ex), nd);
            double r = std::fmod(std::fabs(X[1]), an);
            for (int k = 2; k <= used; ++k) r = std::fmod(FM.MBASE * r + X[k], an);
            if (r != 0 && ex > used) r = std::fmod(r * base_power_mod(ex - used, an), an);
            FMI2MC(static_cast<int>(X[1] < 0 ? -r : r), X);
            FMEXIT(F, X, MC);
            return;
        }
    }

    // General case.
    const bool y_zero = Y[1] == 0;
    const bool y_underflow = MB[0] == -FM.MEXOVF;
    double grow = 0;
    if (X[1] != 0) grow = X[0] - Y[0];
    if (y_zero || x_overflow || y_underflow || nd + grow > NDG2MX) {
        FMEXITU(F, (y_zero || x_overflow || y_underflow) ? -4 : -9, MC);
        return;
    }
    const int np = nd + static_cast<int>(std::max(grow, 0.0));
    FMNumber A, B, Q;
    FMEQU(X, A, nd, np);
    FMEQU(Y, B, nd, np);
    FM.NDIG = np;
    const double sign = A[1];
    A[1] = std::fabs(A[1]);
    B[1] = std::fabs(B[1]);
    FMDIV(A, B, Q);
    int_part(Q, Q);
    FMMPY(Q, B, Q);
    FMSUB(A, Q, A);
    if (FMCOMP(A, "GE", B)) FMSUB(A, B, A);
    if (A[1] < 0) FMADD(A, B, A);
    if (sign < 0 && A[1] != 0 && !is_unknown(A)) A[1] = -A[1];
    FM.KFLAG = 0;
    FMEQU(A, X, np, nd);
    FM.NDIG = nd;
    X[-1] = fresh_accuracy();
    FMEXIT(F, X, MC);
}
