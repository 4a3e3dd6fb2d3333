// The core arithmetic: the four operations with rounding, squaring, products
// and quotients sharing one operand, machine-integer multiplication and
// division, precision change, copies and comparison, and the accumulator
// that all of them round from.
//
// Every public routine raises KLEVEL on entry and lowers it on exit, so a
// routine of the package that calls them gets the nested guard digits and no
// warning text; only a call from outside (KLEVEL 0) reports under its name.
// Results may be the same FMNumber as any argument.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fm/fmnumber.h"
#include "fm/messages.h"

// The accumulator: word 1 the exponent, word 2 a spare leading digit (it takes
// the carry out of the first digit), words 3.. the digits and guard digits.
// Between normalizations a word may exceed MBASE - 1 or be negative.
inline constexpr int LMWA = 2 * NDG2MX + 30;
struct FMAccumulator {
    double w[LMWA + 1];
    double& operator[](int k) { return w[k]; }
    const double& operator[](int k) const { return w[k]; }
};
extern FMAccumulator MWRK;

// Public operations (result last).
void FMADD(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = MA + MB
void FMSUB(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = MA - MB
void FMMPY(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = MA * MB
void FMDIV(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = MA / MB
void FMSQR(FMNumber& MA, FMNumber& MB);                 // MB = MA * MA
// MD = MA * MB, ME = MA * MC.
void FMMPYD(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME);
// ME = MA * MB, MF = MA * MC, MG = MA * MD.
void FMMPYE(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME,
            FMNumber& MF, FMNumber& MG);
// MD = MA / MC, ME = MB / MC.
void FMDIVD(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME);
void FMMPYI(FMNumber& MA, int IVAL, FMNumber& MB);      // MB = MA * IVAL
void FMDIVI(FMNumber& MA, int IVAL, FMNumber& MB);      // MB = MA / IVAL
void FMADDI(FMNumber& MA, int IVAL);                    // MA = MA + IVAL, small IVAL
void FMABS(FMNumber& MA, FMNumber& MB);                 // MB = |MA|
// MB = MA moved from precision NDA to NDB (rounded or zero-filled).
void FMEQU(FMNumber& MA, FMNumber& MB, int NDA, int NDB);
void FMCOPY(FMNumber& MA, FMNumber& MB);                // MB = MA at precision NDIG
// MA LREL MB, LREL one of EQ NE LT GT LE GE (all upper or all lower case).
bool FMCOMP(FMNumber& MA, const char* LREL, FMNumber& MB);
void FMMAX(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = max(MA, MB)
void FMMIN(FMNumber& MA, FMNumber& MB, FMNumber& MC);   // MC = min(MA, MB)

// The addition core shared by FMADD and FMSUB (KSUBFL = 1 during FMSUB): no
// KLEVEL change and no trace, but it reports a negative KFLAG at KLEVEL 1.
void FMADDC(FMNumber& MA, FMNumber& MB, FMNumber& MC);
// Magnitude sum and difference into MWRK, |MA| >= |MB|, with NGUARD guard digits.
void FMADDS(FMNumber& MA, FMNumber& MB, int NGUARD);
void FMADDD(FMNumber& MA, FMNumber& MB, int NGUARD);
// Truncated product of the magnitudes of MA and MB into the accumulator MW:
// NDIG + NGUARD + 1 columns after the spare digit, normalized.
void FMMPYC(FMNumber& MA, FMNumber& MB, int NGUARD, FMAccumulator& MW);

// Round the accumulator MW to NDIG digits given NGUARD guard digits; KSHIFT is
// 0 when the spare digit (word 2) is in use, 1 when the digits start at word 3.
void FMRNDW(FMAccumulator& MW, int NDIG, int NGUARD, int KSHIFT);
// Move the accumulator MW into MB at precision NDIG (sign and accuracy word are
// left to the caller); applies FMLIMT when the exponent is out of range.
void FMMVWK(FMAccumulator& MW, FMNumber& MB);

// Pieces shared by the core's own files (add, mpy, div, round, compare).
namespace fm_core {

// NDIG and MBASE within what the arrays and the digit arithmetic can take.
// A call with anything else goes to the careful path, where FMCHKA repairs it
// at call level 1; deeper down the result is UNKNOWN.
inline bool settings_usable() {
    return FM.NDIG >= 2 && FM.NDIG <= NDG2MX && FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX;
}

// The base-dependent constants follow MBASE (only for a usable MBASE).
inline void follow_base() {
    if (FM.MBASE != FM.MBSAVD && FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX) FMBCON();
}

// The exponent of MA allows the fast path (false for NaN as well).
inline bool fast_exponent(const FMNumber& MA) { return std::fabs(MA[0]) <= FM.MEXFST; }

// An exponent word that is a number of sensible size (false for NaN): what the
// careful path insists on before it converts exponent differences to int.
inline bool exponent_sane(const FMNumber& MA) { return MA[0] >= -4.0e8 && MA[0] <= 4.0e8; }

// The delayed-normalization bounds of the current MBASE: LMULT (sum of
// multiplier digits between normalizations), KROWS, LDIV (sum of quotient
// digits between normalizations).
struct DelayBounds {
    double base = 0;
    double LMULT = 0;
    double KROWS = 0;
    double LDIV = 0;
};
const DelayBounds& delay_bounds();

// NINT(NDIG * ALG2MB), in single precision as the package computes it.
inline double fresh_accuracy() { return std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB); }

// Guard digits: more at the outermost call than in nested ones.
inline int guard_add(int level) {
    const int g = level >= 2 ? FM.NGRDA : FM.NGRDB;
    return std::max(1, std::min({FM.NDIG, g, 24}));
}

// A product of two leading digits below MBASE loses a digit to the
// normalization, so such products carry at least three guard digits.
inline int guard_mpy(int level, double d1a, double d1b) {
    int g = level >= 2 ? FM.NGRDC : FM.NGRDB;
    g = std::max(1, std::min({FM.NDIG, g, 24}));
    if (g < 3 && std::fabs(d1a) * std::fabs(d1b) < FM.MBASE) g = 3;
    return g;
}

inline int guard_div(int level) {
    const int g = level >= 2 ? std::min(FM.NDIG, FM.NGRDA) : FM.NGRDB - 1;
    return std::max(1, std::min(g, 24));
}

// Sum: with KACCTR the bits that survive the alignment of each operand,
// otherwise the smaller of the two.  Single precision, as in the package.
inline double accuracy_sum(double accA, double eA, double accB, double eB, const FMNumber& MC) {
    if (FM.KACCTR != 1) return std::min(accA, accB);
    if (MC[1] == 0) return 0;
    const float b = std::log(static_cast<float>(std::fabs(MC[1])) + 1.0f) / 0.69315f;
    const float l2 = FM.ALG2MB;
    const float c1 = b + l2 * static_cast<float>(MC[0] - eA) + static_cast<float>(accA);
    const float c2 = b + l2 * static_cast<float>(MC[0] - eB) + static_cast<float>(accB);
    const float c3 = b + static_cast<float>(FM.NDIG - 1) * l2;
    const double best = std::round(std::min({c1, c2, c3}));
    return std::min(std::max(accA, accB), best);
}

// Product and quotient: the smaller of the operands', with KACCTR also what
// NDIG digits can hold.
inline double accuracy_product(double accA, double accB, const FMNumber& MC) {
    const double acc = std::min(accA, accB);
    if (FM.KACCTR != 1) return acc;
    const float held = static_cast<float>(FM.NDIG - 1) * FM.ALG2MB +
                       std::log(static_cast<float>(std::fabs(MC[1])) + 1.0f) / 0.69315f;
    return std::min(acc, static_cast<double>(std::round(held)));
}

// The rounding decision after an operation.  Domain: a normalized
// accumulator with NDIG + NGUARD digits.  The common cases (clearly below or
// above half with no carry) are settled here; the rest goes to FMRNDW.
inline void round_accumulator(FMAccumulator& MW, int NGUARD) {
    const int kshift = MW[2] != 0 ? 0 : 1;
    const int last = FM.NDIG + 1 + kshift;
    const double r = MW[last + 1];
    const double base = FM.MBASE;
    if (2 * r + 1 < base) return;
    if (2 * r > base && MW[last] < base - 1 && (FM.KRNDMD != 0 || FM.KLEVEL >= 2)) {
        MW[last] += 1;
        MW[last + 1] = 0;
        return;
    }
    FMRNDW(MW, FM.NDIG, NGUARD, kshift);
}

// Two adjacent words as one vector, for loops whose words are independent
// (same operations, same results, half the instructions).
typedef double DoublePair __attribute__((vector_size(16)));
typedef long long MaskPair __attribute__((vector_size(16)));
inline DoublePair load_pair(const double* p) {
    DoublePair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store_pair(double* p, DoublePair v) { std::memcpy(p, &v, sizeof v); }

// count words from src to dst (not overlapping), four a step: for the
// twenty-odd words of the usual precisions cheaper than a library call.
inline void copy_words(double* dst, const double* src, int count) {
    int k = 0;
    for (; k + 3 < count; k += 4) {
        store_pair(dst + k, load_pair(src + k));
        store_pair(dst + k + 2, load_pair(src + k + 2));
    }
    for (; k < count; ++k) dst[k] = src[k];
}

// The body of FMMVWK, inline for the operations' own moves.
inline void move_accumulator(const FMAccumulator& MW, FMNumber& MB) {
    const int n = FM.NDIG;
    const int off = MW[2] == 0 ? 2 : 1;
    double e = MW[1] - (off - 1);
    copy_words(&MB[1], &MW[1 + off], n);
    if (MB[1] == 0) e = 0;
    MB[0] = e;
    if (std::fabs(e) > FM.MEXPMX && FM.KLEVEL >= 1) FMLIMT(MB);
}

// The whole number nearest y (ties to even), for |y| < 2**51, without a
// branch or a library call.
inline double nearest_whole(double y) {
    constexpr double magic = 6755399441055744.0;  // 1.5 * 2**52
    return (y + magic) - magic;
}

// Whether a whole number (|x| < 2**63) is odd: the tie-to-even test, without
// the library remainder.
inline bool odd_whole(double x) { return (static_cast<long long>(x) & 1) != 0; }

// q = floor(x / base) and r = x - q * base in [0, base), exact for whole x
// with |x| <= DPIMAX and base a power of ten (inv = 1 / base).
inline double floor_divide(double x, double base, double inv, double& r) {
    double q = nearest_whole(x * inv);
    r = x - q * base;
    if (r < 0) {
        q -= 1;
        r += base;
    } else if (r >= base) {
        q += 1;
        r -= base;
    }
    return q;
}

// Words lo..hi set to zero; written in pairs so that a short run stays a
// few stores instead of becoming a library call.
inline void clear_words(double* w, int lo, int hi) {
    int i = lo;
    for (; i < hi; i += 2) {
        w[i] = 0;
        w[i + 1] = 0;
    }
    if (i == hi) w[i] = 0;
}

// Normalizes words hi down to lo into [0, MBASE), carrying into word lo - 1.
void carry_down(double* w, int lo, int hi);

// Frame of the routines with more than two FMNumber arguments or results.
void trace_entry(const char* name, FMNumber* const* args, int count);
void trace_exit(const char* name, FMNumber* const* results, int count);

// The argument check under a routine's own name, for its careful path: writes
// the warnings for bad settings and bad arguments (turning those into
// UNKNOWN).  False when the settings are unusable; `reported` becomes true
// when a warning was written.
bool validate(const char* name, FMNumber& MA, FMNumber& MB, int nargs, bool& reported);

// The careful path of the two-argument operations: FMCHKA with TABLE's
// special table (one level deeper when quiet), FMSPRS for a special code, or
// UNKNOWN for unusable settings or exponents, reported under NAME unless
// quiet.  True when MC already holds the result; `due` then tells a quiet
// caller whether a warning would have been written.
inline bool binary_fast(const FMNumber& MA, const FMNumber& MB) {
    return FM.KCHECK != 1 && fast_exponent(MA) && fast_exponent(MB) && settings_usable();
}
bool binary_careful(const char* table, const char* name, FMNumber& MA, FMNumber& MB, FMNumber& MC,
                    bool quiet, bool& due);

// The careful entry of FMMPYI and FMDIVI, whose one FMNumber argument is MA:
// false when MB now holds UNKNOWN (bad settings, a bad or UNKNOWN argument)
// and the routine is done.
bool integer_operand_careful(const char* name, FMNumber& MA, FMNumber& MB, double acc);
inline bool integer_operand_usable(const char* name, FMNumber& MA, FMNumber& MB, double acc) {
    if (FM.KCHECK != 1 && fast_exponent(MA) && settings_usable()) return true;
    return integer_operand_careful(name, MA, MB, acc);
}

// Writes UNKNOWN into MC (words -1..NDIG, NDIG clamped to the array).
void store_unknown(FMNumber& MC, double acc);
// Whether a special code from FMCHKA comes with a warning: not for an UNKNOWN
// argument, and not for an overflow or underflow result when an argument was
// already an overflow or underflow value.
bool special_message_due(FMNumber& MA, FMNumber& MB, int nargs, int KSPCAS);
// Reports the current negative KFLAG under NAME (at call level 1 only).
void report(const char* name);

// The relations of FMCOMP and IMCOMP: "EQ NE LT GT LE GE" in upper or lower
// case as an index (-1 for anything else), whether an order satisfies it, its
// two characters for the trace, and the comparison warning under NAME.
int relation_code(const char* LREL);
bool relation_holds(int code, int ord);
void relation_text(const char* LREL, char out[3]);
void comparison_warning(const char* name, const char* text);

}  // namespace fm_core
