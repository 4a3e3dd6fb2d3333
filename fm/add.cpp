// Addition and subtraction: FMADD and FMSUB over the shared core FMADDC, the
// magnitude sum FMADDS and difference FMADDD, and FMADDI.
#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/special.h"

using namespace fm_core;

namespace {

// |MA| >= |MB| for normalized finite numbers.
bool magnitude_not_less(const FMNumber& MA, const FMNumber& MB) {
    if (MA[0] != MB[0]) return MA[0] > MB[0];
    const double a1 = std::fabs(MA[1]), b1 = std::fabs(MB[1]);
    if (a1 != b1) return a1 > b1;
    for (int k = 2; k <= FM.NDIG; ++k)
        if (MA[k] != MB[k]) return MA[k] > MB[k];
    return true;
}

// After an operand too small to matter: KFLAG = 1 when the rounded sum still
// equals MA digit for digit (the series loops stop on it).
void flag_if_unchanged(const FMNumber& MA) {
    const int n = FM.NDIG;
    const int off = MWRK[2] != 0 ? 1 : 2;
    const double e = MWRK[2] != 0 ? MWRK[1] : MWRK[1] - 1;
    if (e != MA[0] || MWRK[off + 1] != std::fabs(MA[1])) return;
    for (int k = 2; k <= n; ++k)
        if (MWRK[off + k] != MA[k]) return;
    FM.KFLAG = 1;
}

// |MA| alone in the accumulator, for a sum or difference where MB lies past
// the guard digits: exact, with zero guard digits.  `spare` chooses the
// layout of the sum (a zero spare word first) or of the difference (digits
// from word 2).
void load_alone(const FMNumber& MA, int NGUARD, bool spare) {
    const int n = FM.NDIG;
    const int off = spare ? 2 : 1;  // digit k goes to word off + k
    MWRK[1] = spare ? MA[0] + 1 : MA[0];
    MWRK[2] = 0;
    MWRK[off + 1] = std::fabs(MA[1]);
    for (int k = 2; k <= n; ++k) MWRK[off + k] = MA[k];
    for (int k = off + n + 1; k <= n + NGUARD + 4; ++k) MWRK[k] = 0;
}

}  // namespace

// FMADDS: |MA| + |MB| into MWRK.  Domain: |MA| >= |MB|, both nonzero finite.
// Method: align, add word by word with NGUARD guard digits (MB's digits past
// them are dropped), carry from the back into the spare word, then the
// rounding decision.  Error: at most one unit in the last place; the result is
// correctly rounded except near a half decided by the dropped digits.
void FMADDS(FMNumber& MA, FMNumber& MB, int NGUARD) {
    const int n = FM.NDIG;
    const double base = FM.MBASE;
    const double gap = MA[0] - MB[0];
    if (gap >= n + 1) {
        load_alone(MA, NGUARD, true);
        FM.KFLAG = 1;
        return;
    }
    const int k = static_cast<int>(gap);
    const int top = n + 2 + NGUARD;  // last accumulator word: spare + n + guard
    const int jmax = std::min(n, top - 2 - k);  // MB's digit j lands on word 2 + k + j
    const int end = 2 + k + jmax;
    double* w = MWRK.w;
    w[1] = MA[0] + 1;
    w[2] = 0;
    // The aligned words first (MA's digit j on word 2 + j), the first digits'
    // signs put right afterwards; then one pass gives each word its own carry
    // and the one from behind.
    {
        int j = 1;
        for (; j < k; j += 2) store_pair(w + 2 + j, load_pair(MA.w + 1 + j));
        if (j == k) w[2 + j] = MA[j];
        j = k + 1;
        for (; j < n; j += 2) store_pair(w + 2 + j, load_pair(MA.w + 1 + j) + load_pair(MB.w + 1 + j - k));
        if (j == n) w[2 + j] = MA[j] + MB[j - k];
        for (j = std::max(n + 1, k + 1); j <= k + jmax; ++j) w[2 + j] = MB[j - k];
        const double a1 = std::fabs(MA[1]), b1 = std::fabs(MB[1]);
        w[3] = a1;
        w[3 + k] = (k == 0 ? a1 : (k < n ? MA[k + 1] : 0)) + b1;
    }
    clear_words(w, end + 1, top + 2);
    // Word i becomes x(i) - MBASE [x(i) >= MBASE] + [x(i+1) >= MBASE]; only a
    // word at MBASE - 1 that receives a carry reaches MBASE and passes it on
    // (rare), from the back.  The pairs are those the sums were stored in (a
    // load across two stores would wait for them), taken from the back so
    // that the carry into a pair's second word is the one just found.
    bool ripple;
    {
        const DoublePair vbase{base, base}, vone{1, 1};
        const MaskPair swap{1, 2};
        const int first = 3 + k;
        MaskPair next{0, 0}, over{0, 0};
        for (int i = first + ((end - first) & ~1); i >= first; i -= 2) {
            const DoublePair x = load_pair(w + i);
            const MaskPair cx = x >= vbase;
            const MaskPair cy = __builtin_shuffle(cx, next, swap);
            const DoublePair r = (x - reinterpret_cast<DoublePair>(cx & reinterpret_cast<MaskPair>(vbase))) +
                                 reinterpret_cast<DoublePair>(cy & reinterpret_cast<MaskPair>(vone));
            over |= r >= vbase;
            store_pair(w + i, r);
            next = cx;
        }
        if (next[0] != 0) w[first - 1] += 1;
        ripple = (over[0] | over[1]) != 0 || w[first - 1] >= base;
    }
    if (ripple) {
        for (int i = end - 1; i >= 3; --i) {
            if (w[i] >= base) {
                w[i] -= base;
                w[i - 1] += 1;
            }
        }
    }
    round_accumulator(MWRK, NGUARD);
    if (k >= n) flag_if_unchanged(MA);
}

// FMADDD: |MA| - |MB| into MWRK.  Domain: |MA| >= |MB|, both nonzero finite.
// Method: align, subtract word by word with at least two guard digits (MB's
// digits past them are dropped), borrow from the back, shift out leading
// zeros, then the rounding decision.  Error as for FMADDS; exact when the
// exponents differ by at most the guard count.
void FMADDD(FMNumber& MA, FMNumber& MB, int NGUARD) {
    const int n = FM.NDIG;
    const double base = FM.MBASE;
    const double gap = MA[0] - MB[0];
    if (gap >= n + 2) {
        load_alone(MA, NGUARD, false);
        FM.KFLAG = 1;
        return;
    }
    const int k = static_cast<int>(gap);
    const int top = 1 + n + std::max(NGUARD, 2);  // words 2..top hold digits
    const int jmax = std::min(n, top - 1 - k);     // MB's digit j lands on word 1 + k + j
    const int end = 1 + k + jmax;
    double* w = MWRK.w;
    w[1] = MA[0];
    // The aligned words first (MA's digit j on word 1 + j), the first digits'
    // signs put right afterwards; then one pass gives each word its own borrow
    // and the one from behind.
    {
        const int head = std::min(k, n);
        int j = 1;
        for (; j < head; j += 2) store_pair(w + 1 + j, load_pair(MA.w + 1 + j));
        if (j == head) w[1 + j] = MA[j];
        for (j = n + 1; j <= k; ++j) w[1 + j] = 0;
        j = k + 1;
        for (; j < n; j += 2) store_pair(w + 1 + j, load_pair(MA.w + 1 + j) - load_pair(MB.w + 1 + j - k));
        if (j == n) w[1 + j] = MA[j] - MB[j - k];
        for (j = std::max(n + 1, k + 1); j <= k + jmax; ++j) w[1 + j] = 0 - MB[j - k];  // never -0
        const double a1 = std::fabs(MA[1]), b1 = std::fabs(MB[1]);
        w[2] = a1;
        w[2 + k] = (k == 0 ? a1 : (k < n ? MA[k + 1] : 0)) - b1;
    }
    clear_words(w, end + 1, top + 2);
    // Word i becomes x(i) + MBASE [x(i) < 0] - [x(i+1) < 0]; only a word at 0
    // that lends one goes below 0 and passes the borrow on (rare), from the
    // back.  |MA| >= |MB| keeps the leading word from going negative.  Pairs
    // as the differences were stored, from the back, as in FMADDS.
    bool ripple;
    {
        const DoublePair vbase{base, base}, vone{1, 1}, zero{0, 0};
        const MaskPair swap{1, 2};
        const int first = 2 + k;
        MaskPair next{0, 0}, under{0, 0};
        for (int i = first + ((end - first) & ~1); i >= first; i -= 2) {
            const DoublePair x = load_pair(w + i);
            const MaskPair bx = x < zero;
            const MaskPair by = __builtin_shuffle(bx, next, swap);
            const DoublePair r = (x + reinterpret_cast<DoublePair>(bx & reinterpret_cast<MaskPair>(vbase))) -
                                 reinterpret_cast<DoublePair>(by & reinterpret_cast<MaskPair>(vone));
            under |= r < zero;
            store_pair(w + i, r);
            next = bx;
        }
        ripple = (under[0] | under[1]) != 0;
        // The borrow out of the first difference word (none when k = 0: the
        // leading word is the larger magnitude's).
        if (first > 2 && next[0] != 0) {
            w[first - 1] -= 1;
            ripple = ripple || w[first - 1] < 0;
        }
    }
    if (ripple) {
        for (int i = end - 1; i > 2; --i) {
            if (w[i] < 0) {
                w[i] += base;
                w[i - 1] -= 1;
            }
        }
    }
    int first = 2;
    while (first <= top && w[first] == 0) ++first;
    if (first > top) {  // exact cancellation
        w[1] = 0;
        for (int j = 2; j <= top + 1; ++j) w[j] = 0;
        return;
    }
    if (first > 2) {
        const int shift = first - 2;
        for (int j = 2; j + shift <= top; ++j) w[j] = w[j + shift];
        for (int j = top - shift + 1; j <= top; ++j) w[j] = 0;
        w[1] -= shift;
    }
    round_accumulator(MWRK, NGUARD);
    if (k >= n) flag_if_unchanged(MA);
}

// FMADDC: MC = MA + MB, or MA - MB while KSUBFL = 1.  Domain: any FMNumbers.
// Method: zero operands and special values first (FMCHKA/FMSPRS on the careful
// path), then the sum or difference of magnitudes with the sign of the larger.
// Error: within one unit in the last place (see FMADDS, FMADDD).
void FMADDC(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    follow_base();
    const bool sub = FM.KSUBFL == 1;
    const char* name = sub ? "FMSUB" : "FMADD";
    const double accA = MA[-1], accB = MB[-1];
    bool due = false;
    if (!binary_fast(MA, MB) && binary_careful(name, name, MA, MB, MC, false, due)) return;
    const int n = FM.NDIG;
    if (MA[1] == 0) {
        for (int k = 0; k <= n; ++k) MC[k] = MB[k];
        MC[-1] = std::min(accA, accB);
        FM.KFLAG = 1;
        if (sub) {
            if (MC[0] != FM.MEXUNK && MC[1] != 0) MC[1] = -MC[1];
            FM.KFLAG = 0;
        }
        return;
    }
    if (MB[1] == 0) {
        for (int k = 0; k <= n; ++k) MC[k] = MA[k];
        MC[-1] = std::min(accA, accB);
        FM.KFLAG = 1;
        return;
    }
    FM.KFLAG = 0;
    const double eA = MA[0], eB = MB[0];
    const double signA = MA[1] < 0 ? -1 : 1;
    const double signB = (MB[1] < 0 ? -1 : 1) * (sub ? -1 : 1);
    const bool a_larger = magnitude_not_less(MA, MB);
    const int g = guard_add(FM.KLEVEL);
    if (signA == signB) {
        if (a_larger) FMADDS(MA, MB, g);
        else FMADDS(MB, MA, g);
    } else {
        if (a_larger) FMADDD(MA, MB, g);
        else FMADDD(MB, MA, g);
    }
    move_accumulator(MWRK, MC);
    if ((a_larger ? signA : signB) < 0 && MC[1] != 0) MC[1] = -MC[1];
    if (FM.KFLAG < 0) report(name);
    MC[-1] = accuracy_sum(accA, eA, accB, eB, MC);
}

// FMADD: MC = MA + MB.  Domain: any FMNumbers; KFLAG = 1 when one operand was
// zero or too small to change the other.  Accuracy as FMADDC.
void FMADD(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMENTER("FMADD", MA, MB);
    FM.KSUBFL = 0;
    FMADDC(MA, MB, MC);
    FMLEAVE(MC);
}

// FMSUB: MC = MA - MB.  Domain and accuracy as FMADD.
void FMSUB(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMENTER("FMSUB", MA, MB);
    FM.KSUBFL = 1;
    FMADDC(MA, MB, MC);
    FM.KSUBFL = 0;
    FMLEAVE(MC);
}

// FMADDI: MA = MA + IVAL.  Domain: any MA and int.  Method: when MA has a
// units digit and adding IVAL to it needs no carry or borrow, in place
// (exact); otherwise IVAL is converted and added by the addition core.
// Accuracy as FMADD.
void FMADDI(FMNumber& MA, int IVAL) {
    FMENTER("FMADDI", MA, IVAL);
    follow_base();
    const double base = FM.MBASE;
    const double e = MA[0];
    const double iv = static_cast<double>(IVAL);
    if (FM.KCHECK != 1 && settings_usable() && MA[1] != 0 && e >= 1 && e <= FM.NDIG &&
        std::fabs(iv) < base) {
        const int units = static_cast<int>(e);
        // The units digit of the magnitude moves by +IVAL or -IVAL.
        const double step = MA[1] > 0 ? iv : -iv;
        const double d = (units == 1 ? std::fabs(MA[1]) : MA[units]) + step;
        const double lowest = units == 1 ? 1 : 0;
        if (d >= lowest && d < base && d == std::trunc(d)) {
            if (units == 1) MA[1] = MA[1] > 0 ? d : -d;
            else MA[units] = d;
            FM.KFLAG = 0;
            FMLEAVE(MA);
            return;
        }
    }
    // An UNKNOWN, overflow or underflow MA has already been reported.
    const bool was_special = std::fabs(MA[0]) >= FM.MEXOVF;
    static FMNumber mivl;
    FMI2MC(IVAL, mivl);
    ++FM.KLEVEL;
    FM.KSUBFL = 0;
    FMADDC(MA, mivl, MA);
    --FM.KLEVEL;
    if (FM.KFLAG == 1) FM.KFLAG = 0;
    if (!was_special) report("FMADDI");
    FMLEAVE(MA);
}
