// Conversions between FMNumbers and machine numbers.
#include "fm/machine.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "fm/arith.h"
#include "fm/ipwr.h"
#include "fm/messages.h"
#include "fm/special.h"

namespace {

// An exponent and first digit that no routine produces (fractional, NaN, a
// first digit of MBASE or more): such an argument goes to FMCHKA, which
// turns it into UNKNOWN, or is refused outright.
bool malformed(const FMNumber& MA) {
    const double e = MA[0], d1 = MA[1];
    return !(std::fabs(d1) < FM.MBASE) || e != std::trunc(e) || d1 != std::trunc(d1);
}

double fresh_accuracy() { return std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)); }

// A double that is not a number, or infinite, has no FMNumber value:
// NaN gives UNKNOWN (KFLAG = -4), an infinity the overflow value of its sign
// (KFLAG = -5), each with a warning.  Returns true when X was such a value.
bool nonfinite_double(double X, FMNumber& MA, const char* name) {
    if (std::isfinite(X)) return false;
    if (std::isnan(X)) {
        FMSETSPECIAL(MA, KSP_UNKNOWN, fresh_accuracy());
        FM.KFLAG = -4;
    } else {
        FMSETSPECIAL(MA, X < 0 ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW, fresh_accuracy());
        FM.KFLAG = -5;
    }
    FMNAME(name);
    FMWMSG();
    return true;
}

}  // namespace

// FMI2MC: any int IVAL, NDIG digits.  Exact when the integer has at most NDIG
// radix digits (always, for NDIG >= 5 in any radix of FMSET); otherwise the
// leading digits rounded to nearest.  The magnitude is taken in 64 bits so
// that INT_MIN converts too.
void FMI2MC(int IVAL, FMNumber& MA) {
    const int nd = FM.NDIG;
    long long mag = IVAL < 0 ? -static_cast<long long>(IVAL) : static_cast<long long>(IVAL);
    const long long base = static_cast<long long>(FM.MBASE);
    MA[-1] = fresh_accuracy();
    if (mag < base) {
        MA[0] = mag == 0 ? 0 : 1;
        MA[1] = static_cast<double>(IVAL);
        fm_core::clear_words(MA.w + 1, 2, nd);  // MA.w + 1 indexes MA's words
        return;
    }
    // Low digits first: an int has at most 32 digits, in radix 2.
    double low[34];
    int n = 0;
    while (mag > 0) {
        low[n++] = static_cast<double>(mag % base);
        mag /= base;
    }
    if (n > nd) {
        // More digits than NDIG: round on the dropped ones, half up in magnitude
        // (a tie cannot be decided against an int's other digits cheaply and
        // only occurs for radices and precisions the package never sets up).
        const int drop = n - nd;
        const bool up = 2 * low[drop - 1] >= FM.MBASE;
        for (int k = 0; k < drop; ++k) low[k] = 0;
        for (int k = drop; up && k < n; ++k) {
            if (++low[k] < FM.MBASE) break;
            low[k] = 0;
            if (k == n - 1) low[n++] = 1;
        }
    }
    MA[0] = n;
    for (int k = 1; k <= nd; ++k) MA[k] = k <= n ? low[n - k] : 0;
    if (IVAL < 0) MA[1] = -MA[1];
}

// FMI2M: any int; exact (see FMI2MC).
void FMI2M(int IVAL, FMNumber& MA) {
    FMENTER("FMI2M", IVAL);
    FMI2MC(IVAL, MA);
    FM.KFLAG = 0;
    FMLEAVE(MA);
}

// FMM2IC: truncation toward zero, building the integer digit by digit and
// checking against INTLIM before each step, so nothing overflows.
void FMM2IC(FMNumber& MA, int& IVAL) {
    FM.KFLAG = 0;
    const double e = MA[0];
    if (e == FM.MEXUNK || e == FM.MEXOVF || malformed(MA)) {
        IVAL = FM.IUNKNV;
        FM.KFLAG = -4;
        return;
    }
    const int nd = FM.NDIG;
    if (e <= 0) {
        IVAL = 0;
        if (MA[1] != 0) FM.KFLAG = 2;
        return;
    }
    // No radix of two or more fits an int past 32 digits; this also keeps a
    // malformed exponent (too large, NaN) from driving the loops.
    if (!(e <= 40)) {
        IVAL = FM.IUNKNV;
        FM.KFLAG = -4;
        return;
    }
    const double lim = FM.INTLIM;
    const double base = FM.MBASE;
    double n = std::fabs(MA[1]);
    for (int k = 2; k <= e; ++k) {
        if (n > lim / base) {
            IVAL = FM.IUNKNV;
            FM.KFLAG = -4;
            return;
        }
        n *= base;
        const double d = k <= nd ? MA[k] : 0;
        if (n > lim - d) {
            IVAL = FM.IUNKNV;
            FM.KFLAG = -4;
            return;
        }
        n += d;
    }
    for (int k = static_cast<int>(std::max(e, 0.0)) + 1; k <= nd; ++k) {
        if (MA[k] != 0) {
            FM.KFLAG = 2;
            break;
        }
    }
    IVAL = static_cast<int>(MA[1] < 0 ? -n : n);
}

// FMM2I: |MA| <= INTLIM; beyond it, or special, IUNKNV with KFLAG = -4 and a
// warning (none for UNKNOWN, which was reported where it arose).
void FMM2I(FMNumber& MA, int& IVAL) {
    FMENTER("FMM2I", MA);
    FMM2IC(MA, IVAL);
    if (FM.KFLAG == 2) FM.KFLAG = 0;
    if (FM.KFLAG < 0 && MA[0] != FM.MEXUNK) {
        FMNAME("FMM2I");
        FMWMSG();
    }
    FMLEAVE(IVAL);
}

namespace {

// The shared body of FMM2DP and FMM2SP: |MA| up to LIMIT (DPBIG or SPBIG).
// The value is summed in double precision from the leading digits, as many
// as a double can use; relative error a few units of the last bit.
double fm_to_double(FMNumber& MA, const char* name, double limit) {
    FM.KFLAG = 0;
    double e = MA[0];
    auto unknown = [&](bool warn) {
        FM.KFLAG = -4;
        if (warn) {
            FMNAME(name);
            FMWMSG();
        }
        return static_cast<double>(FM.RUNKNV);
    };
    auto too_small = [&]() {
        FM.KFLAG = -10;
        FMNAME(name);
        FMWMSG();
        return 0.0;
    };

    if (!(std::fabs(e) <= FM.MEXFST) || malformed(MA) || FM.KCHECK != 0) {
        const bool was_unknown = e == FM.MEXUNK;
        int code = 0;
        FMCHKA(name, 1, MA, MA, code);
        if (was_unknown) return unknown(false);
        if (MA[0] == FM.MEXUNK) {
            // FMCHKA found a malformed argument and has reported it.
            if (FM.KFLAG >= 0) FM.KFLAG = -4;
            return static_cast<double>(FM.RUNKNV);
        }
        if (std::fabs(MA[0]) == FM.MEXOVF) return unknown(true);
        FM.KFLAG = 0;
        e = MA[0];
    }
    if (MA[1] == 0) return 0.0;

    const double lnl = std::log(limit);
    int scale = 0;  // +1: computed with e - 2, -1: with e + 2
    if (lnl < (e - 1) * FM.DLNMB) return unknown(true);
    if (lnl < (e + 1) * FM.DLNMB) {
        scale = 1;
        e -= 2;
    } else if ((e + 1) * FM.DLNMB < -lnl) {
        return too_small();
    } else if ((e - 1) * FM.DLNMB < -lnl) {
        scale = -1;
        e += 2;
    }

    double x = 0;
    if (scale == 0 && e > 0) {
        int ival = 0;
        FMM2IC(MA, ival);
        if (FM.KFLAG == 0) return static_cast<double>(ival);
        FM.KFLAG = 0;
    }
    const double base = FM.MBASE;
    double t = 1;
    for (int k = 1; k <= FM.NDIG; ++k) {
        t /= base;
        x += t * std::fabs(k == 1 ? MA[1] : MA[k]);
        if (!(base * t + 1 > 1)) break;
    }
    x *= std::pow(base, e);
    if (scale == 1) {
        if (x > limit / (base * base)) return unknown(true);
        x *= base * base;
    } else if (scale == -1) {
        if (x < base * base / limit) return too_small();
        x /= base * base;
    }
    return MA[1] < 0 ? -x : x;
}

}  // namespace

// FMM2DP: |X| <= DPBIG (1E74); smaller than 1/DPBIG gives 0 with KFLAG = -10.
void FMM2DP(FMNumber& MA, double& X) {
    FMENTER("FMM2DP", MA);
    X = fm_to_double(MA, "FMM2DP", FM.DPBIG);
    FMLEAVE(X);
}

// FMM2SP: |X| <= SPBIG (1E37); smaller than 1/SPBIG gives 0 with KFLAG = -10.
void FMM2SP(FMNumber& MA, float& X) {
    FMENTER("FMM2SP", MA);
    X = static_cast<float>(fm_to_double(MA, "FMM2SP", static_cast<double>(FM.SPBIG)));
    FMLEAVE(static_cast<double>(X));
}

namespace {

// The exact binary value of a finite double X into MA at the current NDIG,
// no frame: Y = |X| is scaled into [1, P], P = 2**k, its bits are taken k at
// a time into an integer accumulator (exact), and the scale is applied at the
// end with FMIPWR.  Within a unit or so of the last digit; exact whenever the
// value fits in NDIG digits.
void exact_double_core(double X, FMNumber& MA) {
    FMNumber step;
    if (X == 0) {
        FMI2MC(0, MA);
        return;
    }
    const int k = std::min(static_cast<int>(std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB))), 20);
    const double p = std::ldexp(1.0, k);
    double y = std::fabs(X);
    int nscale = 0;
    while (y > p) {
        y /= p;
        ++nscale;
    }
    while (y < 1) {
        y *= p;
        --nscale;
    }
    double whole = std::trunc(y);
    FMI2MC(static_cast<int>(whole), MA);
    const int ip = static_cast<int>(p);
    for (;;) {
        y = (y - whole) * p;
        if (y == 0) break;
        whole = std::trunc(y);
        --nscale;
        FMMPYI(MA, ip, MA);
        if (whole != 0) {
            FMI2MC(static_cast<int>(whole), step);
            FMADD(MA, step, MA);
        }
    }
    if (nscale != 0) {
        FMI2MC(ip, step);
        FMIPWR(step, nscale, step);
        FMMPY(MA, step, MA);
    }
    if (X < 0) MA[1] = -MA[1];
    MA[-1] = fresh_accuracy();
}

}  // namespace

// FMDP2M: any double; the exact binary value, rounded to NDIG digits (exact
// whenever it fits; otherwise within one unit in the last digit, nearly
// always correctly rounded, from the one guard digit of an outermost call).
void FMDP2M(double X, FMNumber& MA) {
    FMENTER("FMDP2M", X);
    FM.KFLAG = 0;
    if (nonfinite_double(X, MA, "FMDP2M")) {
        FMLEAVE(MA);
        return;
    }
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    const int ndsave = FM.NDIG;
    if (FM.KLEVEL == 1) {
        const int nd = FM.NDIG + std::max(FM.NGRDA, 1);
        if (nd > NDG2MX) {
            FM.KFLAG = -9;
            FMNAME("FMDP2M");
            FMWMSG();
            FMSETSPECIAL(MA, KSP_UNKNOWN, fresh_accuracy());
            FMLEAVE(MA);
            return;
        }
        FM.NDIG = nd;
    }
    FMNumber acc;
    exact_double_core(X, acc);
    FMEQU(acc, MA, FM.NDIG, ndsave);
    FM.NDIG = ndsave;
    MA[-1] = fresh_accuracy();
    FM.KFLAG = 0;
    FMLEAVE(MA);
}

namespace {

using u128 = unsigned __int128;

// Radix digits of |X| = m x 2**q (m < 2**53) from the leading one on, exact,
// in 128-bit integers; false when the value is outside what they hold
// (2**-51 <= |X| < 2**127 at least is always inside).  Fills DIG[0..count-1]
// with count >= want + 1 digits (or all there are), E the exponent of
// DIG[0], and STICKY when nonzero digits follow the last one filled.
bool radix_digits(double ax, int want, double* dig, int& count, int& E, bool& sticky) {
    int q = 0;
    const double fr = std::frexp(ax, &q);
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fr, 53));
    q -= 53;
    while ((m & 1) == 0) {
        m >>= 1;
        ++q;
    }
    const std::uint64_t base = static_cast<std::uint64_t>(FM.MBASE);
    if (base > (std::uint64_t{1} << 24)) return false;
    count = 0;
    sticky = false;
    if (q >= 0) {
        if (q > 127 - 53) return false;
        u128 v = static_cast<u128>(m) << q;
        double low[130];
        int n = 0;
        while (v != 0) {
            low[n++] = static_cast<double>(static_cast<std::uint64_t>(v % base));
            v /= base;
        }
        E = n;
        for (int k = 0; k < n; ++k) {
            if (count <= want) {
                dig[count++] = low[n - 1 - k];
            } else if (low[n - 1 - k] != 0) {
                sticky = true;
            }
        }
        return true;
    }
    const int sh = -q;
    if (sh > 127 - 24) return false;
    const u128 mask = (static_cast<u128>(1) << sh) - 1;
    u128 whole = static_cast<u128>(m) >> sh;
    u128 frac = static_cast<u128>(m) & mask;
    E = 0;
    if (whole != 0) {
        double low[40];
        int n = 0;
        while (whole != 0) {
            low[n++] = static_cast<double>(static_cast<std::uint64_t>(whole % base));
            whole /= base;
        }
        E = n;
        for (int k = 0; k < n; ++k) dig[count++] = low[n - 1 - k];
    }
    while (frac != 0 && count <= want) {
        frac *= base;
        const double d = static_cast<double>(static_cast<std::uint64_t>(frac >> sh));
        frac &= mask;
        if (count == 0 && d == 0) {
            --E;  // a leading zero digit of a value below 1
            continue;
        }
        dig[count++] = d;
    }
    sticky = frac != 0;
    return true;
}

// The fast double conversion: NINT(DDIGDP) + 3 radix digits of |X| (fewer
// when NDIG is smaller), rounded to nearest from the exact value.  The
// digits come from 128-bit integer arithmetic over the double's mantissa
// and exponent; doubles far from 1 (below 2**-51 or from 2**127 on, after
// removing trailing zero bits) take the exact FMNumber path with two guard
// digits and one rounding.
void fast_double(double X, FMNumber& MA) {
    FM.KFLAG = 0;
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    const double ax = std::fabs(X);
    if (ax < 1048576.0 && ax == std::trunc(ax)) {
        FMI2MC(static_cast<int>(X), MA);
        return;
    }
    if (ax < 1 && ax * 4096 == std::trunc(ax * 4096)) {
        FMI2MC(static_cast<int>(X * 4096), MA);
        FMDIVI(MA, 4096, MA);
        MA[-1] = fresh_accuracy();
        FM.KFLAG = 0;
        return;
    }
    const int nd = FM.NDIG;
    const int keep = std::min(static_cast<int>(std::nearbyint(FM.DDIGDP)) + 3, nd);
    double dig[140];
    int count = 0, E = 0;
    bool sticky = false;
    if (!radix_digits(ax, keep, dig, count, E, sticky)) {
        FMNumber w;
        FM.NDIG = std::min(keep + 2, NDG2MX);
        exact_double_core(ax, w);
        FMEQU(w, MA, FM.NDIG, keep);
        FM.NDIG = nd;
        for (int k = keep + 1; k <= nd; ++k) MA[k] = 0;
    } else {
        // Round to nearest at `keep` digits, ties to even.
        const double base = FM.MBASE;
        bool up = false;
        if (count > keep) {
            const double r = dig[keep];
            up = 2 * r > base || (2 * r == base && (sticky || std::fmod(dig[keep - 1], 2.0) != 0));
            count = keep;
        }
        for (int k = keep - 1; up && k >= 0; --k) {
            if (++dig[k] < base) {
                up = false;
            } else {
                dig[k] = 0;
            }
        }
        if (up) {  // carried out of the first digit: 0.99.. -> 1.00..
            for (int k = count - 1; k >= 1; --k) dig[k] = dig[k - 1];
            dig[0] = 1;
            ++E;
        }
        MA[0] = E;
        for (int k = 1; k <= nd; ++k) MA[k] = k <= count ? dig[k - 1] : 0;
    }
    if (X < 0) MA[1] = -MA[1];
    MA[-1] = fresh_accuracy();
    FM.KFLAG = 0;
}

}  // namespace

// FMDPM: any double, NINT(DDIGDP) + 3 radix digits correctly rounded (exact
// for integers below 2**20 and for multiples of 1/4096 below 1).
void FMDPM(double X, FMNumber& MA) {
    FMENTER("FMDPM", X);
    FM.KFLAG = 0;
    if (!nonfinite_double(X, MA, "FMDPM")) fast_double(X, MA);
    FMLEAVE(MA);
}

// FMSP2M: any single, as FMDPM of the widened value.
void FMSP2M(float X, FMNumber& MA) {
    FMENTER("FMSP2M", static_cast<double>(X));
    FM.KFLAG = 0;
    if (!nonfinite_double(X, MA, "FMSP2M")) fast_double(static_cast<double>(X), MA);
    FMLEAVE(MA);
}
