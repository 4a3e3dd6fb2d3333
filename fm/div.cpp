// Division: FMDIV, the shared-divisor quotients FMDIVD, and FMDIVI.
#include <algorithm>
#include <cmath>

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
        for (int p = 2; p <= last; ++p) {
            const int jmax = std::min(nb, top - p);
            for (int c = 0; c < count; ++c) {
                double* w = t[c].w;
                double* l = L[c];
                const double x = (l[0] * base3 + l[1] * base2) + (l[2] * base + l[3]);
                const double q = nearest_whole(x * reciprocal);
                if (t[c].sum + std::fabs(q) > ldiv - 1) {
                    // Normalize the remainder behind the leading word (which
                    // takes what is left in word p and the carries).
                    w[p + 1] = l[1] + l[0] * base;
                    w[p + 2] = l[2];
                    w[p + 3] = l[3];
                    carry_down(w, p + 2, top);
                    l[0] = 0;
                    l[1] = w[p + 1];
                    l[2] = w[p + 2];
                    l[3] = w[p + 3];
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
                    const DoublePair vq{q, q};
                    int j = 5;
                    for (; j < jmax; j += 2)
                        store_pair(w + p + j, load_pair(w + p + j) - vq * load_pair(bd + j));
                    if (j == jmax) w[p + j] -= q * bd[j];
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
    for (int c = 0; c < count; ++c) carry_down(t[c].w, 3, last);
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
        const double base = FM.MBASE;
        const int g = guard_div(FM.KLEVEL);
        const double inv = 1.0 / iv;
        double* w = MWRK.w;
        // Quotient digit j has weight MBASE**(e - j); leading zeros are skipped
        // so that the first nonzero digit lands on word 3.  The rounded
        // estimate is at most one too large (|v / iv| < 2 MBASE, so the product
        // by the reciprocal is far inside half a unit): one branch-free fix-up.
        double rem = 0;
        int j = 0;
        double e = MA[0];
        const int last = n + g + 2;
        const auto next_digit = [&](double d) {
            const double v = rem * base + d;
            const double q = nearest_whole(v * inv);
            const double r = v - q * iv;
            const double low = r < 0 ? 1.0 : 0.0;
            rem = r + low * iv;
            return q - low;
        };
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
        while (j < jstop) w[k++] = next_digit(MA[++j]);
        while (k <= last) w[k++] = next_digit(0);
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
