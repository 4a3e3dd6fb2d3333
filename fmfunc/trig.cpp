// Sine, cosine and tangent: one angle reduction (FMREDA) and two series
// (FMSINS, FMCOSS) shared by FMSIN, FMCOS, FMTAN and FMCSSN.
#include "fmfunc/trig.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fm/arith.h"
#include "fm/intpart.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/protocol.h"
#include "fm/special.h"
#include "fmfunc/constants.h"

namespace {

// Room for the concurrent sums of the series.
constexpr int JMAX = 2632 / NDG2MX;

bool is_unknown(const FMNumber& MA) { return MA[0] == FM.MEXUNK; }

// Zero stays zero and UNKNOWN stays UNKNOWN.
void negate(FMNumber& MA) {
    if (MA[1] != 0 && !is_unknown(MA)) MA[1] = -MA[1];
}

void make_unknown(FMNumber& MA) {
    FMSETSPECIAL(MA, KSP_UNKNOWN, std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)));
}

// |MA| from its two leading digits, enough for the coarse tests below.
double leading_value(const FMNumber& MA) {
    return (std::fabs(MA[1]) + MA[2] / FM.MBASE) * std::pow(FM.MBASE, MA[0] - 1);
}

// MB = 1 - MA * MA at the current NDIG.
void one_minus_square(FMNumber& MA, FMNumber& MB) {
    FMNumber one;
    FMI2M(1, one);
    FMSQR(MA, MB);
    FMSUB(one, MB, MB);
}

// Reduction count and number of concurrent sums for the sine (B = 3) and
// cosine (B = 2) series of an argument r, entry precision NDIG.
struct SeriesPlan {
    int J;  // concurrent sums
    int K;  // argument divided by B**K, reconstructed K times
};

SeriesPlan plan_series(const FMNumber& r, bool cosine) {
    const double lnb = cosine ? 0.6931472 : 1.0986123;
    const double c1 = cosine ? 0.03 : 0.05;
    const double c2 = cosine ? 0.5 : 0.1;
    const double c3 = cosine ? 2.8 : 2.5;
    const double L = FM.ALNMB;
    const int n2 = std::max(FM.NDIG - FM.NGRDB, 2);
    const double a = c1 * L * std::pow(static_cast<double>(n2), 0.3333) + 1.85;
    int J = std::clamp(static_cast<int>(a), 1, JMAX);

    // How many powers of B the argument already lies below 1; the exponent can
    // be near MEXPIN, so the count is bounded before it becomes an int.
    double below = -(std::log(std::fabs(r[1]) / FM.MBASE) + L * r[0]) / lnb - 0.3;
    below = std::clamp(below, -1.0e6, 1.0e6);
    int k0 = static_cast<int>(below);
    double kk = c2 * std::sqrt(L * n2 / a) + c3;
    if (!cosine) kk -= 0.05 * std::log(static_cast<double>(n2));
    int K = static_cast<int>(kk) - k0;
    k0 = std::max(k0, 0);
    if (K < 0) {
        K = 0;
        const int nt = static_cast<int>(L * n2 / (k0 * lnb + std::log(static_cast<double>(n2))));
        J = std::clamp(static_cast<int>(0.43 * std::sqrt(static_cast<double>(nt)) + 0.33), 1, JMAX);
    }
    return {J, K};
}

// MB = MA**n, n >= 1, as FMIPWR gives it one call level down: for a small
// power in a large radix that is binary powering at the current precision,
// done here without the routine's frame.  Otherwise, and with tracing on,
// FMIPWR itself.
void power_of_square(FMNumber& MA, int n, FMNumber& MB) {
    if (FM.KTRACE != 0 || FM.KLEVEL == 0 || n > 10 || FM.MBASE <= 999 || n < 2) {
        FMIPWR(MA, n, MB);
        return;
    }
    static FMNumber Y, R;
    FMEQU(MA, Y, FM.NDIG, FM.NDIG);
    if (n & 1) {
        FMEQU(Y, R, FM.NDIG, FM.NDIG);
    } else {
        FMI2M(1, R);
    }
    for (int k = n; k > 1;) {
        k >>= 1;
        FMSQR(Y, Y);
        if (k & 1) FMMPY(R, Y, R);
    }
    FMEQU(R, MB, FM.NDIG, FM.NDIG);
    MB[-1] = std::min(MB[-1], MA[-1]);
    if (FM.KFLAG == 1) FM.KFLAG = 0;
}

// MA = m MA in place for a small m (2 or 4), as FMADD(MA, MA, MA) or
// FMMPYI(MA, m, MA) give it when the product keeps the number of words:
// then it is exact.  False (MA unchanged) when the first digit would carry,
// or outside the plain path (tracing within depth, accuracy tracking, special
// exponents, zero); the caller then makes the core call.
bool scale_exact(FMNumber& MA, int m) {
    const int n = FM.NDIG;
    if (!(FM.KTRACE == 0 || FM.KLEVEL >= FM.KTRLVL) || FM.KACCTR == 1 || FM.KCHECK == 1 ||
        MA[1] == 0 || !(std::fabs(MA[0]) <= std::min<double>(FM.MEXFST, FM.MEXPMX)) ||
        n < 2 || n > NDG2MX)
        return false;
    const double base = FM.MBASE;
    // The first digit times m plus the largest carry from the rest.
    if (std::fabs(MA[1]) * m + (m - 1) >= base) return false;
    // Each word's product and carry at once, then the carries moved in front;
    // a word that reaches MBASE passes one on (rare).
    const double inv = 1.0 / base;
    double carry[NDG2MX + 2];
    carry[n + 1] = 0;
    for (int j = n; j >= 2; --j) {
        const double v = MA[j] * m;
        // floor(v / MBASE) without a branch, as in the addition above.
        const double q = fm_core::nearest_whole((v + 0.5) * inv - 0.5);
        MA[j] = v - q * base;
        carry[j] = q;
    }
    bool ripple = false;
    for (int j = n; j >= 3; --j) {
        MA[j - 1] += carry[j];
        ripple |= MA[j - 1] >= base;
    }
    double c = carry[2];
    if (ripple) {
        for (int j = n; j >= 3; --j) {
            if (MA[j] >= base) {
                MA[j] -= base;
                MA[j - 1] += 1;
            }
        }
        if (MA[2] >= base) {
            MA[2] -= base;
            c += 1;
        }
    }
    const double first = std::fabs(MA[1]) * m + c;
    MA[1] = MA[1] < 0 ? -first : first;
    FM.KFLAG = 0;
    return true;
}

// Shared body of FMSINS and FMCOSS.  Computes sin r, or cos r - 1 (so that
// the reconstruction keeps the small quantity), at the current NDIG.
// Returns false (MB = UNKNOWN) for a special argument (KFLAG -4) or when the
// series needs more than NDG2MX digits (KFLAG -9).
//
// Method: r is divided by B**K, the Taylor series is summed with J
// concurrent sums in r**2 (each term needs one division by a machine
// integer; only every J-th term a multiplication), terms formed at
// shrinking precision, then K steps of the triple-angle formula
// s -> s (3 - 4 s**2) or the double-angle formula y -> 2 y (y + 2).
bool trig_series(FMNumber& MA, FMNumber& MB, bool cosine) {
    static FMNumber SUMS[JMAX];
    static FMNumber X, X2, X2J, T, U;
    const int ne = FM.NDIG;
    if (std::fabs(MA[0]) >= FM.MEXOVF) {
        FM.KFLAG = -4;
        make_unknown(MB);
        return false;
    }
    const int kwsave = FM.KWMODE;
    FM.KWMODE = 0;

    const SeriesPlan plan = plan_series(MA, cosine);
    const int B = cosine ? 2 : 3;
    const int P = ne + static_cast<int>(plan.K * std::log(static_cast<double>(B)) / FM.ALNMB);
    if (P > NDG2MX) {
        FM.KWMODE = kwsave;
        FM.KFLAG = -9;
        FMWMSG();
        make_unknown(MB);
        return false;
    }

    FM.NDIG = P;
    FMEQU(MA, X, ne, P);
    X[1] = std::fabs(X[1]);
    // Divide by B**K in machine-integer steps.
    int divisor = 1;
    for (int k = 0; k < plan.K; ++k) {
        if (divisor * static_cast<double>(B) >= FM.MBSMAX) {
            FMDIVI(X, divisor, X);
            divisor = 1;
        }
        divisor *= B;
    }
    if (divisor > 1) FMDIVI(X, divisor, X);

    FMSQR(X, X2);
    const int J = plan.J;
    // Term k is stored without the factor (r**2)**(k mod J) that Horner's
    // rule puts back; n is the first integer of the next divisor pair.
    int n;
    if (cosine) {
        FMDIVI(X2, 2, T);
        negate(T);
        n = 3;
    } else {
        FMEQU(X, T, P, P);
        n = 2;
    }
    FMEQU(T, SUMS[0], P, P);
    for (int i = 1; i < J; ++i) {
        series_divide_by_pair(T, n);
        negate(T);
        n += 2;
        FMEQU(T, SUMS[i], P, P);
    }
    power_of_square(X2, J, X2J);

    // The terms fall off faster than geometrically; the cap only guards
    // against a fault elsewhere turning this into an endless loop.
    for (int i = 0; n < 1000000; i = (i + 1) % J) {
        FMSTRM(SUMS[i], T, P);
        if (i == 0) FMMPY(T, X2J, T);
        series_divide_by_pair(T, n);
        negate(T);
        n += 2;
        if (FMSADD(SUMS[i], T, P) || FM.KFLAG != 0) break;
    }
    series_horner(SUMS, J, X2, U, P);

    if (cosine) {
        // y = cos - 1 doubled K times: y -> 2 y (y + 2).
        FMNumber two;
        FMI2M(2, two);
        for (int k = 0; k < plan.K; ++k) {
            if (ne < 21) {
                FMADD(U, two, T);
                FMMPY(T, U, U);
            } else {
                FMSQR(U, T);
                FMADD(U, U, U);
                FMADD(T, U, U);
            }
            // Doubling by addition: the same rounding of the same exact value,
            // fewer instructions; the accuracy words differ only under
            // accuracy tracking.
            if (FM.KACCTR == 1) {
                FMMPYI(U, 2, U);
            } else if (!scale_exact(U, 2)) {
                FMADD(U, U, U);
            }
        }
    } else {
        // s -> s (3 - 4 s**2).
        FMNumber three;
        FMI2M(3, three);
        for (int k = 0; k < plan.K; ++k) {
            FMSQR(U, T);
            if (!scale_exact(T, 4)) FMMPYI(T, 4, T);
            FMSUB(three, T, T);
            FMMPY(U, T, U);
        }
    }
    FM.NDIG = ne;
    FMEQU(U, MB, P, ne);
    FM.KWMODE = kwsave;
    FM.KFLAG = 0;
    return true;
}

// c = cos r and root = sqrt(1 - c**2) = sin r for 0 <= r <= pi/4 from one
// cosine series.  1 - c**2 is formed as -y (2 + y) from y = cos r - 1, which
// the series delivers with all its digits: from the rounded c the root would
// lose up to a whole radix digit when r is near 1/MBASE.
void cos_with_root(FMNumber& r, FMNumber& c, FMNumber& root) {
    if (r[1] == 0) {
        FMI2M(1, c);
        FMI2M(0, root);
        return;
    }
    FMNumber y, t;
    if (!trig_series(r, y, true)) {
        FMEQU(y, c, FM.NDIG, FM.NDIG);
        FMEQU(y, root, FM.NDIG, FM.NDIG);
        return;
    }
    FMI2M(2, t);
    FMADD(y, t, t);
    FMMPY(y, t, t);
    t[1] = std::fabs(t[1]);
    FMSQRT(t, root);
    FMI2M(1, t);
    FMADD(y, t, c);
    FM.KFLAG = 0;
}

// pi, 2 pi, pi/2 and pi/4 at the current NDIG, as trig_load_pi and one core
// call each would give them.  They are kept between calls and made again only
// when the saved pi, the precision or a setting that the rounding or the
// accuracy words depend on has changed.  With tracing on the core calls are
// made every time, so that the trace shows them.
struct PiMultiples {
    FMNumber pi, twopi, half, quarter;
};

PiMultiples& pi_multiples() {
    static PiMultiples M;
    static FMNumber source;
    static int ndig = 0, source_ndig = 0, level = -1, krndmd = 0, kacctr = 0;
    static double radix = 0;
    const bool fresh = FM_SAVED_PI.valid();
    const int level_now = FM.KLEVEL == 0 ? 0 : 1;
    bool same = fresh && FM.KTRACE == 0 && ndig == FM.NDIG && radix == FM.MBASE &&
                source_ndig == FM_SAVED_PI.ndig && level == level_now && krndmd == FM.KRNDMD &&
                kacctr == FM.KACCTR;
    if (same) {
        const int n = FM_SAVED_PI.ndig;
        same = std::memcmp(&source[-1], &FM_SAVED_PI.value[-1], sizeof(double) * (n + 2)) == 0;
    }
    if (same) return M;
    trig_load_pi(M.pi);
    FMMPYI(M.pi, 2, M.twopi);
    FMDIVI(M.pi, 2, M.half);
    FMDIVI(M.pi, 4, M.quarter);
    ndig = 0;
    if (FM_SAVED_PI.valid()) {
        const int n = FM_SAVED_PI.ndig;
        std::memcpy(&source[-1], &FM_SAVED_PI.value[-1], sizeof(double) * (n + 2));
        ndig = FM.NDIG;
        radix = FM.MBASE;
        source_ndig = FM_SAVED_PI.ndig;
        level = level_now;
        krndmd = FM.KRNDMD;
        kacctr = FM.KACCTR;
    }
    return M;
}

// T = int(Y / TWOPI) x TWOPI for Y >= TWOPI, as FMDIV, FMINT and FMMPY make
// it.  When the double quotient is far enough from a whole number that the
// rounded quotient cannot reach the next one, its integer part q is taken
// directly and T = q x TWOPI by FMMPYI: q is below MBASE, so the product
// has one word more than TWOPI, exact before its one rounding either way,
// and the accuracy word is the one the division and the product would give.
// Otherwise (and with tracing or accuracy tracking on, or a radix too small
// for three words to fill a double) the division is done.
void whole_periods(FMNumber& Y, FMNumber& TWOPI, FMNumber& T) {
    const double base = FM.MBASE;
    if (FM.KTRACE == 0 && FM.KACCTR != 1 && Y[0] <= 2 && FM.NDIG >= 3 && base >= 1.0e6 &&
        TWOPI[0] == 1) {
        // Three leading words of each: the quotient of the full numbers lies
        // within a few units of 1e-16 (relative) of q, far below 1e-4 in
        // absolute terms for q < MBASE.
        const double y = (Y[1] * base + Y[2]) * base + Y[3];
        const double p = (TWOPI[1] * base + TWOPI[2]) * base + TWOPI[3];
        const double q = y / p * std::pow(base, Y[0] - TWOPI[0]);
        const double f = q - std::floor(q);
        if (q < base && f > 1.0e-4 && f < 1.0 - 1.0e-4) {
            FMMPYI(TWOPI, static_cast<int>(q), T);
            T[-1] = std::min(Y[-1], TWOPI[-1]);
            return;
        }
    }
    FMDIV(Y, TWOPI, T);
    FMINT(T, T);
    FMMPY(T, TWOPI, T);
}

// Degrees to radians in place at the current NDIG.
void degrees_to_radians(FMNumber& MA) {
    FMNumber pi;
    trig_load_pi(pi);
    FMMPY(MA, pi, MA);
    FMDIVI(MA, 180, MA);
}

struct SinCos {
    FMNumber s, c;
};

// s and c of a reduced r (signs applied) from one series and one square root:
// the cosine series (with its root of -y (2 + y)) from r = 1/MBASE on, the
// sine series below, where 1 - sin**2 keeps every digit.
void sin_cos_reduced(FMNumber& r, int jsin, int jcos, int jswap, SinCos& out) {
    FMNumber& of_cos = jswap ? out.s : out.c;  // takes cos r
    FMNumber& of_sin = jswap ? out.c : out.s;  // takes sin r
    if (r[0] >= 0) {
        cos_with_root(r, of_cos, of_sin);
    } else {
        FMSINS(r, of_sin);
        one_minus_square(of_sin, of_cos);
        FMSQRT(of_cos, of_cos);
    }
    if (jsin < 0) negate(out.s);
    if (jcos < 0) negate(out.c);
}

// Reduces |X| (working precision) and converts degrees; false when the
// reduction failed (R = UNKNOWN, KFLAG set).
bool reduce(FMNumber& X, FMNumber& R, int& jsin, int& jcos, int& jswap) {
    FMREDA(X, R, jsin, jcos, jswap);
    if (is_unknown(R)) return false;
    if (FM.KANGLE != 1) degrees_to_radians(R);
    return true;
}

}  // namespace

// pi at the current NDIG, rounded from the saved value, which is first
// brought up to date (at min(NDIG + 2, NDG2MX) digits when stale) through
// FMPI's refresh-only call.
void trig_load_pi(FMNumber& MA) {
    if (!FM_SAVED_PI.valid()) {
        const int kacc = FM.KACCTR;
        FM.KACCTR = 0;
        const int level = std::min(FM.KLEVEL + 1, 50);
        char saved[7];
        std::memcpy(saved, FM.CNAMES[level], 7);
        ++FM.KLEVEL;
        FMNAME("NOEQ");
        FMPI(FM_SAVED_PI.value);
        std::memcpy(FM.CNAMES[level], saved, 7);
        --FM.KLEVEL;
        FM.KACCTR = kacc;
        if (!FM_SAVED_PI.valid()) {
            make_unknown(MA);
            return;
        }
    }
    FMEQU(FM_SAVED_PI.value, MA, FM_SAVED_PI.ndig, FM.NDIG);
}

// Leaves a routine with two results: the second gets the accuracy word and
// the rounding the protocol's exit gives, the first goes through that exit,
// and a trace of the first is followed by the second.
void pair_exit(FMFrame& F, FMNumber& MR1, FMNumber& MB1, FMNumber& MR2, FMNumber& MB2) {
    double acc = std::min(MR2[-1], F.ACCA);
    const float bits = static_cast<float>(F.NDSAVE - 1) * FM.ALG2MB +
                       std::log(static_cast<float>(std::fabs(MR2[1])) + 1.0f) / 0.69315f;
    acc = std::min(acc, std::nearbyint(static_cast<double>(bits)));
    const int kflag = FM.KFLAG;
    const int kw = FM.KWMODE;
    FM.KWMODE = 0;
    FMEQU(MR2, MB2, FM.NDIG, F.NDSAVE);
    FM.KWMODE = kw;
    FM.KFLAG = kflag;
    if (std::fabs(MB2[0]) < FM.MEXOVF && MB2[1] != 0) {
        if (MB2[0] > F.MXSAVE + 1) {
            FMSETSPECIAL(MB2, MB2[1] < 0 ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW, 0);
        } else if (MB2[0] < -F.MXSAVE) {
            FMSETSPECIAL(MB2, MB2[1] < 0 ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW, 0);
        }
    }
    MB2[-1] = acc;
    FMEXIT(F, MR1, MB1);
    ++FM.KLEVEL;
    if (FMTRACE_ON(1)) FMTRACE_NUMBER(MB2);
    --FM.KLEVEL;
}

// FMREDA: a nonnegative angle x (radians, or degrees when KANGLE != 1) to
// r in [0, pi/4] (or [0, 45]).  Radians: x - int(x / 2pi) 2pi with pi carried
// to one more extra digit than x has integer digits; when the reduced value
// has lost leading digits to cancellation the reduction is redone once with
// that many more digits, so r is good to the entry precision (a small
// fraction of its last digit).  Degrees: exact.
void FMREDA(FMNumber& MA, FMNumber& MR, int& JSIN, int& JCOS, int& JSWAP) {
    static FMNumber Y, T;
    const int ne = FM.NDIG;
    const int sign = MA[1] < 0 ? -1 : 1;
    JSIN = sign;
    JCOS = 1;
    JSWAP = 0;

    if (MA[0] < 0 || MA[1] == 0) {
        FMEQU(MA, MR, ne, ne);
        MR[1] = std::fabs(MR[1]);
        return;
    }
    const int base = ne + std::max(static_cast<int>(MA[0]), 0);
    int w = base;
    if (w > NDG2MX) {
        FM.KFLAG = -9;
        FMWMSG();
        make_unknown(MR);
        return;
    }

    if (FM.KANGLE != 1) {
        FM.NDIG = w;
        FMEQU(MA, Y, ne, w);
        Y[1] = std::fabs(Y[1]);
        if (!(Y[0] == 0 && leading_value(Y) <= 44)) {
            FMNumber full, half, right, eighth;
            FMI2M(360, full);
            FMI2M(180, half);
            FMI2M(90, right);
            FMI2M(45, eighth);
            if (FMCOMP(Y, "GE", full)) {
                // y - int(y / 360) 360 is exact; a quotient rounded up to the
                // next integer leaves y negative, and one turn puts it back.
                FMDIVI(Y, 360, T);
                FMINT(T, T);
                FMMPYI(T, 360, T);
                FMSUB(Y, T, Y);
                if (Y[1] < 0) FMADD(Y, full, Y);
            }
            if (FMCOMP(Y, "GE", half)) {
                JSIN = -JSIN;
                FMSUB(full, Y, Y);
            }
            if (FMCOMP(Y, "GE", right)) {
                JCOS = -1;
                FMSUB(half, Y, Y);
            }
            if (FMCOMP(Y, "GE", eighth)) {
                JSWAP = 1;
                FMSUB(right, Y, Y);
            }
        }
        FM.NDIG = ne;
        FMEQU(Y, MR, w, ne);
        return;
    }

    // One digit more than x has integer digits: the rounding of pi, times the
    // number of periods taken away, reaches one digit above pi's last.
    w = std::min(base + 1, NDG2MX);
    for (int pass = 1; pass <= 2; ++pass) {
        FM.NDIG = w;
        FMEQU(MA, Y, ne, w);
        Y[1] = std::fabs(Y[1]);
        JSIN = sign;
        JCOS = 1;
        JSWAP = 0;
        PiMultiples& P = pi_multiples();
        if (Y[0] == 0 && leading_value(Y) <= 0.75) break;

        if (FMCOMP(Y, "GE", P.twopi)) {
            whole_periods(Y, P.twopi, T);
            FMSUB(Y, T, Y);
            // A quotient rounded up to the next integer leaves y negative.
            if (Y[1] < 0) FMADD(Y, P.twopi, Y);
        }
        if (FMCOMP(Y, "GE", P.pi)) {
            JSIN = -JSIN;
            FMSUB(P.twopi, Y, Y);
        }
        if (FMCOMP(Y, "GE", P.half)) {
            JCOS = -1;
            FMSUB(P.pi, Y, Y);
        }
        if (FMCOMP(Y, "GE", P.quarter)) {
            JSWAP = 1;
            FMSUB(P.half, Y, Y);
        }

        // Leading digits lost to cancellation near a multiple of pi/2: redo
        // the reduction with that many more digits, and one more, since the
        // reduced value may begin with a digit as small as 1.
        if (pass == 1 && (Y[1] == 0 || Y[0] < 0)) {
            const int need = Y[1] == 0 ? std::min(2 * base, NDG2MX) : base - static_cast<int>(Y[0]);
            if (need > NDG2MX) {
                FM.NDIG = ne;
                FM.KFLAG = -9;
                FMWMSG();
                make_unknown(MR);
                return;
            }
            const int more = std::min(need + 1, NDG2MX);
            if (more > w) {
                w = more;
                continue;
            }
        }
        break;
    }
    FM.NDIG = ne;
    FMEQU(Y, MR, w, ne);
    FM.KFLAG = 0;
}

// FMSINS: sin r for a reduced r (|r| about pi/4 or less) at the current NDIG,
// by the series with concurrent sums and triple-angle reconstruction; good to
// a few units in the last digit.
void FMSINS(FMNumber& MA, FMNumber& MB) {
    if (MA[1] == 0) {
        FMI2M(0, MB);
        return;
    }
    // r**3/6 is below a hundredth of the last digit of r: sin r rounds to r.
    // The series would form powers of r beyond the exponent range.
    if (2 * MA[0] < -FM.NDIG - 1) {
        FMEQU(MA, MB, FM.NDIG, FM.NDIG);
        return;
    }
    const bool negative = MA[1] < 0;
    if (trig_series(MA, MB, false) && negative) negate(MB);
}

// FMCOSS: cos r for a reduced r at the current NDIG, by the series for
// cos r - 1 with double-angle reconstruction, then 1 added; good to a few
// units in the last digit.
void FMCOSS(FMNumber& MA, FMNumber& MB) {
    // r**2/2 is below a hundredth of the last digit of 1.
    if (MA[1] == 0 || 2 * MA[0] < -FM.NDIG - 1) {
        FMI2M(1, MB);
        return;
    }
    FMNumber one;
    if (!trig_series(MA, MB, true)) return;
    const int kw = FM.KWMODE;
    FM.KWMODE = 0;
    FMI2M(1, one);
    FMADD(MB, one, MB);
    FM.KWMODE = kw;
    FM.KFLAG = 0;
}

// FMSIN: sin x for any finite x that can be reduced (x with fewer integer
// digits than NDG2MX leaves room for).  Reduction by FMREDA, then the sine
// series; from 51 digits on, for a reduced argument of 1/MBASE or more, the
// cheaper cosine series and a square root.  Within one unit in the last
// digit, correctly rounded in all but rare cases.
void FMSIN(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] == 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMSIN", careful, MA, MB)) return;
    FMNumber X, R, C;
    FMARGW(F, MA, X);
    const bool negative = X[1] < 0;
    X[1] = std::fabs(X[1]);
    int jsin, jcos, jswap;
    if (reduce(X, R, jsin, jcos, jswap)) {
        if (jswap) {
            FMCOSS(R, R);
        } else if (FM.NDIG < 51 || R[0] < 0) {
            FMSINS(R, R);
        } else {
            cos_with_root(R, C, R);
        }
        if (jsin < 0) negate(R);
    }
    if (negative) negate(R);
    FMEXIT(F, R, MB);
}

// FMCOS: cos x, as FMSIN with the roles of the series exchanged.
void FMCOS(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] == 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMCOS", careful, MA, MB)) return;
    FMNumber X, R, C;
    FMARGW(F, MA, X);
    X[1] = std::fabs(X[1]);
    int jsin, jcos, jswap;
    if (reduce(X, R, jsin, jcos, jswap)) {
        if (!jswap) {
            FMCOSS(R, R);
        } else if (FM.NDIG < 51 || R[0] < 0) {
            FMSINS(R, R);
        } else {
            cos_with_root(R, C, R);
        }
        if (jcos < 0) negate(R);
    }
    FMEXIT(F, R, MB);
}

// FMTAN: tan x = sin x / cos x from one series and one square root; UNKNOWN
// (KFLAG -4) at an odd multiple of a right angle that the reduction finds
// exactly (in degree mode, tan 90).  Within one unit in the last digit.
void FMTAN(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] == 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMTAN", careful, MA, MB)) return;
    FMNumber X, R;
    SinCos sc;
    FMARGW(F, MA, X);
    const bool negative = X[1] < 0;
    X[1] = std::fabs(X[1]);
    int jsin, jcos, jswap;
    FMREDA(X, R, jsin, jcos, jswap);
    if (R[1] == 0) {
        if (jswap) {
            FMEXITU(F, -4, MB);
            return;
        }
    } else if (!is_unknown(R)) {
        if (FM.KANGLE != 1) degrees_to_radians(R);
        sin_cos_reduced(R, jsin, jcos, jswap, sc);
        FMDIV(sc.s, sc.c, R);
        if (negative) negate(R);
    }
    FMEXIT(F, R, MB);
}

// FMCSSN: MB = cos x and MC = sin x together, one reduction, one series and
// one square root; the same values as FMCOS and FMSIN.
void FMCSSN(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    const bool careful = MA[1] == 0 || std::fabs(MA[0]) > FM.MEXFST;
    // Too little room for the guard digits: each routine reports its own
    // failure, as the caller would see from separate calls.
    if (FM.KLEVEL == 0 && !careful && FM.NDIG + std::max(FM.NGRDB, 2) > NDG2MX) {
        FMNumber X;
        FMEQU(MA, X, FM.NDIG, FM.NDIG);
        FMCOS(X, MB);
        FMSIN(X, MC);
        FM.KFLAG = -9;
        return;
    }
    FMFrame F;
    if (!FMENTR(F, "FMCSSN", careful, MA, MB)) {
        const int kflag = FM.KFLAG;
        FMEQU(MB, MC, FM.NDIG, FM.NDIG);
        FM.KFLAG = kflag;
        return;
    }
    // One guard digit more than the common rule.
    if (FM.KLEVEL == 1 && FM.NGRDB > 2) ++FM.NDIG;

    FMNumber X;
    SinCos sc;
    FMARGW(F, MA, X);
    const bool negative = X[1] < 0;
    X[1] = std::fabs(X[1]);
    if (careful) {
        FMCOS(X, sc.c);
        FMSIN(X, sc.s);
    } else {
        int jsin, jcos, jswap;
        if (reduce(X, X, jsin, jcos, jswap)) {
            sin_cos_reduced(X, jsin, jcos, jswap, sc);
        } else {
            FMEQU(X, sc.s, FM.NDIG, FM.NDIG);
            FMEQU(X, sc.c, FM.NDIG, FM.NDIG);
        }
    }
    if (negative) negate(sc.s);
    pair_exit(F, sc.c, MB, sc.s, MC);
}
