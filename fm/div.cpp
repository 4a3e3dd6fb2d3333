// Division: FMDIV, the shared-divisor quotients FMDIVD, and FMDIVI.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/special.h"

using namespace fm_core;

namespace {

// Long division of |a| by |B| into the accumulator w: quotient words 2..P
// (P = NDIG + NGUARD + 2) replace the remainder words as they are formed.
// Each trial digit comes from the leading t words of the remainder times the
// reciprocal of the divisor's leading t words (t = 4, or 7 below radix 100),
// rounded to nearest; it may be one too large (the remainder goes negative)
// or negative, which the next digit repairs and the final carry pass settles.  The remainder words stay unnormalized until the sum of
// the trial digits' sizes would pass LDIV.
struct QuotientRow {
    const FMNumber* a;
    double* w;
    double sum;
};

// The quotient words lo..hi brought into [0, MBASE), the excess carried into
// word lo - 1.  Rounded trial digits leave about every other word just out of
// range, so every word gives its carry at once, two words at a time and
// without a branch: c = floor(x / MBASE) as x / MBASE - 1/2 rounded, shifted
// by half a unit (exact while |x| stays far below 2**52, which is checked;
// beyond it the general carry pass).  Taken from the back, the carry into a
// pair's second word is the one just found; a carry that leaves the word it
// joins out of range passes on (rare), from the back.
void settle_quotient(double* w, int lo, int hi) {
    static double kept[LMWA + 2];  // the words as they came, for the general pass
    const double base = FM.MBASE, inv = 1.0 / base;
    constexpr double magic = 6755399441055744.0;  // as in nearest_whole
    const DoublePair half{0.5, 0.5}, vinv{inv, inv}, vbase{base, base}, vmagic{magic, magic};
    const DoublePair limit{1.0e12, 1.0e12}, vmid{(base - 1) / 2, (base - 1) / 2};
    const MaskPair magnitude{0x7fffffffffffffffLL, 0x7fffffffffffffffLL}, swap{1, 2};
    MaskPair tame{-1, -1}, out{0, 0};
    DoublePair next{0, 0};  // next[0]: the carry out of the word after the pair
    int i = hi - 1;
    if ((hi - lo) % 2 == 0) {
        // An odd count: the last word alone.
        const double x = w[hi];
        kept[hi] = x;
        if (!(std::fabs(x) < 1.0e12)) tame[0] = 0;
        const double c = nearest_whole((x + 0.5) * inv - 0.5);
        w[hi] = x - c * base;
        next[0] = c;
        i = hi - 2;
    }
    for (; i >= lo; i -= 2) {
        const DoublePair x = load_pair(w + i);
        store_pair(kept + i, x);
        tame &= reinterpret_cast<DoublePair>(reinterpret_cast<MaskPair>(x) & magnitude) < limit;
        const DoublePair c = (((x + half) * vinv - half) + vmagic) - vmagic;
        const DoublePair t = (x - c * vbase) + __builtin_shuffle(c, next, swap);
        // Out of [0, MBASE - 1]: farther than (MBASE - 1) / 2 from its middle.
        const DoublePair d = t - vmid;
        out |= reinterpret_cast<DoublePair>(reinterpret_cast<MaskPair>(d) & magnitude) > vmid;
        store_pair(w + i, t);
        next = c;
    }
    if ((tame[0] & tame[1]) == 0) {
        for (int j = lo; j <= hi; ++j) w[j] = kept[j];
        carry_down(w, lo, hi);
        return;
    }
    w[lo - 1] += next[0];
    if ((out[0] | out[1]) != 0) {
        double c = 0;
        for (int j = hi; j >= lo; --j) {
            double r;
            c = floor_divide(w[j] + c, base, inv, r);
            w[j] = r;
        }
        w[lo - 1] += c;
    }
}

// r[j] -= q x bd[j] for j = 5..jmax; the words are independent, so two at a
// time.
inline void subtract_multiple(double* r, const double* bd, double q, int jmax) {
    const DoublePair vq{q, q};
    int j = 5;
    for (; j + 2 < jmax; j += 4) {
        store_pair(r + j, load_pair(r + j) - vq * load_pair(bd + j));
        store_pair(r + j + 2, load_pair(r + j + 2) - vq * load_pair(bd + j + 2));
    }
    for (; j < jmax; j += 2) store_pair(r + j, load_pair(r + j) - vq * load_pair(bd + j));
    if (j == jmax) r[j] -= q * bd[j];
}

// Normalizes the remainder behind the four leading words l, which then take
// what is left in word p and the carries; due when the quotient digits summed
// since the last normalization would pass LDIV.
void normalize_behind_lead(double* w, double* l, int p, int top) {
    w[p + 1] = l[1] + l[0] * FM.MBASE;
    w[p + 2] = l[2];
    w[p + 3] = l[3];
    carry_down(w, p + 2, top);
    l[0] = 0;
    l[1] = w[p + 1];
    l[2] = w[p + 2];
    l[3] = w[p + 3];
}

// The loop of divide_rows for one row and four leading words.  Each trial
// digit is the same as one digit at a time would give; when the next one needs
// no normalization first, both are taken before the remainder words are
// touched, and each word then loses q x (its divisor digit) and q' x (the one
// before) in one pass, in the order one digit at a time would apply them.
void divide_lead4(QuotientRow& row, double* l, const double* bd, int nb, int last, int top, double reciprocal,
                  double ldiv) {
    const int n = FM.NDIG;
    const double base = FM.MBASE, base2 = base * base, base3 = base2 * base;
    const double b1 = std::fabs(bd[1]), b2 = bd[2], b3 = n >= 3 ? bd[3] : 0, b4 = n >= 4 ? bd[4] : 0;
    double* w = row.w;
    double sum = row.sum;
    int p = 2;
    while (p <= last) {
        const int jmax = std::min(nb, top - p);
        double x = (l[0] * base3 + l[1] * base2) + (l[2] * base + l[3]);
        const double q = nearest_whole(x * reciprocal);
        if (sum + std::fabs(q) > ldiv - 1) {
            normalize_behind_lead(w, l, p, top);
            sum = 0;
        }
        w[p] = q;
        // What is left in word p joins the next leading word.
        {
            const double n1 = (l[1] + l[0] * base) - q * b1;
            const double n2 = l[2] - q * b2;
            const double n3 = l[3] - q * b3;
            const double n4 = w[p + 4] - q * b4;
            l[0] = n1;
            l[1] = n2;
            l[2] = n3;
            l[3] = n4;
        }
        sum += std::fabs(q);
        double* r = w + p;  // r[j] is word p + j
        if (p < last) {
            x = (l[0] * base3 + l[1] * base2) + (l[2] * base + l[3]);
            const double q2 = nearest_whole(x * reciprocal);
            if (!(sum + std::fabs(q2) > ldiv - 1)) {
                const int jmax2 = std::min(nb, top - p - 1);  // q2's digits j on words p + 1 + j
                w[p + 1] = q2;
                const double w5 = jmax >= 5 ? r[5] - q * bd[5] : r[5];
                const double n1 = (l[1] + l[0] * base) - q2 * b1;
                const double n2 = l[2] - q2 * b2;
                const double n3 = l[3] - q2 * b3;
                l[0] = n1;
                l[1] = n2;
                l[2] = n3;
                l[3] = w5 - q2 * b4;
                sum += std::fabs(q2);
                // Words p + 6 on: q with digit j, q2 with digit j - 1.
                const int both = std::min(jmax, jmax2 + 1);
                const DoublePair v1{q, q}, v2{q2, q2};
                int j = 6;
                for (; j + 2 < both; j += 4) {
                    store_pair(r + j, (load_pair(r + j) - v1 * load_pair(bd + j)) - v2 * load_pair(bd + j - 1));
                    store_pair(r + j + 2,
                               (load_pair(r + j + 2) - v1 * load_pair(bd + j + 2)) - v2 * load_pair(bd + j + 1));
                }
                for (; j < both; j += 2)
                    store_pair(r + j, (load_pair(r + j) - v1 * load_pair(bd + j)) - v2 * load_pair(bd + j - 1));
                if (j == both) r[j] = (r[j] - q * bd[j]) - q2 * bd[j - 1];
                for (j = std::max(6, both + 1); j <= jmax; ++j) r[j] -= q * bd[j];
                for (j = std::max(6, both + 1); j <= jmax2 + 1; ++j) r[j] -= q2 * bd[j - 1];
                p += 2;
                continue;
            }
        }
        subtract_multiple(r, bd, q, jmax);
        ++p;
    }
    row.sum = sum;
}

template <int count>
void divide_rows(const FMNumber& B, QuotientRow* t, int NGUARD) {
    const int n = FM.NDIG;
    const double base = FM.MBASE;
    const double ldiv = delay_bounds().LDIV;
    const int lead = base < 100 ? 7 : 4;
    int nb = n;
    while (nb > 1 && B[nb] == 0) --nb;
    const int last = n + NGUARD + 2;
    const int top = std::min(last + lead + 1, LMWA);

    double divisor = std::fabs(B[1]);
    for (int j = 2; j <= lead - 1; ++j) divisor = divisor * base + (j <= n ? B[j] : 0);
    if (lead <= n) divisor += B[lead] / base;
    const double reciprocal = 1.0 / divisor;
    const double base2 = base * base, base3 = base2 * base;
    const double b1 = std::fabs(B[1]);
    const double* bd = B.w + 1;

    for (int c = 0; c < count; ++c) {
        double* w = t[c].w;
        const FMNumber& a = *t[c].a;
        w[2] = 0;
        w[3] = std::fabs(a[1]);
        for (int j = 2; j <= n; ++j) w[2 + j] = a[j];
        clear_words(w, n + 3, top);
        t[c].sum = 0;
    }
    if (lead == 4) {
        // The four leading words of each remainder stay in registers from one
        // trial digit to the next, so the chain from a trial digit to the next
        // does not go through memory; MB's digits from the fifth on are
        // subtracted in the array.
        const double b2 = bd[2], b3 = n >= 3 ? bd[3] : 0, b4 = n >= 4 ? bd[4] : 0;
        double L[count][4];
        for (int c = 0; c < count; ++c)
            for (int j = 0; j < 4; ++j) L[c][j] = t[c].w[2 + j];
        if constexpr (count == 1) {
            divide_lead4(t[0], L[0], bd, nb, last, top, reciprocal, ldiv);
        } else {
        for (int p = 2; p <= last; ++p) {
            const int jmax = std::min(nb, top - p);
            for (int c = 0; c < count; ++c) {
                double* w = t[c].w;
                double* l = L[c];
                const double x = (l[0] * base3 + l[1] * base2) + (l[2] * base + l[3]);
                const double q = nearest_whole(x * reciprocal);
                if (t[c].sum + std::fabs(q) > ldiv - 1) {
                    normalize_behind_lead(w, l, p, top);
                    t[c].sum = 0;
                }
                w[p] = q;
                // What is left in word p joins the next leading word.
                const double n1 = (l[1] + l[0] * base) - q * b1;
                const double n2 = l[2] - q * b2;
                const double n3 = l[3] - q * b3;
                const double n4 = w[p + 4] - q * b4;
                if constexpr (count == 1) {
                    // The words are independent: two at a time (FMDIVD's
                    // paired rows gain nothing from it).
                    subtract_multiple(w + p, bd, q, jmax);
                } else {
                    for (int j = 5; j <= jmax; ++j) w[p + j] -= q * bd[j];
                }
                l[0] = n1;
                l[1] = n2;
                l[2] = n3;
                l[3] = n4;
                t[c].sum += std::fabs(q);
            }
        }
        }
    } else {
        for (int p = 2; p <= last; ++p) {
            const int jmax = std::min(nb, top - p);
            for (int c = 0; c < count; ++c) {
                double* w = t[c].w;
                double x = w[p];
                for (int j = 1; j < lead; ++j) x = x * base + w[p + j];
                const double q = nearest_whole(x * reciprocal);
                // What is left in word p joins the next leading word.
                w[p + 1] += w[p] * base;
                if (t[c].sum + std::fabs(q) > ldiv - 1) {
                    carry_down(w, p + 2, top);
                    t[c].sum = 0;
                }
                w[p] = q;
                double* dst = w + p;  // dst[j] is word p + j
                dst[1] -= q * b1;
                for (int j = 2; j <= jmax; ++j) dst[j] -= q * bd[j];
                t[c].sum += std::fabs(q);
            }
        }
    }
    for (int c = 0; c < count; ++c) settle_quotient(t[c].w, 3, last);
}

// MC = MA / MB with the guard digits of the current call level; quiet as for
// the products (FMCHKA one level deeper, no report, returns whether due).
bool divide(FMNumber& MA, FMNumber& MB, FMNumber& MC, const char* name, bool quiet) {
    follow_base();
    const double accA = MA[-1], accB = MB[-1];
    bool due = false;
    if (!binary_fast(MA, MB) && binary_careful("FMDIV", name, MA, MB, MC, quiet, due)) return due;
    if (MB[1] == 0) {
        store_unknown(MC, std::min(accA, accB));
        FM.KFLAG = -4;
        if (!quiet) report(name);
        return true;
    }
    if (MA[1] == 0) {
        MC[-1] = std::min(accA, accB);
        for (int k = 0; k <= FM.NDIG; ++k) MC[k] = 0;
        FM.KFLAG = 0;
        return false;
    }
    FM.KFLAG = 0;
    const bool negative = (MA[1] < 0) != (MB[1] < 0);
    const int g = guard_div(FM.KLEVEL);
    MWRK[1] = MA[0] - MB[0] + 1;
    QuotientRow row{&MA, MWRK.w, 0};
    divide_rows<1>(MB, &row, g);
    round_accumulator(MWRK, g);
    move_accumulator(MWRK, MC);
    if (negative) MC[1] = -MC[1];
    MC[-1] = accuracy_product(accA, accB, MC);
    if (FM.KFLAG < 0) {
        if (!quiet) report(name);
        return true;
    }
    return false;
}

// The digits of |MA| / IVAL into w[3..last] (the first nonzero one on word 3),
// for a divisor and radix whose remainder products fit the type U; returns the
// exponent lowered by the skipped leading zeros.  Domain: digits of MA whole
// numbers in [0, MBASE).  With PAIRS (radix 10**7, |IVAL| x MBASE**2 within 64
// bits) two digits are divided at once: the chain from one remainder to the
// next is what bounds the speed, and this halves it.
template <typename U, bool PAIRS>
double short_division(const FMNumber& MA, U div, U base, double e, int last, double* w) {
    const int n = FM.NDIG;
    U rem = 0;
    const auto next_digit = [&](double d) {
        const U v = rem * base + static_cast<U>(static_cast<std::int64_t>(d));
        const U q = v / div;
        rem = v - q * div;
        return static_cast<double>(static_cast<std::int64_t>(q));
    };
    int j = 0;
    for (;;) {
        ++j;
        const double q = next_digit(j == 1 ? std::fabs(MA[1]) : (j <= n ? MA[j] : 0));
        if (q == 0 && j < n + 40) {
            e -= 1;
            continue;
        }
        w[3] = q;
        break;
    }
    int k = 4;
    const int jstop = std::min(n, j + last - 3);
    if constexpr (PAIRS) {
        constexpr U radix = 10000000;
        const auto pair = [&](U d1, U d2) {
            const U v = rem * (radix * radix) + (d1 * radix + d2);
            const U q = v / div;
            rem = v - q * div;
            const U high = q / radix;
            // (Conversions through the signed type: one instruction each.)
            w[k] = static_cast<double>(static_cast<std::int64_t>(high));
            w[k + 1] = static_cast<double>(static_cast<std::int64_t>(q - high * radix));
            k += 2;
        };
        const auto digit = [&](int i) { return static_cast<U>(static_cast<std::int64_t>(MA[i])); };
        while (k < last && j + 2 <= jstop) {
            pair(digit(j + 1), digit(j + 2));
            j += 2;
        }
        if (k < last && j < jstop) pair(digit(++j), 0);
        while (k < last) pair(0, 0);
    }
    while (j < jstop) w[k++] = next_digit(MA[++j]);
    while (k <= last) w[k++] = next_digit(0);
    return e;
}

}  // namespace

// FMDIV: MC = MA / MB.  Domain: any FMNumbers (special values by the division
// table; x / 0 is UNKNOWN with KFLAG = -4).  Method: long division with
// reciprocal trial digits and delayed normalization, NDIG + guard digits,
// rounded to nearest.  Error: within one unit in the last place, correctly
// rounded except near a half decided by the last, estimated, guard digit.
void FMDIV(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMENTER("FMDIV", MA, MB);
    divide(MA, MB, MC, "FMDIV", false);
    FMLEAVE(MC);
}

// FMDIVD: MD = MA / MC and ME = MB / MC, each as FMDIV gives it; one pass over
// the divisor's digits feeds both quotients.
void FMDIVD(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME) {
    static FMAccumulator second;
    static FMNumber work;
    FMNumber* const args[3] = {&MA, &MB, &MC};
    FMNumber* const out[2] = {&MD, &ME};
    trace_entry("FMDIVD", args, 3);
    follow_base();
    if (FM.KCHECK != 1 && settings_usable() && fast_exponent(MA) && fast_exponent(MB) && fast_exponent(MC) &&
        MA[1] != 0 && MB[1] != 0 && MC[1] != 0) {
        FM.KFLAG = 0;
        const int g = guard_div(FM.KLEVEL);
        const double accD = std::min(MA[-1], MC[-1]), accE = std::min(MB[-1], MC[-1]);
        const bool negD = (MA[1] < 0) != (MC[1] < 0), negE = (MB[1] < 0) != (MC[1] < 0);
        MWRK[1] = MA[0] - MC[0] + 1;
        second[1] = MB[0] - MC[0] + 1;
        QuotientRow rows[2] = {{&MA, MWRK.w, 0}, {&MB, second.w, 0}};
        divide_rows<2>(MC, rows, g);
        round_accumulator(MWRK, g);
        round_accumulator(second, g);
        move_accumulator(MWRK, MD);
        const int kflag = FM.KFLAG;
        if (negD) MD[1] = -MD[1];
        MD[-1] = accuracy_product(accD, accD, MD);
        move_accumulator(second, ME);
        if (negE) ME[1] = -ME[1];
        ME[-1] = accuracy_product(accE, accE, ME);
        if (kflag < 0) FM.KFLAG = kflag;
        report("FMDIVD");
        trace_exit("FMDIVD", out, 2);
        return;
    }
    bool reported = false;
    bool usable = validate("FMDIVD", MA, MA, 1, reported);
    if (usable) usable = validate("FMDIVD", MB, MB, 1, reported);
    if (usable) usable = validate("FMDIVD", MC, MC, 1, reported);
    if (!usable) {
        const int kflag = FM.KFLAG;
        store_unknown(MD, std::min(MA[-1], MC[-1]));
        store_unknown(ME, std::min(MB[-1], MC[-1]));
        FM.KFLAG = kflag;
        trace_exit("FMDIVD", out, 2);
        return;
    }
    const bool dueD = divide(MA, MC, work, "FMDIVD", true);
    const int kflagD = FM.KFLAG;
    const bool dueE = divide(MB, MC, ME, "FMDIVD", true);
    FMCOPY(work, MD);
    const bool first = kflagD < 0;
    FM.KFLAG = first ? kflagD : FM.KFLAG;
    if (FM.KFLAG < 0 && (first ? dueD : dueE) && !reported) report("FMDIVD");
    trace_exit("FMDIVD", out, 2);
}

// FMDIVI: MB = MA / IVAL.  Domain: any FMNumber and int; IVAL = 0 gives
// UNKNOWN.  Method: short division from the first digit, NDIG + guard digits,
// rounded to nearest; |IVAL| too large for exact short division (|IVAL| x
// (MBASE + 1) > DPIMAX) goes through FMDIV.  Error: within one unit in the
// last place, correctly rounded except near a half decided by the guard digit.
void FMDIVI(FMNumber& MA, int IVAL, FMNumber& MB) {
    FMENTER("FMDIVI", MA, IVAL);
    follow_base();
    const double accA = MA[-1];
    if (!integer_operand_usable("FMDIVI", MA, MB, accA)) {
        FMLEAVE(MB);
        return;
    }
    FM.KFLAG = 0;
    const double iv = std::fabs(static_cast<double>(IVAL));
    const bool negative = (MA[1] < 0) != (IVAL < 0);
    const bool overflow = MA[0] == FM.MEXOVF, underflow = MA[0] == FM.MEXUNF;
    if (IVAL == 0) {
        store_unknown(MB, accA);
        FM.KFLAG = -4;
        report("FMDIVI");
    } else if (MA[1] == 0) {
        MB[-1] = accA;
        for (int k = 0; k <= FM.NDIG; ++k) MB[k] = 0;
    } else if (iv == 1) {
        FMCOPY(MA, MB);
        if (IVAL < 0) MB[1] = -MB[1];
        if (overflow) FM.KFLAG = -5;
        if (underflow) FM.KFLAG = -6;
    } else if (underflow) {
        FMSETSPECIAL(MB, negative ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW, accA);
        FM.KFLAG = -6;
    } else if (overflow) {
        store_unknown(MB, accA);
        FM.KFLAG = -4;
        report("FMDIVI");
    } else if (iv * (FM.MBASE + 1) > FM.DPIMAX) {
        static FMNumber mivl;
        FMI2MC(IVAL, mivl);
        const bool due = divide(MA, mivl, MB, "FMDIVI", true);
        if (FM.KFLAG < 0 && due) report("FMDIVI");
    } else {
        const int n = FM.NDIG;
        const int g = guard_div(FM.KLEVEL);
        // Quotient digit j has weight MBASE**(e - j); leading zeros are skipped
        // so that the first nonzero digit lands on word 3.
        double e = MA[0];
        const int last = n + g + 2;
        const auto base = static_cast<std::uint64_t>(FM.MBASE);
        const auto div = static_cast<std::uint64_t>(iv);
        // The remainder times MBASE plus a digit stays below |IVAL| x MBASE,
        // which the test above keeps within DPIMAX: machine-integer division
        // gives each digit and remainder exactly, in one instruction (in 32
        // bits when they fit, which is faster still).
        if (base == 10000000 && div <= 184467)  // |IVAL| x MBASE**2 < 2**64
            e = short_division<std::uint64_t, true>(MA, div, base, e, last, MWRK.w);
        else if (div * base <= 0xFFFFFFFFu)
            e = short_division<std::uint32_t, false>(MA, static_cast<std::uint32_t>(div),
                                                      static_cast<std::uint32_t>(base), e, last, MWRK.w);
        else
            e = short_division<std::uint64_t, false>(MA, div, base, e, last, MWRK.w);
        double* w = MWRK.w;
        w[last + 1] = 0;
        w[1] = e + 1;
        w[2] = 0;
        round_accumulator(MWRK, g);
        move_accumulator(MWRK, MB);
        if (negative) MB[1] = -MB[1];
        MB[-1] = accuracy_product(accA, accA, MB);
        report("FMDIVI");
    }
    FMLEAVE(MB);
}
