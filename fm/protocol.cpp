// The calling protocol of the elementary functions, the series helpers and
// the precision ladder.
#include "fm/protocol.h"

#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/messages.h"
#include "fm/special.h"

namespace {

bool is_overflow_or_underflow(const FMNumber& MA) {
    return std::fabs(MA[0]) == FM.MEXOVF;
}

// The accuracy a result of the caller's precision can carry at most:
// nint((NDSAVE - 1) x L2 + log2(|d1| + 1)), formed in single precision.
double digit_bound(int ndsave, double d1) {
    float bits = static_cast<float>(ndsave - 1) * FM.ALG2MB +
                 std::log(static_cast<float>(std::fabs(d1)) + 1.0f) / 0.69315f;
    return std::nearbyint(static_cast<double>(bits));
}

// The part of the entry shared by one and two arguments.  Returns false when
// the routine is finished (special result or -9); MC is then written.
bool enter(FMFrame& F, const char* name, bool careful, int nargs, FMNumber& MA, FMNumber& MB,
           FMNumber& MC) {
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    F.NAME = name;
    F.NARGS = nargs;
    F.NDSAVE = FM.NDIG;
    F.KASAVE = FM.KACCTR;
    F.MXSAVE = FM.MEXPMX;
    F.KWSAVE = FM.KWMODE;
    F.KSPCAS = 0;
    F.ACCA = MA[-1];
    F.ACCB = nargs == 2 ? MB[-1] : MA[-1];
    F.KOVUN = is_overflow_or_underflow(MA) || (nargs == 2 && is_overflow_or_underflow(MB));

    if (nargs == 2) {
        FMENTER(name, MA, MB);
    } else {
        FMENTER(name, MA);
    }
    FMNAME(name);
    FM.KFLAG = 0;

    if (careful || FM.KCHECK != 0) {
        int code = 0;
        FMCHKA(name, nargs, MA, nargs == 2 ? MB : MA, code);
        F.KSPCAS = code;
        if (code != 0 && code != 9 && code != 10 && code != 13 && code != 14 && code != 15) {
            FMSPRS(MA, nargs == 2 ? MB : MA, MC, code);
            FMLEAVE(MC);
            return false;
        }
        // FMCHKA may have clamped NDIG for a bad setting; the frame saves the
        // value in force from here on.
        F.NDSAVE = FM.NDIG;
    }

    if (!FMGRDR(std::max(FM.NGRDB - 1, 2))) {
        FM.KFLAG = -9;
        FMNAME(name);
        FMWMSG();
        FMSETSPECIAL(MC, KSP_UNKNOWN, std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)));
        FMLEAVE(MC);
        return false;
    }
    FM.KACCTR = 0;
    FM.MEXPMX = FM.MEXPIN;
    return true;
}

// Restores the caller's settings and reports the outcome; KFLAG holds the
// status of the computation, MB the rounded result.
void leave(FMFrame& F, FMNumber& MB, bool warn_negative) {
    FM.NDIG = F.NDSAVE;
    FM.MEXPMX = F.MXSAVE;
    FM.KACCTR = F.KASAVE;
    FM.KWMODE = F.KWSAVE;
    if (FM.KFLAG == 1) FM.KFLAG = 0;

    bool warn = false;
    const double e = MB[0];
    if (e == FM.MEXUNK) {
        if (FM.KFLAG >= 0) FM.KFLAG = -4;
        warn = FM.KFLAG != -9 || warn_negative;
    } else if (e == FM.MEXOVF || e == -FM.MEXOVF) {
        if (!F.KOVUN) {
            if (FM.KFLAG >= 0) FM.KFLAG = e > 0 ? -5 : -6;
            warn = true;
        }
    } else if (warn_negative && FM.KFLAG < 0) {
        warn = true;
    }
    if (warn) {
        FMNAME(F.NAME);
        FMWMSG();
    }
    FMLEAVE(MB);
}

}  // namespace

// Arguments that must see FMCHKA whatever the routine's own condition: special
// values and anything whose exponent or first digit is not a plausible
// number (NaN words included), which FMCHKA turns into UNKNOWN.
static bool needs_check(const FMNumber& MA) {
    const double e = MA[0], d1 = MA[1];
    return !(std::fabs(e) <= FM.MEXFST) || !(std::fabs(d1) < FM.MBASE) || e != std::trunc(e) ||
           d1 != std::trunc(d1);
}

bool FMENTR(FMFrame& F, const char* name, bool careful, FMNumber& MA, FMNumber& MB) {
    return enter(F, name, careful || needs_check(MA), 1, MA, MA, MB);
}

bool FMENTR(FMFrame& F, const char* name, bool careful, FMNumber& MA, FMNumber& MB,
            FMNumber& MC) {
    return enter(F, name, careful || needs_check(MA) || needs_check(MB), 2, MA, MB, MC);
}

// The guard digits of an outermost call: NDIG grows by `extra` (at least to 2)
// only when KLEVEL = 1.  Inner calls already run at a raised precision.
bool FMGRDR(int extra) {
    if (FM.KLEVEL != 1) return true;
    const int nd = std::max(FM.NDIG + extra, 2);
    if (nd > NDG2MX) return false;
    FM.NDIG = nd;
    return true;
}

void FMARGW(FMFrame& F, FMNumber& MA, FMNumber& W) {
    FMEQU(MA, W, F.NDSAVE, FM.NDIG);
    W[-1] = std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB));
}

// Round once from the working precision to the caller's: warnings are
// suppressed for the move, KFLAG of the computation is kept, and a result
// beyond the caller's exponent range becomes OVERFLOW or UNDERFLOW here.
void FMEXIT(FMFrame& F, FMNumber& MR, FMNumber& MB) {
    double acc = MR[-1];
    acc = std::min(acc, F.ACCA);
    if (F.NARGS == 2) acc = std::min(acc, F.ACCB);
    acc = std::min(acc, digit_bound(F.NDSAVE, MR[1]));

    const int kflag = FM.KFLAG;
    FM.KWMODE = 0;
    FM.MEXPMX = F.MXSAVE;
    FMEQU(MR, MB, FM.NDIG, F.NDSAVE);
    FM.NDIG = F.NDSAVE;
    FM.KFLAG = kflag;
    const double e = MB[0];
    if (std::fabs(e) < FM.MEXOVF && MB[1] != 0) {
        if (e > FM.MEXPMX + 1) {
            FMSETSPECIAL(MB, MB[1] < 0 ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW, 0);
            FM.KFLAG = -5;
        } else if (e < -FM.MEXPMX) {
            FMSETSPECIAL(MB, MB[1] < 0 ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW, 0);
            FM.KFLAG = -6;
        }
    }
    MB[-1] = acc;
    leave(F, MB, false);
}

void FMEXITU(FMFrame& F, int kflag, FMNumber& MB) {
    FM.NDIG = F.NDSAVE;
    FMSETSPECIAL(MB, KSP_UNKNOWN, std::min(F.ACCA, F.NARGS == 2 ? F.ACCB : F.ACCA));
    FM.KFLAG = kflag;
    leave(F, MB, true);
}

void FMEXITS(FMFrame& F, FMNumber& MR, FMNumber& MB) {
    const int kflag = FM.KFLAG;
    FM.KWMODE = 0;
    FMEQU(MR, MB, FM.NDIG, F.NDSAVE);
    FM.KFLAG = kflag;
    leave(F, MB, true);
}

// Term precision of a series: the digits of the next term that can reach the
// sum, at least 2, at most P.
void FMSTRM(FMNumber& SUM, FMNumber& TERM, int P) {
    int nd = P;
    if (SUM[1] != 0 && TERM[1] != 0 && std::fabs(SUM[0]) < FM.MEXOVF &&
        std::fabs(TERM[0]) < FM.MEXOVF) {
        const double gap = SUM[0] - TERM[0];
        if (gap > 0) nd = gap >= P ? 2 : std::max(P - static_cast<int>(gap), 2);
    }
    FM.NDIG = nd;
}

namespace {

// The series' usual addition: a term at least one word below the sum.  The
// addition then changes only the words the term reaches and, through a carry
// or borrow, those in front; FMADD keeps the term's digits up to one word
// past the sum's last (a sum) or two (a difference), and rounds on the word
// just past the last, half to even, as it does with its one guard word at
// inner levels.  That is done here in place, with the same words, KFLAG and
// NDIG.  False (nothing changed) for a carry out of the first digit, a borrow
// that empties it, and everything outside the plain path of the addition
// (tracing within depth, accuracy tracking, special exponents, more guard
// words): those go through FMADD.
bool add_in_place(FMNumber& S, FMNumber& T, int P) {
    const int nd = FM.NDIG;
    const double gap = S[0] - T[0];
    const bool plain = (FM.KTRACE == 0 || FM.KLEVEL >= FM.KTRLVL) && FM.KLEVEL >= 1 &&
                       FM.KACCTR != 1 && FM.KCHECK != 1 && S[1] != 0 && T[1] != 0 && gap >= 1 &&
                       gap < P && nd <= P && P <= NDG2MX &&
                       std::fabs(S[0]) <= std::min<double>(FM.MEXFST, FM.MEXPMX) &&
                       std::fabs(T[0]) <= FM.MEXFST;
    if (!plain) return false;
    const int k = static_cast<int>(gap);
    const bool add = (S[1] < 0) == (T[1] < 0);
    // Term digit j lands on sum digit k + j; the addition keeps it up to L.
    const int L = std::min(k + nd, add ? P + 1 : P + 2);
    if (L > P) {
        FM.NDIG = P;
        const int g = fm_core::guard_add(FM.KLEVEL + 1);
        FM.NDIG = nd;
        if (g != 1) return false;
    }
    const double base = FM.MBASE;
    // Each word's sum or difference at once, its carry or borrow kept apart
    // and then given to the word in front: no chain from word to word.  A
    // word that then leaves [0, MBASE) passes it on (rare).
    double w[NDG2MX + 6], cy[NDG2MX + 6];
    const int top = std::min(L, P);
    const double sign = add ? 1 : -1;
    const double inv = 1.0 / base;
    // floor(x / MBASE) for a whole x in [-MBASE, 2 MBASE), without a branch:
    // (x + 1/2) / MBASE - 1/2 rounded to the nearest whole number.
    const auto split = [&](int pos, double x) {
        const double c = fm_core::nearest_whole((x + 0.5) * inv - 0.5);
        w[pos] = x - c * base;
        cy[pos] = c;
    };
    w[k] = k == 1 ? std::fabs(S[1]) : S[k];
    w[P + 1] = 0;
    for (int pos = P + 1; pos <= L; ++pos) split(pos, sign * T[pos - k]);
    split(k + 1, S[k + 1] + sign * std::fabs(T[1]));
    {
        using fm_core::DoublePair;
        constexpr double magic = 6755399441055744.0;  // as in nearest_whole
        const DoublePair half{0.5, 0.5}, vinv{inv, inv}, vbase{base, base}, vmagic{magic, magic},
            vsign{sign, sign};
        int pos = k + 2;
        for (; pos < top; pos += 2) {
            const DoublePair x =
                fm_core::load_pair(S.w + pos + 1) + vsign * fm_core::load_pair(T.w + pos - k + 1);
            const DoublePair c = (((x + half) * vinv - half) + vmagic) - vmagic;
            fm_core::store_pair(w + pos, x - c * vbase);
            fm_core::store_pair(cy + pos, c);
        }
        if (pos == top) split(pos, S[pos] + sign * T[pos - k]);
    }
    bool ripple = false;
    {
        // The smallest and largest word after the carries tell whether one
        // left [0, MBASE).
        using fm_core::DoublePair;
        DoublePair lo{0, 0}, hi{0, 0};
        int pos = k + 1;
        for (; pos < L; pos += 2) {
            const DoublePair v = fm_core::load_pair(w + pos - 1) + fm_core::load_pair(cy + pos);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            fm_core::store_pair(w + pos - 1, v);
        }
        double vlo = std::min(lo[0], lo[1]), vhi = std::max(hi[0], hi[1]);
        if (pos == L) {
            const double v = w[pos - 1] + cy[pos];
            vlo = std::min(vlo, v);
            vhi = std::max(vhi, v);
            w[pos - 1] = v;
        }
        ripple = vlo < 0 || vhi >= base;
    }
    int pos = k - 1;  // w[pos + 1 .. L] hold the changed digits
    if (ripple) {
        for (int q = L; q >= 2; --q) {
            if (q <= pos) break;
            double c = w[q] >= base ? 1 : (w[q] < 0 ? -1 : 0);
            if (c == 0) continue;
            w[q] -= c * base;
            if (q - 1 <= pos) {
                w[q - 1] = q - 1 == 1 ? std::fabs(S[1]) : S[q - 1];
                pos = q - 2;
            }
            w[q - 1] += c;
        }
        if (w[1] >= base || (pos < 1 && w[1] <= 0)) return false;
    }
    if (pos < 1 && w[1] <= 0) return false;
    int first = pos + 1;  // w[first .. min(L, P)] hold the changed digits
    if (L > P) {
        const double r = w[P + 1];
        const double last = first <= P ? w[P] : S[P];
        if (2 * r > base || (2 * r == base && std::fmod(last, 2.0) != 0)) {
            int q = P;
            double v = last + 1;
            while (v >= base && q > 1) {
                w[q] = 0;
                --q;
                v = (q >= first ? w[q] : (q == 1 ? std::fabs(S[1]) : S[q])) + 1;
            }
            if (v >= base) return false;
            w[q] = v;
            first = std::min(first, q);
        }
    }
    const int stop = std::min(L, P);
    for (int j = nd + 1; j <= P; ++j) T[j] = 0;
    FM.NDIG = P;
    FM.KSUBFL = 0;
    for (int j = std::max(first, 2); j <= stop; ++j) S[j] = w[j];
    if (first == 1) S[1] = S[1] < 0 ? -w[1] : w[1];
    S[-1] = std::min(S[-1], T[-1]);
    FM.KFLAG = 0;
    return true;
}

}  // namespace

// The term's digits past the precision it was formed at are stale; clearing
// them lets the full-precision addition read it.
bool FMSADD(FMNumber& SUM, FMNumber& TERM, int P) {
    if (add_in_place(SUM, TERM, P)) return false;  // such a term is never negligible
    if (std::fabs(TERM[0]) < FM.MEXOVF) {
        for (int k = FM.NDIG + 1; k <= P; ++k) TERM[k] = 0;
    }
    FM.NDIG = P;
    FMADD(SUM, TERM, SUM);
    return FM.KFLAG == 1;
}

void series_divide_by_pair(FMNumber& TERM, std::int64_t n) {
    const std::int64_t pair = n * (n + 1);
    if (pair < static_cast<std::int64_t>(FM.MBSMAX)) {
        FMDIVI(TERM, static_cast<int>(pair), TERM);
    } else {
        FMDIVI(TERM, static_cast<int>(n), TERM);
        FMDIVI(TERM, static_cast<int>(n + 1), TERM);
    }
}

void series_horner(FMNumber* S, int J, FMNumber& X, FMNumber& Y, int P) {
    FM.NDIG = P;
    FMEQU(S[J - 1], Y, P, P);
    for (int i = J - 2; i >= 0; --i) {
        FMMPY(Y, X, Y);
        FMADD(Y, S[i], Y);
    }
}

// Precisions for Newton steps: each about 1.9 times the previous, so every
// step roughly doubles the correct digits, starting from what a double gives.
void FMLADR(int* LIST, int& COUNT) {
    const int nd = FM.NDIG;
    const int floor_digits = static_cast<int>(1.9 * FM.DDIGDP);
    int rev[LADRMX];
    int n = 0;
    rev[n++] = nd;
    if (nd > 2 && nd >= floor_digits) {
        int p = nd;
        while (n < LADRMX) {
            int next = static_cast<int>(p / 1.9);
            if (2 * next <= p) ++next;
            rev[n++] = next;
            p = next;
            if (!(next > 2 && next > floor_digits)) break;
        }
    }
    for (int k = 0; k < n; ++k) LIST[k] = rev[n - 1 - k];
    COUNT = n;
}
