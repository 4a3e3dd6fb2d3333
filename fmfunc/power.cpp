// Powers: x**y for real y (FMPWR) and x**(i/j) for machine integers i, j
// (FMRPWR).
#include "fmfunc/power.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fm/arith.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/protocol.h"
#include "fm/special.h"
#include "fmfunc/exp.h"
#include "fmfunc/log.h"

namespace {

double fresh_accuracy(int ndig) { return std::nearbyint(ndig * static_cast<double>(FM.ALG2MB)); }

bool is_special(const FMNumber& x) { return std::fabs(x[0]) >= FM.MEXOVF; }

// Parity of a whole number y that is too large for a machine integer: the
// last integer digit decides (MBASE is even); digits beyond NDIG are zeros.
bool odd_whole_number(const FMNumber& y) {
    const int e = static_cast<int>(y[0]);
    if (e > FM.NDIG) return false;
    return std::fmod(std::fabs(y[e]), 2.0) == 1.0;
}

// True when the finite y is a whole number (no nonzero digit after its
// integer part).
bool whole_number(const FMNumber& y) {
    if (y[1] == 0) return true;
    if (y[0] < 1) return false;
    for (int k = static_cast<int>(y[0]) + 1; k <= FM.NDIG; ++k)
        if (y[k] != 0) return false;
    return true;
}

// MB = MA**n as FMIPWI gives it, with its square (n = 2) done here: the one
// product at FMIPWI's level, without its copies and setup.  MB may be MA.
void ipwi_power(FMNumber& MA, int n, FMNumber& MB) {
    if (n != 2 || FM.KLEVEL < 1 || FM.KTRACE != 0 || FM.MBASE <= 999 || MA[1] == 0 ||
        !(std::fabs(MA[0]) < FM.MEXFST) || std::fabs(MA[0]) * n >= FM.MEXFST) {
        FMIPWI(MA, n, MB);
        return;
    }
    const double acc = std::min(fresh_accuracy(FM.NDIG), MA[-1]);
    ++FM.KLEVEL;
    FMSQR(MA, MB);
    --FM.KLEVEL;
    MB[-1] = std::min(MB[-1], acc);
    FM.KFLAG = 0;
}

// MB = MA**n for an exponent of up to 2**31 in magnitude (FMIPWR takes an int).
void integer_power(FMNumber& MA, std::int64_t n, FMNumber& MB) {
    if (n == 2) {
        ipwi_power(MA, 2, MB);
    } else if (n >= 2 && n <= INT32_MAX) {
        FMIPWI(MA, static_cast<int>(n), MB);
    } else if (n > INT32_MIN && n <= INT32_MAX) {
        FMIPWR(MA, static_cast<int>(n), MB);
    } else {  // |n| = 2**31: no int holds its magnitude
        FMIPWR(MA, static_cast<int>(n / 2), MB);
        FMSQR(MB, MB);
    }
}

// MB = MA / d for 1 <= d <= 2**31.
void divide_int64(FMNumber& MA, std::int64_t d, FMNumber& MB) {
    if (d <= INT32_MAX) {
        FMDIVI(MA, static_cast<int>(d), MB);
    } else {
        FMDIVI(MA, static_cast<int>(d / 2), MB);
        FMDIVI(MB, 2, MB);
    }
}

}  // namespace

// Domain: x > 0 with any y; x < 0 with a whole-number y; x = 0 with y > 0.
// Other cases give UNKNOWN (KFLAG = -4).  Method: a machine-integer y by
// binary powering (FMIPWR); otherwise e**(y ln x), with as many extra digits
// as the size of y ln x needs.  A negative x with a whole-number y beyond
// the machine integers takes |x|**y with the sign from y's parity.
// Accuracy: correctly rounded except in rare near-ties.
void FMPWR(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    // Is y a machine integer?  Read before anything is written.
    int n = 0;
    bool y_integer = false;
    {
        const int kw = FMWOFF();
        const int kflag = FM.KFLAG;
        FMM2IC(MB, n);
        y_integer = FM.KFLAG == 0;
        FM.KFLAG = kflag;
        FMWON(kw);
    }
    const bool y_big_whole = !y_integer && !is_special(MB) && MB[0] >= 1 && whole_number(MB);
    const bool y_odd = y_big_whole && odd_whole_number(MB);

    FMFrame F;
    const bool careful = MA[1] <= 0 || std::fabs(MA[0]) > FM.MEXFST || std::fabs(MB[0]) > FM.MEXFST;
    const double ex = MA[0], ey = MB[0];
    if (!FMENTR(F, "FMPWR", careful, MA, MB, MC)) return;

    // Extra digits for the size of y ln x.
    int k = std::max(static_cast<int>(ey), 0);
    if (ex != 0) k += static_cast<int>(std::log(std::fabs(ex)) / FM.ALNMB);
    if (std::log(static_cast<double>(FM.MEXPIN) * FM.ALNMB) < ey - FM.NDIG) k = 0;
    FM.NDIG += k;
    if (FM.NDIG > NDG2MX) {
        FMEXITU(F, -9, MC);
        return;
    }

    const int kw = FMWOFF();
    FMNumber X, Y, R;
    FMARGW(F, MA, X);
    if (y_integer) {
        if (n >= 2) FMIPWI(X, n, R);
        else FMIPWR(X, n, R);
    } else if (X[1] > 0 || y_big_whole) {
        const bool negate = X[1] < 0 && y_odd;
        if (X[1] < 0) X[1] = -X[1];
        FMARGW(F, MB, Y);
        FMLN(X, R);
        FMMPY(Y, R, R);
        FMEXP(R, R);
        if (negate && R[1] != 0) R[1] = -R[1];
    } else {
        FMWON(kw);
        FMEXITU(F, -4, MC);
        return;
    }
    FMWON(kw);
    FMEXIT(F, R, MC);
}

// Domain: any x and machine integers i, j with j != 0; x < 0 needs j odd in
// lowest terms, x = 0 needs i/j >= 0.  Method: the j-th root by Newton's
// iteration R <- ((j - 1) R + |x| / R**(j-1)) / j on the precision ladder
// from a double estimate, then R**i by binary powering.  Accuracy: correctly
// rounded except in rare near-ties.
void FMRPWR(FMNumber& MA, int IVAL, int JVAL, FMNumber& MB) {
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    FMENTER("FMRPWR", MA);
    FMNAME("FMRPWR");
    FM.KFLAG = 0;
    const int ndsave = FM.NDIG;
    const double acc_x = MA[-1];
    std::int64_t k = std::llabs(static_cast<std::int64_t>(IVAL));
    std::int64_t m = std::llabs(static_cast<std::int64_t>(JVAL));
    const double big = static_cast<double>(std::max<std::int64_t>(std::max(k, m), 1));
    const float L = FM.ALNMB;
    const int extra = FM.KLEVEL == 1
                          ? static_cast<int>((2 * std::log(big) + 5 * std::log(10.0)) / L + 2)
                          : static_cast<int>(std::log(big) / L + 1);
    const int raised = std::max(FM.NDIG + extra, 2);
    if (raised > NDG2MX) {
        FMSETSPECIAL(MB, KSP_UNKNOWN, fresh_accuracy(ndsave));
        FM.KFLAG = -9;
        FMWMSG();
        FMLEAVE(MB);
        return;
    }
    const int mxsave = FM.MEXPMX;
    const int kasave = FM.KACCTR;
    FM.KACCTR = 0;
    FM.MEXPMX = FM.MEXPIN;
    FMNumber X, R;
    FMEQU(MA, X, ndsave, raised);
    FM.NDIG = raised;
    const bool negative_power =
        (IVAL < 0 && JVAL > 0) || (IVAL > 0 && JVAL < 0);  // + when i = 0
    if (k > 0 && m > 0) {
        std::int64_t a = k, b = m;
        while (b != 0) {
            const std::int64_t t = a % b;
            a = b;
            b = t;
        }
        k /= a;
        m /= a;
    }
    const std::int64_t signed_k = negative_power ? -k : k;
    const bool unknown_x = X[0] == FM.MEXUNK;
    const bool ovf = X[0] == FM.MEXOVF;
    const bool unf = X[0] == FM.MEXUNF;

    int kflag = 0;
    if (m == 0 || unknown_x || (X[1] == 0 && negative_power)) {
        FMSETSPECIAL(R, KSP_UNKNOWN, fresh_accuracy(raised));
        kflag = -4;
    } else if (k == 0) {
        FMI2M(1, R);
    } else if (m == 1) {
        integer_power(X, signed_k, R);
        kflag = FM.KFLAG;
    } else if (X[1] == 0) {
        FMI2M(0, R);
    } else if (X[1] < 0 && m % 2 == 0) {
        FMSETSPECIAL(R, KSP_UNKNOWN, fresh_accuracy(raised));
        kflag = -4;
    } else if (ovf || unf) {
        if (k < m) {
            FMSETSPECIAL(R, KSP_UNKNOWN, fresh_accuracy(raised));
            kflag = -4;
        } else {
            const bool big_result = ovf != negative_power;
            const bool negative = X[1] < 0 && k % 2 == 1;
            const int code = big_result ? (negative ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW)
                                        : (negative ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW);
            FMSETSPECIAL(R, code, fresh_accuracy(raised));
            kflag = big_result ? -5 : -6;
        }
    } else {
        const bool invert = X[0] > 0 && (IVAL > 5 || JVAL > 5);
        FMNumber one;
        FMI2M(1, one);
        if (invert) FMDIV(one, X, X);
        const bool negative_x = X[1] < 0;
        if (negative_x) X[1] = -X[1];

        // Double estimate of |x|**(1/m): x = d MBASE**e, e/m = q + f.
        const int e = static_cast<int>(X[0]);
        X[0] = 0;
        double d = 0;
        {
            const int kw = FMWOFF();
            FMM2DP(X, d);
            FMWON(kw);
        }
        X[0] = e;
        const double em = static_cast<double>(e) / static_cast<double>(m);
        const double q = std::trunc(em);
        const double est = std::pow(d, 1.0 / static_cast<double>(m)) *
                           std::pow(FM.MBASE, em - q);
        FMDPM(est, R);
        R[0] += q;

        int ladder[LADRMX];
        int steps = 0;
        FMLADR(ladder, steps);
        const int full = FM.NDIG;
        int rdig = full;
        FMNumber Xp, T, U;
        // One step: R <- ((m - 1) R + |x| / R**(m-1)) / m at precision pr.
        auto newton = [&](int pr) {
            FMEQU(R, R, rdig, pr);
            FMEQU(X, Xp, full, pr);
            FM.NDIG = pr;
            ipwi_power(R, static_cast<int>(m - 1), T);
            FMDIV(Xp, T, T);
            FMMPYI(R, static_cast<int>(m - 1), U);
            FMADD(U, T, U);
            divide_int64(U, m, R);
            rdig = pr;
        };
        for (int s = 0; s < steps; ++s)
            newton(s + 1 < steps ? std::min(ladder[s] + 1, full) : full);
        // A step gains 2 d - log10((m - 1) / 2) digits from d, so for a large m
        // the ladder can outrun the iteration: finish at full precision.
        if (m > 100) {
            FMNumber previous;
            for (int extra_step = 0; extra_step < 8; ++extra_step) {
                FMEQU(R, previous, full, full);
                newton(full);
                if (FMCOMP(R, "EQ", previous)) break;
            }
        }
        FM.NDIG = full;
        if (negative_x) R[1] = -R[1];
        integer_power(R, signed_k, R);
        if (invert) FMDIV(one, R, R);
        kflag = FM.KFLAG < 0 ? FM.KFLAG : 0;
    }

    // Exit: accuracy bounded by x's, rounded back, limits restored.
    if (!is_special(R) && R[1] != 0) {
        const double bound =
            std::nearbyint((ndsave - 1) * static_cast<double>(FM.ALG2MB) +
                           std::log(std::fabs(R[1]) + 1) / 0.69315);
        R[-1] = std::min({R[-1], bound, acc_x});
    }
    const int kw = FMWOFF();
    FMEQU(R, MB, raised, ndsave);
    FM.NDIG = ndsave;
    FM.MEXPMX = mxsave;
    FM.KACCTR = kasave;
    if (!is_special(MB) && MB[1] != 0 && std::fabs(MB[0]) > FM.MEXPMX) {
        FMLIMT(MB);
        kflag = FM.KFLAG;
    }
    FMWON(kw);
    FM.KFLAG = kflag;
    // No message for an UNKNOWN argument, nor for an overflow or underflow
    // that an argument already was.
    const bool inherited = unknown_x || ((ovf || unf) && (kflag == -5 || kflag == -6));
    if (FM.KFLAG < 0 && !inherited) FMWMSG();
    FMLEAVE(MB);
}
