// The exponential: FMEXP, the series of e**x - 1 (FMEXPS), and the series of
// sinh and cosh of a reduced argument (FMSNHS, FMCSHS) that FMEXP uses above
// 50 digits and the hyperbolic functions share.
#include "fmfunc/exp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fm/arith.h"
#include "fm/intpart.h"
#include "fm/ipwr.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/protocol.h"
#include "fm/savedconst.h"
#include "fm/special.h"
#include "fmfunc/constants.h"

namespace {

// An internal routine runs one call level down, so that the public routines
// it uses act as nested calls (no guard digits, no warnings of their own)
// even when a caller outside the package calls it directly.
struct InnerLevel {
    InnerLevel() { ++FM.KLEVEL; }
    ~InnerLevel() { --FM.KLEVEL; }
};

// Most concurrent sums any series here keeps.
constexpr int JMAX = 2632 / NDG2MX;

double fresh_accuracy(int ndig) { return std::nearbyint(ndig * static_cast<double>(FM.ALG2MB)); }

// ln|x| from the first digit and the exponent, in single precision: a slight
// underestimate, enough to count halvings.
float log_magnitude(const FMNumber& x) {
    return std::log(std::fabs(static_cast<float>(x[1])) / static_cast<float>(FM.MBASE)) +
           FM.ALNMB * static_cast<float>(x[0]);
}

// A float converted toward zero, kept inside the int range.
int to_int(double v) {
    if (!(v > -2.0e9)) return -2000000000;
    if (v > 2.0e9) return 2000000000;
    return static_cast<int>(v);
}

// X = X / B**K in short divisions, each divisor below MBSMAX.
void divide_by_power(FMNumber& X, int B, int K) {
    const std::int64_t limit = static_cast<std::int64_t>(FM.MBSMAX);
    std::int64_t d = 1;
    for (int i = 0; i < K; ++i) {
        if (d * B >= limit) {
            FMDIVI(X, static_cast<int>(d), X);
            d = 1;
        }
        d *= B;
    }
    if (d > 1) FMDIVI(X, static_cast<int>(d), X);
}

// R = Y + C for C a one-word whole number (C = FMI2M of it) at the current
// NDIG, the value FMADD gives.  For 0 < Y < 1 with one guard word (a nested
// call) the sum is Y's words behind C's, rounded on the first word that
// falls off (to nearest, a tie to even: the later words lie past the guard
// word); other cases go to FMADD.
void add_integer(FMNumber& Y, FMNumber& C, FMNumber& R) {
    const int nd = FM.NDIG;
    const double base = FM.MBASE;
    const double shift = 1 - Y[0];
    if (FM.KACCTR == 1 || FM.KTRACE != 0 || !(Y[1] > 0) || !(C[1] > 0) || C[0] != 1 || !(shift >= 1) ||
        shift > nd || !(C[1] < base - 1) || fm_core::guard_add(FM.KLEVEL + 1) != 1 ||
        (FM.KLEVEL < 1 && FM.KRNDMD == 0)) {
        FMADD(Y, C, R);
        return;
    }
    for (int k = 2; k <= nd; ++k)
        if (C[k] != 0) {
            FMADD(Y, C, R);
            return;
        }
    const int s = static_cast<int>(shift);
    const double r = Y[nd - s + 1];  // the first word that falls off
    const double acc = std::min(Y[-1], C[-1]);
    const double c = C[1];
    for (int k = nd; k > s; --k) R[k] = Y[k - s];  // from the back: R may be Y
    for (int k = 2; k <= s; ++k) R[k] = 0;
    R[1] = c;
    R[0] = 1;
    bool up = 2 * r > base;
    if (2 * r == base) up = R[nd] * 0.5 != std::floor(R[nd] * 0.5);
    if (up) {
        int k = nd;
        while (R[k] == base - 1) R[k--] = 0;  // stops at R[1] = c < MBASE - 1
        R[k] += 1;
    }
    R[-1] = acc;
    FM.KFLAG = s == nd && !up ? 1 : 0;  // FMADD's flag: Y did not change C
}

// X = X + IVAL exactly as an addition at the current NDIG.
void add_small(FMNumber& X, int IVAL) {
    FMNumber c;
    FMI2M(IVAL, c);
    add_integer(X, c, X);
}

// Y = Y + Y exactly when no carry leaves the first digit (then no rounding
// can happen and FMADD would give the same); otherwise FMADD.
void double_in_place(FMNumber& Y) {
    const double base = FM.MBASE;
    const int nd = FM.NDIG;
    if (FM.KTRACE != 0 || !(Y[1] > 0) || 2 * Y[1] + 1 >= base || std::fabs(Y[0]) > FM.MEXFST) {
        FMADD(Y, Y, Y);
        return;
    }
    // Doubled words and their carries first, then the carries: no chain.
    double carry[NDG2MX + 2];
    const double inv = 1.0 / base;
    for (int k = nd; k >= 2; --k) {
        const double v = 2 * Y[k];
        const double c = fm_core::nearest_whole((v + 0.5) * inv - 0.5);  // 0 or 1, no branch
        Y[k] = v - c * base;
        carry[k] = c;
    }
    Y[1] *= 2;
    bool ripple = false;
    for (int k = nd; k >= 2; --k) {
        Y[k - 1] += carry[k];
        ripple |= Y[k - 1] >= base;
    }
    for (int k = nd; ripple && k >= 2; --k) {  // an odd radix only
        if (Y[k] < base) continue;
        Y[k] -= base;
        Y[k - 1] += 1;
    }
    FM.KFLAG = 0;
}

// Result of a series that could not get its working precision; the warning
// goes out at the caller's level.
void series_precision_failure(FMNumber& MB, int ndsave, int kwsave) {
    FM.NDIG = ndsave;
    FMSETSPECIAL(MB, KSP_UNKNOWN, fresh_accuracy(ndsave));
    FMWON(kwsave);
    FM.KFLAG = -9;
    --FM.KLEVEL;
    FMWMSG();
    ++FM.KLEVEL;
}

// e = 2 + sum 1/j! for j >= 2.  Consecutive factors j (j+1) ... are grouped
// into one machine integer below MBSMAX: the running term 1/(j-1)! is divided
// by the group's product and the group's terms are added as one, the running
// term times the numerator polynomial.
void e_series(FMNumber& MB) {
    const int ndsave = FM.NDIG;
    const double L = FM.ALNMB;
    const int P = std::max(ndsave + to_int(std::log(ndsave * L / std::log(static_cast<double>(ndsave))) / L), 2);
    if (P > NDG2MX) {
        series_precision_failure(MB, ndsave, FM.KWMODE);
        return;
    }
    FM.NDIG = P;
    const std::int64_t limit = static_cast<std::int64_t>(FM.MBSMAX);
    FMNumber sum, term, group_sum;
    FMI2M(2, sum);
    FMI2M(1, term);  // 1/1!
    for (std::int64_t j = 2;; ) {
        std::int64_t product = j;
        std::int64_t last = j;
        while (product * (last + 1) < limit) product *= ++last;
        // numerator = sum over i in j..last of (i+1)(i+2)...last
        std::int64_t numerator = 1, partial = 1;
        for (std::int64_t l = last; l > j; --l) {
            partial *= l;
            numerator += partial;
        }
        // One word beyond the shrinking precision: the running term is
        // multiplied by the numerator, which would magnify its last-place
        // error past the sum's last place.
        FMSTRM(sum, term, P);
        FM.NDIG = std::min(FM.NDIG + 1, P);
        FMDIVI(term, static_cast<int>(product), term);
        FMMPYI(term, static_cast<int>(numerator), group_sum);
        if (FMSADD(sum, group_sum, P) || FM.KFLAG != 0 || term[1] == 0) break;
        j = last + 1;
    }
    FM.NDIG = P;
    FMEQU(sum, MB, P, ndsave);
    FM.NDIG = ndsave;
    MB[-1] = fresh_accuracy(ndsave);
    FM.KFLAG = 0;
}

bool exactly_one(const FMNumber& x) {
    if (x[0] != 1 || x[1] != 1) return false;
    for (int k = 2; k <= FM.NDIG; ++k)
        if (x[k] != 0) return false;
    return true;
}

// The shared body of FMSNHS and FMCSHS.  Reduce r by B**K (B = 3 for sinh,
// 2 for cosh), sum the series in J concurrent sums (every J-th term, Horner's
// rule in r**2 at the end), then undo the reduction with the triple- or
// double-angle formula.
void hyperbolic_series(FMNumber& MA, FMNumber& MB, bool sinh) {
    InnerLevel inner;
    const int ndsave = FM.NDIG;
    const int kwsave = FMWOFF();
    if (MA[1] == 0) {
        FMI2M(sinh ? 0 : 1, MB);
        FMWON(kwsave);
        return;
    }
    const float L = FM.ALNMB;
    const float lnB = sinh ? 1.0986123f : 0.6931472f;
    const float c1 = sinh ? 0.05f : 0.03f;
    const float c2 = sinh ? 0.1f : 0.5f;
    const float c3 = sinh ? 2.5f : 2.8f;
    const int N2 = std::max(ndsave - FM.NGRDB, 2);
    const float lnN2 = std::log(static_cast<float>(N2));
    const float A = c1 * L * std::pow(static_cast<float>(N2), 0.3333f) + 1.85f;
    int J = std::clamp(static_cast<int>(A), 1, JMAX);
    int K0 = to_int(-log_magnitude(MA) / lnB - 0.3f);
    float kf = c2 * std::sqrt(L * N2 / A) + c3;
    if (sinh) kf -= 0.05f * lnN2;
    int K = to_int(kf) - K0;
    K0 = std::max(K0, 0);
    if (K < 0) {
        K = 0;
        const int NT = to_int(L * N2 / (K0 * lnB + lnN2));
        J = std::clamp(static_cast<int>(0.43f * std::sqrt(static_cast<float>(NT)) + 0.33f), 1, JMAX);
    }
    // The K steps of the reconstruction multiply the relative error of the
    // reduced sum by about B**K; those digits are carried.  sinh r below 1
    // has no integer digit to spare, so it carries one word more.
    const int P = ndsave + to_int(K * lnB / L) + (sinh ? 1 : 0);
    if (P > NDG2MX) {
        series_precision_failure(MB, ndsave, kwsave);
        return;
    }

    FMNumber X, R2, RJ, T, Y;
    FMNumber S[JMAX];
    FMEQU(MA, X, ndsave, P);
    FM.NDIG = P;
    divide_by_power(X, sinh ? 3 : 2, K);
    FMSQR(X, R2);

    // First J terms, the i-th without its factor (r**2)**i.
    std::int64_t n;  // the last factorial factor used
    if (sinh) {
        FMEQU(X, T, P, P);
        n = 1;
    } else {
        FMDIVI(R2, 2, T);
        n = 2;
    }
    FMEQU(T, S[0], P, P);
    for (int i = 1; i < J; ++i) {
        series_divide_by_pair(T, n + 1);
        n += 2;
        FMEQU(T, S[i], P, P);
    }
    FMIPWI(R2, J, RJ);
    for (bool done = false; !done;) {
        FMSTRM(S[0], T, P);
        FMMPY(T, RJ, T);
        for (int i = 0; i < J && !done; ++i) {
            FMSTRM(S[0], T, P);
            series_divide_by_pair(T, n + 1);
            n += 2;
            done = FMSADD(S[i], T, P) || FM.KFLAG != 0 || T[1] == 0;
        }
    }
    series_horner(S, J, R2, Y, P);
    if (sinh) {
        FMNumber y2, three;
        FMI2M(3, three);
        for (int k = 0; k < K; ++k) {  // s -> s (3 + 4 s**2)
            FMSQR(Y, y2);
            FMMPYI(y2, 4, y2);
            add_integer(y2, three, y2);
            FMMPY(Y, y2, Y);
        }
    } else {
        FMNumber t2, two;
        FMI2M(2, two);
        for (int k = 0; k < K; ++k) {  // y -> 2 y (y + 2)
            if (ndsave < 21) {
                add_integer(Y, two, t2);
                FMMPY(t2, Y, Y);
            } else {
                FMSQR(Y, t2);
                double_in_place(Y);
                FMADD(t2, Y, Y);
            }
            double_in_place(Y);
        }
        add_small(Y, 1);
    }
    FMEQU(Y, MB, P, ndsave);
    FM.NDIG = ndsave;
    MB[-1] = fresh_accuracy(ndsave);
    FM.KFLAG = 0;
    FMWON(kwsave);
}

}  // namespace

// Domain: |x| < 1 (larger x works but costs more halvings), or x = 1 exactly,
// at the current NDIG; internal, no entry protocol.  Method: x is halved K
// times, e**x - 1 is summed by its Taylor series in J concurrent sums (one
// power x**J serves J terms), then the halvings are undone K times by
// y -> y (y + 2).  For x = 1 the series of e is summed with grouped factors.
// Accuracy: a few units in the last digit of the result.
void FMEXPS(FMNumber& MA, FMNumber& MB) {
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    InnerLevel inner;
    const int ndsave = FM.NDIG;
    if (MA[1] == 0) {
        FMI2M(1, MB);
        return;
    }
    if (exactly_one(MA)) {
        e_series(MB);
        return;
    }
    const float L = FM.ALNMB;
    const float ln2 = 0.6931472f;
    const int N2 = std::max(ndsave - FM.NGRDB, 2);
    const float lnN2 = std::log(static_cast<float>(N2));
    const float A = 0.051f * L * std::pow(static_cast<float>(N2), 0.3333f) + 1.85f;
    int J = std::clamp(static_cast<int>(A), 1, JMAX);
    int K0 = to_int(-log_magnitude(MA) / ln2 - 0.3f);
    int K = to_int(1.13f * std::sqrt(L * N2 / A) - 0.5f * lnN2 + 4.5f) - K0;
    K0 = std::max(K0, 0);
    if (K < 0) {
        K = 0;
        const int NT = to_int(L * N2 / (K0 * ln2 + lnN2));
        J = std::clamp(static_cast<int>(0.43f * std::sqrt(static_cast<float>(NT)) + 0.33f), 1, JMAX);
    }
    // The K doublings multiply the relative error of the reduced sum by
    // about 2**K; those digits are carried.  For x < 0 the result lies below
    // 1 with no integer digit to spare: one word more.
    const int P = ndsave + to_int(K * ln2 / L) + (MA[1] < 0 ? 1 : 0);
    if (P > NDG2MX) {
        series_precision_failure(MB, ndsave, FM.KWMODE);
        return;
    }

    FMNumber X, XJ, T, Y;
    FMNumber S[JMAX];
    FMEQU(MA, X, ndsave, P);
    FM.NDIG = P;
    divide_by_power(X, 2, K);

    // The J sums start as x/1!, x/2!, ..., x/J!; sum i later collects
    // x (x**J)**m / (i + J m)!, so that e**x - 1 = sum_i S_i x**(i-1).
    FMEQU(X, T, P, P);
    FMEQU(T, S[0], P, P);
    for (int i = 1; i < J; ++i) {
        FMDIVI(T, i + 1, T);
        FMEQU(T, S[i], P, P);
    }
    FMIPWI(X, J, XJ);
    std::int64_t n = J;
    for (bool done = false; !done;) {
        FMSTRM(S[0], T, P);
        FMMPY(T, XJ, T);
        for (int i = 0; i < J && !done; ++i) {
            FMSTRM(S[0], T, P);
            ++n;
            FMDIVI(T, static_cast<int>(n), T);
            done = FMSADD(S[i], T, P) || FM.KFLAG != 0 || T[1] == 0;
        }
    }
    series_horner(S, J, X, Y, P);
    FMNumber t2, two;
    FMI2M(2, two);
    for (int k = 0; k < K; ++k) {  // e**(2x) - 1 = y (y + 2)
        if (ndsave >= 21) {
            FMSQR(Y, t2);
            double_in_place(Y);
            FMADD(t2, Y, Y);
        } else {
            add_integer(Y, two, t2);
            FMMPY(t2, Y, Y);
        }
    }
    add_small(Y, 1);
    FMEQU(Y, MB, P, ndsave);
    FM.NDIG = ndsave;
    MB[-1] = fresh_accuracy(ndsave);
    FM.KFLAG = 0;
}

// Domain: any r at the current NDIG, meant for |r| about 1 or less; internal,
// no entry protocol, warnings suppressed.  Method: r / 3**K, the series of
// sinh in concurrent sums, then K times s -> s (3 + 4 s**2).
// Accuracy: a few units in the last digit.
void FMSNHS(FMNumber& MA, FMNumber& MB) { hyperbolic_series(MA, MB, true); }

// Domain and accuracy as FMSNHS.  Method: r / 2**K, the series of cosh - 1 in
// concurrent sums, K times y -> 2 y (y + 2), then 1 + y.
void FMCSHS(FMNumber& MA, FMNumber& MB) { hyperbolic_series(MA, MB, false); }

namespace {

// The squares e**(2**j) that FMIPWR forms when it raises e (held at ndig
// digits) to a power, at its raised precision nd.  They depend only on e at
// ndig digits and on nd, so they are kept between calls and each power costs
// only its products.
struct ESquares {
    FMNumber e;  // e at ndig digits: the key, with radix, ndig and nd
    double radix = 0;
    int ndig = 0;
    int nd = 0;
    int count = 0;  // squares held: e**(2**j) for j < count
    FMNumber sq[25];
};
ESquares e_squares;

bool same_e(const FMNumber& E, int ndig) {
    const ESquares& c = e_squares;
    if (c.count == 0 || c.radix != FM.MBASE || c.ndig != ndig) return false;
    for (int k = -1; k <= ndig; ++k)
        if (c.e[k] != E[k]) return false;
    return true;
}

// E = E**n for E = the saved e at the current NDIG and n >= 1: the values of
// FMIPWR(E, n, E) called one level down, its squarings taken from
// e_squares.  Powers past the squares kept (or a small radix) go to FMIPWR.
void e_power(FMNumber& E, int n) {
    const int ndsave = FM.NDIG;
    const double lnn = std::log(static_cast<double>(n));
    const int nd = n > 10 ? ndsave + static_cast<int>(lnn / FM.ALNMB + 1) : ndsave;
    int top = 0;
    while ((n >> (top + 1)) != 0) ++top;
    if (FM.MBASE <= 999 || nd > NDG2MX || top >= 25 || FM.KTRACE != 0) {
        FMIPWR(E, n, E);
        return;
    }
    InnerLevel inner;  // FMIPWR's own call level
    ESquares& c = e_squares;
    if (!same_e(E, ndsave) || c.nd != nd) {
        FMEQU(E, c.e, ndsave, ndsave);
        c.radix = FM.MBASE;
        c.ndig = ndsave;
        c.nd = nd;
        FMEQU(E, c.sq[0], ndsave, nd);
        c.count = 1;
    }
    const double acc = E[-1];
    FM.NDIG = nd;
    for (; c.count <= top; ++c.count) FMSQR(c.sq[c.count - 1], c.sq[c.count]);
    FMNumber R;
    bool one = true;
    for (int j = 0; j <= top; ++j) {
        if (((n >> j) & 1) == 0) continue;
        if (one) {  // 1 x e**(2**j) is exact
            double a = c.sq[j][-1];
            if (j > 0) {
                FMI2MC(1, R);
                a = std::min(R[-1], a);
            }
            FMEQU(c.sq[j], R, nd, nd);
            R[-1] = a;
            one = false;
        } else {
            FMMPY(R, c.sq[j], R);
        }
    }
    FMEQU(R, E, nd, ndsave);
    FM.NDIG = ndsave;
    E[-1] = std::min(E[-1], acc);
    FM.KFLAG = 0;
}

// +OVERFLOW for x > 0, +UNDERFLOW otherwise, with their KFLAG.
void exp_out_of_range(FMFrame& F, bool positive, FMNumber& MB) {
    FMNumber R;
    FMSETSPECIAL(R, positive ? KSP_POS_OVERFLOW : KSP_POS_UNDERFLOW, fresh_accuracy(F.NDSAVE));
    FM.KFLAG = positive ? -5 : -6;
    FMEXITS(F, R, MB);
}

}  // namespace

// Domain: every x; e**x overflows above about (MEXPMX + 1) ln MBASE and
// underflows below its negative.  Method: x = +-(N + f) with N integral and
// 0 <= f < 1; e**N by binary powering of the saved e (with ln N / ln MBASE
// extra digits), e**f by FMEXPS below 51 digits and from sinh or cosh above;
// e**(-x) = 1 / e**x.  Accuracy: correctly rounded except in rare near-ties,
// never more than one unit in the last digit off.
void FMEXP(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] == 0 || std::fabs(MA[0]) > FM.MEXFST;
    const bool positive = MA[1] > 0;
    // The overflow estimate reads the argument before the result is written.
    const float L = FM.ALNMB;
    const float xa = std::log(std::max(std::fabs(static_cast<float>(MA[1])), 1.0f)) - L +
                     L * static_cast<float>(MA[0]);
    if (!FMENTR(F, "FMEXP", careful, MA, MB)) return;
    FMNumber X, N, f, E, R;
    FMARGW(F, MA, X);

    // Early overflow test: |x| beyond ln(1.01 MEXPIN ln MBASE) can only give
    // an out-of-range result.
    const float xmax = std::log(1.01f * static_cast<float>(FM.MEXPIN)) + std::log(L);
    if (xa >= xmax) {
        exp_out_of_range(F, positive, MB);
        return;
    }

    FMABS(X, f);
    int n = 0;
    if (X[0] <= 0 && FM.KTRACE == 0) {  // |x| < 1: N = 0, f = |x| (its accuracy word is not read)
        FM.KFLAG = 0;
    } else {
        FMINT(f, N);
        FMSUB(f, N, f);
        const int kw = FMWOFF();
        FMM2I(N, n);
        FMWON(kw);
    }
    if (FM.KFLAG != 0) {
        exp_out_of_range(F, positive, MB);
        return;
    }

    if (n >= 1) {
        const int k = static_cast<int>(std::log(static_cast<float>(n)) / L + 0.5f);
        if (k >= 1 && FM.NDIG + k <= NDG2MX) FMEQU(f, f, FM.NDIG, FM.NDIG + k);
        FM.NDIG += k;
        if (FM.NDIG > NDG2MX) {
            FMEXITU(F, -9, MB);
            return;
        }
        if (!FM_SAVED_E.valid()) FMCONS_E();
        FMEQU(FM_SAVED_E.value, E, FM_SAVED_E.ndig, FM.NDIG);
        e_power(E, n);
    }

    if (f[1] == 0) {
        if (n >= 1) FMEQU(E, R, FM.NDIG, FM.NDIG);
        else FMI2M(1, R);
    } else if (FM.NDIG < 51) {
        FMEXPS(f, R);
        if (n >= 1) FMMPY(R, E, R);
    } else {
        const int nd = FM.NDIG;
        FM.NDIG = std::min(nd + FM.NGRDA, NDG2MX);
        FMEQU(f, f, nd, FM.NDIG);
        FMNumber h, sq;
        if (f[0] < 0) {  // f < 1/MBASE: e**f = s + sqrt(s**2 + 1), s = sinh f
            FMSNHS(f, h);
            FMSQR(h, sq);
            add_small(sq, 1);
        } else {  // e**f = c + sqrt(c**2 - 1), c = cosh f
            FMCSHS(f, h);
            FMSQR(h, sq);
            add_small(sq, -1);
        }
        FMSQRT(sq, sq);
        FMADD(h, sq, R);
        FMEQU(R, R, FM.NDIG, nd);
        FM.NDIG = nd;
        if (n >= 1) FMMPY(R, E, R);
    }
    if (!positive) {
        FMNumber one;
        FMI2M(1, one);
        FMDIV(one, R, R);
    }
    FMEXIT(F, R, MB);
}
