// Multiplication: FMMPY over the product kernel FMMPYC, squaring FMSQR, the
// shared-multiplier products FMMPYD and FMMPYE, and FMMPYI.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fm/arith.h"
#include "fm/kernel_mpy.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/special.h"

using namespace fm_core;

namespace fm_core {

// LMULT, KROWS and LDIV for the current MBASE, remade when MBASE changes.
const DelayBounds& delay_bounds() {
    static DelayBounds b;
    if (b.base != FM.MBASE) {
        const double m1 = FM.MBASE - 1;
        b.base = FM.MBASE;
        b.LMULT = std::min(std::trunc(FM.DPIMAX / m1 - m1), FM.INTLIM - FM.MBASE);
        b.KROWS = std::trunc(FM.DPIMAX / (m1 * m1));
        b.LDIV = std::min(std::trunc(FM.DPIMAX / m1), FM.INTLIM - FM.MBASE);
    }
    return b;
}

// Whole numbers below 2**63 between doubles and 64-bit integers, through the
// signed conversions (x86 has single instructions only for those).
inline std::uint64_t to_unsigned(double x) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(x)); }
inline double to_double(std::uint64_t u) { return static_cast<double>(static_cast<std::int64_t>(u)); }

// Normalization from the back: each word floor-divided by MBASE, the quotient
// carried into the word in front.  A carry chain with a division in every
// link is the cost, so for the radix FMSET sets (10**7) the words go through
// 64-bit integers, where the division by the constant is a multiplication (a
// bias of 2**30 MBASE keeps the dividends positive), in two chains at once
// over the back and the front half; the carry out of the back half then runs
// into the front half, which takes a word or two.  Other radices, and words
// that are not whole numbers of the size the bounds allow, take the chain in
// doubles.
void carry_down(double* w, int lo, int hi) {
    const double base = FM.MBASE;
    bool integral = base == 1.0e7;
    for (int k = lo; k <= hi && integral; ++k) integral = std::fabs(w[k]) <= 9007199254740992.0;
    if (integral) {
        constexpr std::int64_t radix = 10000000;
        constexpr std::int64_t shift = std::int64_t{1} << 30;
        constexpr std::uint64_t bias = static_cast<std::uint64_t>(shift * radix);
        // q = floor(x / radix) and x - q radix for x + bias >= 0.
        auto split = [](std::int64_t x, double& digit) {
            const std::uint64_t u = static_cast<std::uint64_t>(x) + bias;
            const std::uint64_t q = u / static_cast<std::uint64_t>(radix);
            digit = static_cast<double>(static_cast<std::int64_t>(u - q * radix));
            return static_cast<std::int64_t>(q) - shift;
        };
        const int mid = lo + (hi - lo + 1) / 2;
        std::int64_t back = 0, front = 0;
        for (int k = hi, j = mid - 1; k >= mid; --k, --j) {
            back = split(static_cast<std::int64_t>(w[k]) + back, w[k]);
            if (j >= lo) front = split(static_cast<std::int64_t>(w[j]) + front, w[j]);
        }
        for (int j = mid - 1; j >= lo && back != 0; --j) back = split(static_cast<std::int64_t>(w[j]) + back, w[j]);
        w[lo - 1] += static_cast<double>(front + back);
        return;
    }
    const double inv = 1.0 / base;
    double c = 0;
    for (int k = hi; k >= lo; --k) c = floor_divide(w[k] + c, base, inv, w[k]);
    w[lo - 1] += c;
}

void trace_entry(const char* name, FMNumber* const* args, int count) {
    ++FM.KLEVEL;
    if (FM.KTRACE == 0) return;
    FMNAME(name);
    if (!FMTRACE_ON(2)) return;
    FMTRACE_HEAD(2);
    for (int k = 0; k < count; ++k) FMTRACE_NUMBER(*args[k]);
}

void trace_exit(const char* name, FMNumber* const* results, int count) {
    if (FM.KTRACE != 0) {
        FMNAME(name);
        if (FMTRACE_ON(1)) {
            FMTRACE_HEAD(1);
            for (int k = 0; k < count; ++k) FMTRACE_NUMBER(*results[k]);
        }
    }
    --FM.KLEVEL;
}

bool validate(const char* name, FMNumber& MA, FMNumber& MB, int nargs, bool& reported) {
    const bool had_unknown = MA[0] == FM.MEXUNK || (nargs > 1 && MB[0] == FM.MEXUNK);
    int kspcas = 0;
    FMCHKA(name, nargs, MA, MB, kspcas);
    if (kspcas != 0 && !had_unknown) reported = true;
    if (FM.KFLAG == -1 || FM.KFLAG == -2) return false;
    // Inside the package the check leaves NDIG and MBASE alone.
    if (!settings_usable()) {
        FM.KFLAG = FM.NDIG < 2 || FM.NDIG > NDG2MX ? -1 : -2;
        return false;
    }
    return true;
}

bool binary_careful(const char* table, const char* name, FMNumber& MA, FMNumber& MB, FMNumber& MC,
                    bool quiet, bool& due) {
    const double acc = std::min(MA[-1], MB[-1]);
    int kspcas = 0;
    if (quiet) ++FM.KLEVEL;
    FMCHKA(table, 2, MA, MB, kspcas);
    if (quiet) --FM.KLEVEL;
    if (kspcas != 0) {
        due = quiet && special_message_due(MA, MB, 2, kspcas);
        ++FM.KLEVEL;
        FMSPRS(MA, MB, MC, kspcas);
        --FM.KLEVEL;
        return true;
    }
    if (!settings_usable() || !exponent_sane(MA) || !exponent_sane(MB)) {
        FM.KFLAG = FM.NDIG < 2 || FM.NDIG > NDG2MX ? -1 : (settings_usable() ? -3 : -2);
        store_unknown(MC, acc);
        if (!quiet) report(name);
        due = quiet;
        return true;
    }
    return false;
}

bool integer_operand_careful(const char* name, FMNumber& MA, FMNumber& MB, double acc) {
    bool reported = false;
    if (validate(name, MA, MA, 1, reported) && MA[0] != FM.MEXUNK) return true;
    const int kflag = FM.KFLAG;
    store_unknown(MB, acc);
    FM.KFLAG = kflag;
    return false;
}

}  // namespace fm_core

namespace {

// One product being formed: the multiplicand's digits, its accumulator and
// the last accumulator word of the truncated product.
struct ProductRow {
    const FMNumber* x;
    double* w;
    int last;
};

int last_nonzero(const FMNumber& x) {
    int k = FM.NDIG;
    while (k > 1 && x[k] == 0) --k;
    return k;
}

// |x| digits 1..nx into a local row, zero-padded by two so that the row loops
// may run over whole pairs of columns (two products per step).
inline int load_magnitude(const FMNumber& x, double* row, double* shifted = nullptr) {
    const int nx = last_nonzero(x);
    row[0] = 0;
    row[1] = std::fabs(x[1]);
    row[nx + 1] = row[nx + 2] = 0;
    if (shifted == nullptr) {
        for (int j = 2; j <= nx; ++j) row[j] = x[j];
        return nx;
    }
    // One loop for both copies (two loops would become two library calls).
    shifted[0] = 0;
    shifted[1] = 0;
    shifted[2] = row[1];
    for (int j = 2; j <= nx; ++j) {
        row[j] = x[j];
        shifted[j + 1] = x[j];
    }
    shifted[nx + 2] = 0;
    return nx;
}

// dst[j] += w1 * x[j] + w2 * x[j - 1] for j = 1 .. 2 pairs: two rows at once,
// so that each step of two rows stores where the step before stored.
// (xp[j] = x[j - 1], a copy one place on, keeps both operands of a step in
// the same position.)
inline void add_two_rows(double* dst, const double* x, const double* xp, double w1, double w2, int pairs) {
    for (int p = 0; p < pairs; ++p) {
        dst[2 * p + 1] += w1 * x[2 * p + 1] + w2 * xp[2 * p + 1];
        dst[2 * p + 2] += w1 * x[2 * p + 2] + w2 * xp[2 * p + 2];
    }
}

// dst[j] += w * x[j] for j = first .. first + 2 pairs - 1.
inline void add_row(double* dst, const double* x, double w, int first, int pairs) {
    dst += first;
    x += first;
    for (int p = 0; p < pairs; ++p) {
        dst[2 * p] += w * x[2 * p];
        dst[2 * p + 1] += w * x[2 * p + 1];
    }
}

// Adds the rows |Y digit i| x |X| into every target's columns i + j + 1 up to
// its last word, delaying the normalization while LMULT allows.  A pair step
// may also touch word last + 1, which is cleared first and never read.
void multiply_rows(const FMNumber& Y, ProductRow* t, int count) {
    const DelayBounds& bounds = delay_bounds();
    const bool every_row = bounds.KROWS <= 1;
    double xs[3][NDG2MX + 4], xp[3][NDG2MX + 4];
    int nx[3];
    for (int c = 0; c < count; ++c) {
        for (int k = 2; k <= t[c].last + 1; ++k) t[c].w[k] = 0;
        nx[c] = load_magnitude(*t[c].x, xs[c], xp[c]);
    }
    const int ny = last_nonzero(Y);
    double sum = 0;
    int i = 1;
    while (i <= ny) {
        const double w1 = i == 1 ? std::fabs(Y[1]) : Y[i];
        // Two rows at a time while the bounds allow it.
        if (!every_row && i < ny) {
            const double w2 = Y[i + 1];
            if (sum + w1 + w2 > bounds.LMULT) {
                for (int c = 0; c < count; ++c) carry_down(t[c].w, 3, t[c].last);
                sum = 0;
            }
            for (int c = 0; c < count; ++c) {
                const int jmax = std::min(nx[c] + 1, t[c].last - 1 - i);
                if (jmax >= 1) add_two_rows(t[c].w + i + 1, xs[c], xp[c], w1, w2, (jmax + 1) / 2);
            }
            sum += w1 + w2;
            i += 2;
            continue;
        }
        if (w1 != 0) {
            if (!every_row && sum + w1 > bounds.LMULT) {
                for (int c = 0; c < count; ++c) carry_down(t[c].w, 3, t[c].last);
                sum = 0;
            }
            for (int c = 0; c < count; ++c) {
                const int jmax = std::min(nx[c], t[c].last - 1 - i);
                if (jmax < 1) continue;
                add_row(t[c].w + i + 1, xs[c], w1, 1, (jmax + 1) / 2);  // column word i + j + 1
                if (every_row) carry_down(t[c].w, 3, t[c].last);
            }
            sum += w1;
        }
        ++i;
    }
    for (int c = 0; c < count; ++c) carry_down(t[c].w, 3, t[c].last);
}

}  // namespace

namespace fm_core {

// |X| x |Y| into w[2..last], normalized, by columns; for products where no
// column can pass DPIMAX (at most KROWS digit products in any column), so no
// normalization is needed before the end.  Each column (word i + j + 1) is a
// dot product of the digits of X with those of Y reversed; four neighbouring
// columns are summed in one pass over X (zero padding on both sides of the
// digits covers each column's share of the longer range).  The columns go
// from the back and each is carried as soon as it is summed, so the carry
// chain overlaps the sums of the columns in front.  Exact: the digit products
// and their sums are whole numbers below DPIMAX.
// na and nb are the last nonzero digits of X and Y, which the caller has found.
void product_columns_generic(const FMNumber& X, const FMNumber& Y, int na, int nb, int last, double* w) {
    double xb[NDG2MX + 8], yb[NDG2MX + 24];
    xb[0] = 0;
    xb[1] = std::fabs(X[1]);
    std::memcpy(xb + 2, &X[2], sizeof(double) * (na - 1));
    xb[na + 1] = xb[na + 2] = xb[na + 3] = xb[na + 4] = 0;
    double* yr = yb + 8;  // yr[m] = |Y digit nb + 1 - m|, zero outside 1..nb
    yr[-7] = yr[-6] = yr[-5] = yr[-4] = yr[-3] = yr[-2] = yr[-1] = yr[0] = 0;
    {
        int m = 1;
        for (; m < nb; m += 2) {  // words nb - m and nb + 1 - m, swapped
            const DoublePair v = load_pair(&Y[nb - m]);
            store_pair(yr + m, DoublePair{v[1], v[0]});
        }
        if (m == nb) yr[m] = Y[1];
    }
    yr[nb] = std::fabs(Y[1]);
    yr[nb + 1] = yr[nb + 2] = yr[nb + 3] = yr[nb + 4] = yr[nb + 5] = yr[nb + 6] = 0;
    const bool radix7 = FM.MBASE == 1.0e7;
    const double base = FM.MBASE, inv = 1.0 / base;
    std::uint64_t carry = 0;
    double fcarry = 0;
    // Takes the sum of column c (word c + 1) into the carry chain; for the
    // radix 10**7 in 64-bit integers, where the division is a multiplication.
    auto settle = [&](int c, double sum) {
        if (radix7) {
            const std::uint64_t u = to_unsigned(sum) + carry;
            carry = u / 10000000;
            w[c + 1] = to_double(u - carry * 10000000);
        } else {
            fcarry = floor_divide(sum + fcarry, base, inv, w[c + 1]);
        }
    };
    int c = last - 1;
    for (; c >= 5; c -= 4) {
        const int ilo = std::max(1, c - 3 - nb), ihi = std::min(na, c - 1);
        const double* yd = yr + (nb + 1 - c);
        // The column sums are exact, so summing them in pairs of words
        // changes nothing but the instruction count.
        DoublePair s{0, 0}, t{0, 0}, u{0, 0}, v{0, 0};
        for (int i = ilo; i <= ihi; i += 2) {
            const DoublePair a = load_pair(xb + i);
            s += a * load_pair(yd + i);
            t += a * load_pair(yd + i + 1);
            u += a * load_pair(yd + i + 2);
            v += a * load_pair(yd + i + 3);
        }
        settle(c, s[0] + s[1]);
        settle(c - 1, t[0] + t[1]);
        settle(c - 2, u[0] + u[1]);
        settle(c - 3, v[0] + v[1]);
    }
    for (; c >= 2; --c) {
        const int ilo = std::max(1, c - nb), ihi = std::min(na, c - 1);
        const double* yd = yr + (nb + 1 - c);
        DoublePair s{0, 0};
        for (int i = ilo; i <= ihi; i += 2) s += load_pair(xb + i) * load_pair(yd + i);
        settle(c, s[0] + s[1]);
    }
    w[2] = radix7 ? to_double(carry) : fcarry;
}

// |MA| x iv digit for digit from the back.  The rounded quotient by MBASE is
// exact or one too large (v / MBASE is far below 2**52 / MBASE): one
// branch-free fix-up.
void integer_product_generic(const FMNumber& MA, double iv, int n, int front, double* w) {
    const double base = FM.MBASE, inv = 1.0 / base;
    auto split = [&](double v, double& digit) {
        const double q = nearest_whole(v * inv);
        const double r = v - q * base;
        const double low = r < 0 ? 1.0 : 0.0;
        digit = r + low * base;
        return q - low;
    };
    double carry = 0;
    for (int j = n; j >= 2; --j) carry = split(iv * MA[j] + carry, w[2 + front + j]);
    carry = split(iv * std::fabs(MA[1]) + carry, w[3 + front]);
    for (int j = front; j >= 1; --j) carry = floor_divide(carry, base, inv, w[2 + j]);
}

}  // namespace fm_core

namespace {

// The product-column kernel for this processor.
inline ProductColumns product_columns() {
    static const ProductColumns kernel = product_columns_kernel();
    return kernel;
}

// The same for squares.
inline SquareColumns square_columns() {
    static const SquareColumns kernel = square_columns_kernel();
    return kernel;
}

// The same for the products by a machine integer.
inline IntegerProduct integer_product() {
    static const IntegerProduct kernel = integer_product_kernel();
    return kernel;
}

// The square of |MA| into MW by rows, for more than KROWS digits: each cross
// product once, doubled, the normalization delayed while LMULT allows.  Gives
// the same truncated columns as FMMPYC(MA, MA).
void square_by_rows(const FMNumber& MA, int last, FMAccumulator& MW) {
    const DelayBounds& bounds = delay_bounds();
    double* w = MW.w;
    for (int k = 2; k <= last + 1; ++k) w[k] = 0;
    double x[NDG2MX + 4];
    const int nx = load_magnitude(MA, x);
    double sum = 0;
    for (int i = 1; i <= nx && 2 * i + 1 <= last; ++i) {
        const double xi = x[i];
        if (xi == 0) continue;
        const double twice = 2 * xi;
        if (sum + twice > bounds.LMULT) {
            carry_down(w, 3, last);
            sum = 0;
        }
        w[2 * i + 1] += xi * xi;
        const int jmax = std::min(nx, last - 1 - i);
        if (jmax > i) add_row(w + i + 1, x, twice, i + 1, (jmax - i + 1) / 2);
        sum += twice;
    }
    carry_down(w, 3, last);
}

// move_accumulator with the digits copied one word at a time.  The kernels
// have just written the accumulator in vectors, and a wider read that needs
// two of those stores waits until both have reached the cache; a word
// always comes from one store.  (The empty asm keeps the loop from becoming a
// library copy.)
inline void move_product(const FMAccumulator& MW, FMNumber& MB) {
    const int n = FM.NDIG;
    const int off = MW[2] == 0 ? 2 : 1;
    double e = MW[1] - (off - 1);
    const double* from = &MW[1 + off];
    double* to = &MB[1];
    for (int k = 0; k < n; ++k) {
        double v = from[k];
#if defined(__x86_64__)
        asm("" : "+x"(v));
#endif
        to[k] = v;
    }
    if (MB[1] == 0) e = 0;
    MB[0] = e;
    if (std::fabs(e) > FM.MEXPMX && FM.KLEVEL >= 1) FMLIMT(MB);
}

void store_zero(FMNumber& MC, double acc) {
    const int n = FM.NDIG;
    MC[-1] = acc;
    for (int k = 0; k <= n; ++k) MC[k] = 0;
}

// MC = MA x MB.  The guard digits follow the current call level.  When quiet,
// FMCHKA runs one level deeper (writing nothing) and a negative KFLAG is not
// reported; the result tells whether a warning would have been due.
bool multiply(FMNumber& MA, FMNumber& MB, FMNumber& MC, const char* name, bool quiet) {
    follow_base();
    const double accA = MA[-1], accB = MB[-1];
    bool due = false;
    if (!binary_fast(MA, MB) && binary_careful("FMMPY", name, MA, MB, MC, quiet, due)) return due;
    if (MA[1] == 0 || MB[1] == 0) {
        store_zero(MC, std::min(accA, accB));
        FM.KFLAG = 0;
        return false;
    }
    FM.KFLAG = 0;
    const bool negative = (MA[1] < 0) != (MB[1] < 0);
    const int g = guard_mpy(FM.KLEVEL, MA[1], MB[1]);
    FMMPYC(MA, MB, g, MWRK);
    round_accumulator(MWRK, g);
    move_product(MWRK, MC);
    if (negative) MC[1] = -MC[1];
    MC[-1] = accuracy_product(accA, accB, MC);
    if (FM.KFLAG < 0) {
        if (!quiet) report(name);
        return true;
    }
    return false;
}

// Reports after a product made quietly: once, under the caller's name, unless
// the argument check already wrote a warning.
void finish_quiet(const char* name, int kflag, bool due, bool reported) {
    FM.KFLAG = kflag;
    if (kflag < 0 && due && !reported) report(name);
}

}  // namespace

// FMMPYC: |MA| x |MB| into MW with NDIG + NGUARD + 1 columns after the spare
// word.  Domain: nonzero finite digits.  Method: schoolbook rows of multiplier
// digits, normalized only when the running sum of multiplier digits would pass
// LMULT (every row when KROWS <= 1); the columns past the last are never
// formed, so the result is short by less than NDIG units of the last column.
void FMMPYC(FMNumber& MA, FMNumber& MB, int NGUARD, FMAccumulator& MW) {
    const int last = std::min(FM.NDIG + NGUARD + 3, LMWA);
    MW[1] = MA[0] + MB[0];
    const FMNumber* multiplier = &MB;
    const FMNumber* multiplicand = &MA;
    if (FM.NDIG >= 6 * FM.MBASE) {
        // Small radix: the operand with more zero digits makes fewer rows.
        int za = 0, zb = 0;
        for (int k = 2; k <= FM.NDIG; ++k) {
            za += MA[k] == 0;
            zb += MB[k] == 0;
        }
        if (za > zb) std::swap(multiplier, multiplicand);
    }
    const int na = last_nonzero(*multiplicand), nb = last_nonzero(*multiplier);
    if (std::min(na, nb) <= delay_bounds().KROWS) {
        product_columns()(*multiplicand, *multiplier, na, nb, last, MW.w);
        return;
    }
    ProductRow row{multiplicand, MW.w, last};
    multiply_rows(*multiplier, &row, 1);
}

// FMMPY: MC = MA x MB.  Domain: any FMNumbers (special values by the
// multiplication table).  Method: truncated schoolbook product (FMMPYC) with
// guard digits, rounded to nearest.  Error: within one unit in the last place,
// correctly rounded except near a half decided by the unformed columns.
void FMMPY(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMENTER("FMMPY", MA, MB);
    multiply(MA, MB, MC, "FMMPY", false);
    FMLEAVE(MC);
}

// FMSQR: MB = MA x MA.  Domain: any FMNumber.  Method: on the fast path the
// symmetric square (cross products once, doubled), bit for bit the result of
// FMMPY; otherwise FMMPY one level deeper.  Error as FMMPY.
void FMSQR(FMNumber& MA, FMNumber& MB) {
    FMENTER("FMSQR", MA);
    follow_base();
    if (FM.KCHECK == 1 || !fast_exponent(MA) || !settings_usable()) {
        bool reported = false;
        if (!validate("FMSQR", MA, MA, 1, reported)) {
            store_unknown(MB, MA[-1]);
            FMLEAVE(MB);
            return;
        }
        const bool unknown = MA[0] == FM.MEXUNK;
        const bool ordinary = std::fabs(MA[0]) < FM.MEXOVF;
        FMMPY(MA, MA, MB);
        if (FM.KFLAG < 0 && !unknown && !reported && (ordinary || FM.KFLAG == -4)) report("FMSQR");
        FMNAME("FMSQR");
        FMLEAVE(MB);
        return;
    }
    const double acc = MA[-1];
    if (MA[1] == 0) {
        store_zero(MB, acc);
        FM.KFLAG = 0;
        FMLEAVE(MB);
        return;
    }
    FM.KFLAG = 0;
    const int g = guard_mpy(FM.KLEVEL, MA[1], MA[1]);
    const int last = std::min(FM.NDIG + g + 3, LMWA);
    MWRK[1] = 2 * MA[0];
    if (const int na = last_nonzero(MA); na <= delay_bounds().KROWS) {
        square_columns()(MA, na, last, MWRK.w);
    } else if (delay_bounds().KROWS >= 2) {
        square_by_rows(MA, last, MWRK);
    } else {
        ProductRow row{&MA, MWRK.w, last};
        multiply_rows(MA, &row, 1);
    }
    round_accumulator(MWRK, g);
    move_product(MWRK, MB);
    MB[-1] = accuracy_product(acc, acc, MB);
    if (FM.KFLAG < 0) report("FMSQR");
    FMLEAVE(MB);
}

namespace {

// Products of MA with two or three others, sharing the rows of MA.
// Results go to out[]; multiplicands x[].  Falls back to separate products.
void multiply_shared(const char* name, FMNumber& MA, FMNumber* const* x, FMNumber* const* out, int count) {
    static FMAccumulator extra[2];
    static FMNumber work[2];
    follow_base();
    bool fast = FM.KCHECK != 1 && settings_usable() && fast_exponent(MA) && MA[1] != 0;
    for (int c = 0; c < count && fast; ++c) fast = fast_exponent(*x[c]) && (*x[c])[1] != 0;
    if (fast) {
        FM.KFLAG = 0;
        FMAccumulator* acc_words[3] = {&MWRK, &extra[0], &extra[1]};
        ProductRow rows[3];
        int guard[3];
        double acc[3];
        bool negative[3];
        for (int c = 0; c < count; ++c) {
            guard[c] = guard_mpy(FM.KLEVEL, MA[1], (*x[c])[1]);
            acc[c] = std::min(MA[-1], (*x[c])[-1]);
            negative[c] = (MA[1] < 0) != ((*x[c])[1] < 0);
            (*acc_words[c])[1] = MA[0] + (*x[c])[0];
            rows[c] = ProductRow{x[c], acc_words[c]->w, std::min(FM.NDIG + guard[c] + 3, LMWA)};
        }
        // Within KROWS digits of the shared operand each product goes by
        // columns (the columns of one product are the rows' sums).
        if (const int na = last_nonzero(MA); na <= delay_bounds().KROWS) {
            for (int c = 0; c < count; ++c) product_columns()(*x[c], MA, last_nonzero(*x[c]), na, rows[c].last, rows[c].w);
        } else {
            multiply_rows(MA, rows, count);
        }
        int kflag = 0;
        for (int c = 0; c < count; ++c) {
            round_accumulator(*acc_words[c], guard[c]);
            FM.KFLAG = 0;
            move_product(*acc_words[c], *out[c]);
            if (negative[c]) (*out[c])[1] = -(*out[c])[1];
            (*out[c])[-1] = FM.KACCTR == 1 ? accuracy_product(acc[c], acc[c], *out[c]) : acc[c];
            if (kflag == 0) kflag = FM.KFLAG;
        }
        FM.KFLAG = kflag;
        report(name);
        return;
    }
    // Careful path: check every argument under our own name, then separate
    // products, all but the last through work numbers so results may alias.
    bool reported = false;
    bool usable = validate(name, MA, MA, 1, reported);
    for (int c = 0; c < count && usable; ++c) usable = validate(name, *x[c], *x[c], 1, reported);
    if (!usable) {
        const int kflag = FM.KFLAG;
        for (int c = 0; c < count; ++c) store_unknown(*out[c], std::min(MA[-1], (*x[c])[-1]));
        FM.KFLAG = kflag;
        return;
    }
    int kflag = 0;
    bool due = false;
    for (int c = 0; c < count; ++c) {
        FMNumber& target = c + 1 < count ? work[c] : *out[c];
        const bool d = multiply(MA, *x[c], target, name, true);
        if (kflag >= 0 && FM.KFLAG < 0) {
            kflag = FM.KFLAG;
            due = d;
        }
    }
    for (int c = 0; c + 1 < count; ++c) FMCOPY(work[c], *out[c]);
    finish_quiet(name, kflag, due, reported);
}

}  // namespace

// FMMPYD: MD = MA x MB and ME = MA x MC, each as FMMPY gives it.
void FMMPYD(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME) {
    FMNumber* const args[3] = {&MA, &MB, &MC};
    trace_entry("FMMPYD", args, 3);
    FMNumber* const x[2] = {&MB, &MC};
    FMNumber* const out[2] = {&MD, &ME};
    multiply_shared("FMMPYD", MA, x, out, 2);
    trace_exit("FMMPYD", out, 2);
}

// FMMPYE: ME = MA x MB, MF = MA x MC and MG = MA x MD, each as FMMPY gives it.
void FMMPYE(FMNumber& MA, FMNumber& MB, FMNumber& MC, FMNumber& MD, FMNumber& ME,
            FMNumber& MF, FMNumber& MG) {
    FMNumber* const args[4] = {&MA, &MB, &MC, &MD};
    trace_entry("FMMPYE", args, 4);
    FMNumber* const x[3] = {&MB, &MC, &MD};
    FMNumber* const out[3] = {&ME, &MF, &MG};
    multiply_shared("FMMPYE", MA, x, out, 3);
    trace_exit("FMMPYE", out, 3);
}

// FMMPYI: MB = MA x IVAL.  Domain: any FMNumber and int.  Method: the exact
// product digit by digit from the back (|IVAL| x (MBASE - 1) stays exact for
// |IVAL| <= DPIMAX / MBASE; larger IVAL goes through FMMPY), then rounded to
// nearest.  Error: correctly rounded, except the package's tie heuristic.
void FMMPYI(FMNumber& MA, int IVAL, FMNumber& MB) {
    FMENTER("FMMPYI", MA, IVAL);
    follow_base();
    const double accA = MA[-1];
    if (!integer_operand_usable("FMMPYI", MA, MB, accA)) {
        FMLEAVE(MB);
        return;
    }
    FM.KFLAG = 0;
    const double iv = std::fabs(static_cast<double>(IVAL));
    const bool negative = (MA[1] < 0) != (IVAL < 0);
    if (MA[1] == 0 || IVAL == 0) {
        store_zero(MB, accA);
    } else if (iv == 1) {
        FMCOPY(MA, MB);
        if (IVAL < 0) MB[1] = -MB[1];
        if (std::fabs(MA[0]) == FM.MEXOVF) FM.KFLAG = MA[0] > 0 ? -5 : -6;
    } else if (MA[0] == FM.MEXOVF) {
        FMSETSPECIAL(MB, negative ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW, accA);
        FM.KFLAG = -5;
    } else if (MA[0] == FM.MEXUNF) {
        store_unknown(MB, accA);
        FM.KFLAG = -4;
        report("FMMPYI");
    } else if (iv > FM.DPIMAX / FM.MBASE) {
        static FMNumber mivl;
        FMI2MC(IVAL, mivl);
        const bool due = multiply(MA, mivl, MB, "FMMPYI", true);
        finish_quiet("FMMPYI", FM.KFLAG, due, false);
    } else {
        const int n = FM.NDIG;
        const double base = FM.MBASE;
        // Words the carry can add in front: trunc(ln|IVAL| / ln MBASE) + 1.
        // Any count that holds the carry (iv < MBASE**front) gives the same
        // result, as leading zero words shift out again: for the radix 10**7,
        // where iv <= DPIMAX / MBASE < MBASE**2, without the logarithm.
        const int front = base == 1.0e7 ? (iv < base ? 1 : 2) : static_cast<int>(std::log(iv) / FM.DLNMB) + 1;
        const int g = guard_mpy(FM.KLEVEL, MA[1], base);
        double* w = MWRK.w;
        // Product digit j of |MA| lands on word 2 + front + j.
        integer_product()(MA, iv, n, front, w);
        // Leading zero words move out; the first nonzero one goes to word 3.
        int first = 3;
        while (first < 3 + front && w[first] == 0) ++first;
        const int shift = first - 3;
        const int used = 2 + front + n - shift;
        if (shift > 0)
            for (int k = 3; k <= used; ++k) w[k] = w[k + shift];
        const int last = n + g + 3;
        for (int k = used + 1; k <= last + 1; ++k) w[k] = 0;
        w[1] = MA[0] + front - shift + 1;
        w[2] = 0;
        round_accumulator(MWRK, g);
        move_product(MWRK, MB);
        if (negative) MB[1] = -MB[1];
        MB[-1] = accuracy_product(accA, accA, MB);
        report("FMMPYI");
    }
    FMLEAVE(MB);
}
