// Logarithms: FMLN, FMLG10, the logarithm of a machine integer FMLNI and its
// series FMLNIS.
#include "fmfunc/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/protocol.h"
#include "fm/savedconst.h"
#include "fm/special.h"
#include "fmfunc/constants.h"
#include "fmfunc/exp.h"

namespace {

double fresh_accuracy(int ndig) { return std::nearbyint(ndig * static_cast<double>(FM.ALG2MB)); }

// X = the saved constant C rounded to the current NDIG.
void saved_at_ndig(FMNumber& C, int ndig_of_c, FMNumber& X) { FMEQU(C, X, ndig_of_c, FM.NDIG); }

// SUM = SUM + C x M, skipped when M = 0.
void add_multiple(FMNumber& SUM, FMNumber& C, int ndig_of_c, std::int64_t M) {
    if (M == 0) return;
    FMNumber t;
    saved_at_ndig(C, ndig_of_c, t);
    FMMPYI(t, static_cast<int>(M), t);
    FMADD(SUM, t, SUM);
}

// True with n = X when X is a whole number 0 < X < MBSMAX.
bool small_integer(FMNumber& X, int& n) {
    FMM2IC(X, n);
    const bool ok = FM.KFLAG == 0 && n > 0 && n < FM.MBSMAX;
    FM.KFLAG = 0;
    return ok;
}

// ln(1 + t) for |t| <= 1e-4: S1 - t S2 with S1 = t + t**3/3 + ..., S2 = t/2 +
// t**3/4 + ..., each odd power formed once.
void near_one_series(FMNumber& X, FMNumber& R) {
    const int P = FM.NDIG;
    FMNumber t, t2, power, s1, s2, term;
    FMI2M(1, t);
    FMSUB(X, t, t);
    if (t[1] == 0) {
        FMI2M(0, R);
        return;
    }
    FMSQR(t, t2);
    FMEQU(t, power, P, P);
    FMEQU(t, s1, P, P);
    FMDIVI(t, 2, s2);
    for (int j = 3;; j += 2) {
        FMSTRM(s1, power, P);
        FMMPY(power, t2, power);
        FMDIVI(power, j, term);
        FMSADD(s1, term, P);
        FMSTRM(s1, power, P);
        FMDIVI(power, j + 1, term);
        if (FMSADD(s2, term, P) || FM.KFLAG != 0 || power[1] == 0) break;
    }
    FM.NDIG = P;
    FMMPY(t, s2, s2);
    FMSUB(s1, s2, R);
}

// E = e**Z for a Newton step of FMLN: the values and accuracy word FMEXP(Z, E)
// gives one level down for 0 < |Z| < 1 below 51 digits, where it is FMEXPS
// of |Z| (inverted for Z < 0), without its entry, argument copy, integer
// split and exit.  Other cases go to FMEXP itself.
void newton_exp(FMNumber& Z, FMNumber& E) {
    const int nd = FM.NDIG;
    if (Z[1] == 0 || Z[0] > 0 || !(std::fabs(Z[0]) <= FM.MEXFST) || !(std::fabs(Z[1]) < FM.MBASE) ||
        nd >= 51 || FM.KCHECK != 0 || FM.KTRACE != 0 || FM.KLEVEL < 1 || FM.MBASE != FM.MBSAVD) {
        FMEXP(Z, E);
        return;
    }
    ++FM.KLEVEL;  // FMEXP's level
    const double acc = Z[-1];
    FMNumber f;
    FMEQU(Z, f, nd, nd);
    f[-1] = std::nearbyint(nd * static_cast<double>(FM.ALG2MB));
    if (f[1] < 0) f[1] = -f[1];
    FMEXPS(f, E);
    if (Z[1] < 0) {
        FMNumber one;
        FMI2M(1, one);
        FMDIV(one, E, E);
    }
    // FMEXP's exit: the bound of its result's digits, as single precision.
    const float bits = static_cast<float>(nd - 1) * FM.ALG2MB +
                       std::log(static_cast<float>(std::fabs(E[1])) + 1.0f) / 0.69315f;
    E[-1] = std::min({E[-1], acc, static_cast<double>(std::nearbyint(bits))});
    if (FM.KFLAG == 1) FM.KFLAG = 0;
    --FM.KLEVEL;
}

}  // namespace

// Domain: 0 < M < K (M < 0 also works: ln(1 + |M|/K)), at the current NDIG;
// internal; |M| >= K gives UNKNOWN (KFLAG = -4) rather than a loop that
// never ends.  Method: ln(1 - M/K) = -sum (M/K)**j / j, each term from the last
// by short operations at shrinking precision.  Accuracy: a unit or two in
// the last digit; fast when M/K is small.
void FMLNIS(int M, int K, FMNumber& MA) {
    if (K <= 0 || M == 0 || static_cast<std::int64_t>(M) >= K || -static_cast<std::int64_t>(M) >= K) {
        // Outside |M| < K the series does not converge.
        if (M == 0 && K > 0) {
            FMI2M(0, MA);
        } else {
            FMSETSPECIAL(MA, KSP_UNKNOWN, fresh_accuracy(FM.NDIG));
            FM.KFLAG = -4;
        }
        return;
    }
    ++FM.KLEVEL;  // the short operations below act as nested calls
    const int P = FM.NDIG;
    FMNumber term, sum, t;
    FMI2M(M, term);
    FMDIVI(term, K, term);
    FMEQU(term, sum, P, P);
    for (int j = 2;; ++j) {
        // Divide first, so the term never outgrows the size its precision
        // was chosen for, and carry one word more: the multiplication by M
        // magnifies the last-place error of term / K.
        FMSTRM(sum, term, P);
        FM.NDIG = std::min(FM.NDIG + 1, P);
        FMDIVI(term, K, term);
        if (M != 1) FMMPYI(term, M, term);
        FMDIVI(term, j, t);
        if (FMSADD(sum, t, P) || FM.KFLAG != 0 || term[1] == 0) break;
    }
    FM.NDIG = P;
    sum[-1] = fresh_accuracy(P);
    if (sum[1] != 0) sum[1] = -sum[1];
    FMEQU(sum, MA, P, P);
    FM.KFLAG = 0;
    --FM.KLEVEL;
}

namespace {

// The product J = 2**a 3**b 5**c 7**d nearest to m (m >= 1).
struct SmoothNeighbour {
    std::int64_t J = 1;
    int a = 0, b = 0, c = 0, d = 0;
};

SmoothNeighbour nearest_smooth(std::int64_t m) {
    SmoothNeighbour best;
    std::int64_t dist = m;
    const int limit = static_cast<int>(std::log(static_cast<double>(m)) / std::log(2.0) + 2);
    bool exact = false;
    std::int64_t p7 = 1;
    for (int d = 0; d < limit && !exact; ++d, p7 *= 7) {
        if (p7 - m > dist) break;
        std::int64_t p5 = p7;
        for (int c = 0; c < limit && !exact; ++c, p5 *= 5) {
            if (p5 - m > dist) break;
            std::int64_t p3 = p5;
            for (int b = 0; b < limit && !exact; ++b, p3 *= 3) {
                if (p3 - m > dist) break;
                std::int64_t p2 = p3;
                for (int a = 0; a < limit; ++a, p2 *= 2) {
                    const std::int64_t gap = std::llabs(p2 - m);
                    if (gap <= dist) {
                        if (p2 < m && gap == dist) break;
                        dist = gap;
                        best = {p2, a, b, c, d};
                        if (gap == 0) {
                            exact = true;
                            break;
                        }
                    }
                    if (p2 > m) break;
                }
            }
        }
    }
    return best;
}

}  // namespace

// Domain: machine integers n >= 1; n < 1 gives UNKNOWN with KFLAG = -4.
// Method: n = J x (n / J) with J = 2**a 3**b 5**c 7**d the nearest such
// product, so ln n = a ln 2 + b ln 3 + c ln 5 + d ln 7 + ln(1 - (J - n)/J),
// the saved logarithms and one fast series (no Newton iteration).
// Accuracy: correctly rounded except in rare near-ties.
void FMLNI(int IVAL, FMNumber& MA) {
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    FMENTER("FMLNI", IVAL);
    FMNAME("FMLNI");
    FM.KFLAG = 0;
    const int ndsave = FM.NDIG;
    if (IVAL < 1) {
        FMSETSPECIAL(MA, KSP_UNKNOWN, fresh_accuracy(ndsave));
        FM.KFLAG = -4;
        FMWMSG();
        FMLEAVE(MA);
        return;
    }
    if (IVAL == 1) {
        FMI2M(0, MA);
        FMLEAVE(MA);
        return;
    }
    if (FM.KLEVEL == 1) {
        const int raised = std::max(FM.NDIG + FM.NGRDB, 2);
        if (raised > NDG2MX) {
            FMSETSPECIAL(MA, KSP_UNKNOWN, fresh_accuracy(ndsave));
            FM.KFLAG = -9;
            FMWMSG();
            FMLEAVE(MA);
            return;
        }
        FM.NDIG = raised;
    }
    const int kasave = FM.KACCTR;
    FM.KACCTR = 0;

    const std::int64_t n = IVAL;
    const bool scaled = n > FM.INTLIM / 100;
    const std::int64_t m = scaled ? n / 100 : n;
    SmoothNeighbour s = nearest_smooth(m);
    if (scaled) {
        if (s.J > m) {
            if (n / 98 < s.J) {
                s.J *= 70;
                ++s.a, ++s.c, ++s.d;
            } else {
                s.J *= 98;
                s.a += 1, s.d += 2;
            }
        } else {
            s.J *= 100;
            s.a += 2, s.c += 2;
        }
    }
    if (!FM_SAVED_LOGS.valid()) FMCONS_LOGS();

    FMNumber R;
    if (s.J != n) {
        FMLNIS(static_cast<int>(s.J - n), static_cast<int>(s.J), R);
    } else {
        FMI2M(0, R);
    }
    // a ln 2 + b ln 3 + c ln 5 + R + d ln 7
    FMSavedSmallLogs& L = FM_SAVED_LOGS;
    FMNumber sum;
    FMI2M(0, sum);
    add_multiple(sum, L.ln2, L.ndig, s.a);
    add_multiple(sum, L.ln3, L.ndig, s.b);
    add_multiple(sum, L.ln5, L.ndig, s.c);
    FMADD(sum, R, sum);
    add_multiple(sum, L.ln7, L.ndig, s.d);
    sum[-1] = fresh_accuracy(FM.NDIG);
    FMEQU(sum, MA, FM.NDIG, ndsave);
    FM.NDIG = ndsave;
    FM.KACCTR = kasave;
    FM.KFLAG = 0;
    FMLEAVE(MA);
}

// Domain: x > 0; x <= 0 gives UNKNOWN (KFLAG = -4), ln 1 = 0.
// Method: within 1e-4 of 1 the series of ln(1 + t); exact integers (times a
// power of the radix) through FMLNI; otherwise x = X MBASE**m 2**p with X
// near [1, e), Newton's iteration Z <- Z + (X - e**Z) / e**Z on the
// precision ladder from a double estimate, then m ln MBASE + p ln 2 added.
// Accuracy: correctly rounded except in rare near-ties.
void FMLN(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] <= 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMLN", careful, MA, MB)) return;
    FMNumber X, Z, R;
    FMARGW(F, MA, X);

    double Y = 2;
    if (X[0] == 0 || X[0] == 1) Y = (X[1] + X[2] / FM.MBASE) * std::pow(FM.MBASE, X[0] - 1);
    if (Y > 0.9999 && Y <= 1.0001) {
        near_one_series(X, R);
        FMEXIT(F, R, MB);
        return;
    }

    // Close to 1 the final sum cancels: carry the digits it loses.  Only an
    // exponent of 0 or 1 can put x within a word of 1.
    if (X[0] == 0 || X[0] == 1) {
        FMNumber d;
        FMI2M(1, d);
        FMSUB(d, X, d);
        const int k = d[1] == 0 ? 0 : std::max(0, static_cast<int>(-d[0]));
        if (k > 0 && FM.NDIG + k <= NDG2MX) FMEQU(X, X, FM.NDIG, FM.NDIG + k);
        FM.NDIG += k;
        if (FM.NDIG > NDG2MX) {
            FMEXITU(F, -9, MB);
            return;
        }
    }

    // Integer shortcut: X itself, or X = n MBASE**m with n the digits up to
    // the last nonzero one.
    int n = 0;
    if (small_integer(X, n)) {
        FMLNI(n, R);
        FMEXIT(F, R, MB);
        return;
    }
    int m = 0;  // power of MBASE taken out
    int p = 0;  // power of 2 taken out
    bool integer_case = false;
    {
        int j = FM.NDIG;
        while (j > 1 && X[j] == 0) --j;
        // Three or more words of digits pass any machine integer (at
        // MBASE**2 > INTLIM): no copy to test.
        const bool fits = j < 3 || FM.MBASE * FM.MBASE <= FM.INTLIM;
        FMNumber W;
        if (fits) {
            FMEQU(X, W, FM.NDIG, FM.NDIG);
            W[0] = j;
        }
        if (fits && small_integer(W, n)) {
            integer_case = true;
            m = static_cast<int>(X[0]) - j;
            if (n == 1) FMI2M(0, Z);
            else FMLNI(n, Z);
        }
    }
    if (!integer_case) {
        m = static_cast<int>(X[0]) - 1;
        X[0] = 1;
        double y = 0;
        {
            const int kw = FMWOFF();
            FMM2DP(X, y);
            FMWON(kw);
        }
        const int k2 = static_cast<int>(std::log(y) / 0.693147);
        if (y >= 1.3591409921646118) {
            FMDIVI(X, 1 << k2, X);
            y /= static_cast<double>(1 << k2);
            p = k2;
        } else {
            FMMPYI(X, 2, X);
            y *= 2;
            p = -1;
        }
        FMDPM(std::log(y), Z);
        int ladder[LADRMX];
        int steps = 0;
        FMLADR(ladder, steps);
        const int full = FM.NDIG;
        int zdig = full;
        FMNumber Xp, E, D;
        for (int s = 0; s < steps; ++s) {
            const int pr = ladder[s];
            FMEQU(Z, Z, zdig, pr);
            FMEQU(X, Xp, full, pr);
            FM.NDIG = pr;
            newton_exp(Z, E);
            FMSUB(Xp, E, D);
            FMDIV(D, E, D);
            FMADD(Z, D, Z);
            zdig = pr;
        }
        FM.NDIG = full;
    }

    // Z + m ln MBASE + p ln 2
    if (m != 0) {
        if (!FM_SAVED_LNMB.valid()) {
            const int nd = FM.NDIG;
            FM.NDIG = std::min(nd + 2, NDG2MX);
            FMLNI(static_cast<int>(FM.MBASE), FM_SAVED_LNMB.value);
            FM_SAVED_LNMB.value[-1] = fresh_accuracy(FM.NDIG);
            FM_SAVED_LNMB.radix = FM.MBASE;
            FM_SAVED_LNMB.ndig = std::fabs(FM_SAVED_LNMB.value[0]) <= 10 ? FM.NDIG : 0;
            FM.NDIG = nd;
        }
        FMNumber t;
        FMEQU(FM_SAVED_LNMB.value, t, FM_SAVED_LNMB.ndig, FM.NDIG);
        FMMPYI(t, m, t);
        FMADD(Z, t, Z);
    }
    if (p != 0) {
        if (!FM_SAVED_LOGS.valid()) {
            FMNumber t;
            FMLNI(2, t);
        }
        FMNumber t;
        FMEQU(FM_SAVED_LOGS.ln2, t, FM_SAVED_LOGS.ndig, FM.NDIG);
        FMMPYI(t, p, t);
        FMADD(Z, t, Z);
    }
    FMEXIT(F, Z, MB);
}

// Domain: x > 0 (as FMLN).  Method: ln x / ln 10, ln 10 = ln 2 + ln 5 from
// the saved logarithms when they are current, else FMLNI(10).
// Accuracy: correctly rounded except in rare near-ties; exact for exact
// powers of ten.
void FMLG10(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] <= 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMLG10", careful, MA, MB)) return;
    FMNumber X, R, ln10;
    FMARGW(F, MA, X);
    FMLN(X, R);
    if (FM_SAVED_LOGS.valid()) {
        FMNumber t;
        FMEQU(FM_SAVED_LOGS.ln2, ln10, FM_SAVED_LOGS.ndig, FM.NDIG);
        FMEQU(FM_SAVED_LOGS.ln5, t, FM_SAVED_LOGS.ndig, FM.NDIG);
        FMADD(ln10, t, ln10);
    } else {
        FMLNI(10, ln10);
    }
    FMDIV(R, ln10, R);
    FMEXIT(F, R, MB);
}
