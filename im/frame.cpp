// Reading and writing IMNumbers, the frame of the public routines, warnings
// and the trace of IM arguments.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fm/arith.h"
#include "fm/messages.h"
#include "im/detail.h"

namespace im_detail {

// Word -1 of each stored result is rounded from NDIG times ALG2MB, with NDIG converted to float
// first.
double fresh_accuracy() { return std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB); }

namespace {

// The digit must be whole and lie in [0, base); a NaN fails every comparison and is rejected.
bool whole_digit(double d, double base) { return d >= 0 && d < base && d == std::trunc(d); }

}  // namespace

// Every word that load() reads is checked, so no malformed array can drive
// an index or a conversion out of range.
Kind classify(const IMNumber& MA) {
    const double e = MA[0];
    if (e == FM.MEXUNK) return Kind::unknown;
    if (e == FM.MEXOVF && std::fabs(MA[1]) == 1) return Kind::overflow;
    if (e == FM.MEXUNF && std::fabs(MA[1]) == 1) return Kind::underflow;
    // Written as a negated test so that a NaN exponent also counts as invalid.
    if (!(e >= 0 && e <= IMDMAX && e == std::trunc(e))) return Kind::invalid;
    const double base = FM.MBASE;
    const int n = static_cast<int>(e);
    // Zero must have N = 0 and a zero word 1, so [0, 5] is invalid.
    if (n == 0) return MA[1] == 0 ? Kind::finite : Kind::invalid;
    if (!whole_digit(std::fabs(MA[1]), base)) return Kind::invalid;
    for (int k = 2; k <= n; ++k)
        if (!whole_digit(MA[k], base)) return Kind::invalid;
    return Kind::finite;
}

void load(const IMNumber& MA, int& sign, Magnitude& m) {
    const int n = static_cast<int>(MA[0]);
    m.n = n;
    // Word 1 holds the most significant digit, so it goes to d[n-1]: N = 3 with words 7, 0, 2
    // gives d = {2, 0, 7}. The call needs an array that classify() accepts as finite.
    for (int k = 1; k <= n; ++k) m.d[n - k] = static_cast<u64>(std::fabs(MA[k]));
    trim(m);
    // The sign is taken after trim, so a magnitude that trims to nothing gets sign 0 whatever the
    // sign of word 1.
    sign = m.n == 0 ? 0 : (MA[1] < 0 ? -1 : 1);
}

bool store(int sign, const Magnitude& m, IMNumber& MB) {
    // On false MB is left untouched, and the caller decides what to store.
    if (m.n > IMDMAX) return false;
    const int n = m.n;
    MB[-1] = fresh_accuracy();
    MB[0] = n;
    for (int k = 1; k <= n; ++k) MB[k] = static_cast<double>(m.d[n - k]);
    // When N < 2, words up to 2 are zeroed, so the array always has at least words -1..2, the
    // minimum that used_words counts.
    for (int k = n + 1; k <= 2; ++k) MB[k] = 0;
    if (n > 0 && sign < 0) MB[1] = -MB[1];
    return true;
}

void store_unknown(IMNumber& MB) {
    MB[-1] = fresh_accuracy();
    MB[0] = FM.MEXUNK;
    MB[1] = 1;
    MB[2] = 0;
}

int used_words(const IMNumber& MA) {
    const double e = MA[0];
    // NaN makes every comparison false, so the negated test sends it to the two-word case.
    if (!(e <= NDG2MX - 2)) return 2;  // special values (and NaN)
    return e > 2 ? static_cast<int>(e) : 2;
}

void report(const char* name) {
    // The warning is written only for a negative KFLAG at call level 1.
    if (FM.KFLAG >= 0 || FM.KLEVEL != 1) return;
    FMNAME(name);
    FMWMSG();
}

void fail(const char* name, IMNumber& MB) {
    store_unknown(MB);
    // KFLAG is set before report() because report() stays silent unless it is negative.
    FM.KFLAG = -4;
    report(name);
}

// Decimal lines of at most KSCRWD - 7 characters after six blanks.
void trace_number(IMNumber& MA) {
    if (FM.KTRACE < 0) {
        FMTRCR(MA, used_words(MA));
        return;
    }
    IMPRNT(MA);
}

bool enter(const char* name, IMNumber* a, IMNumber* b, IMNumber* c, bool has_int, int ival) {
    // KLEVEL rises even when this returns false, so the caller must still call a leave routine to
    // undo it.
    ++FM.KLEVEL;
    FM.KFLAG = 0;
    FMNAME(name);
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        for (IMNumber* p : {a, b, c})
            if (p) trace_number(*p);
        if (has_int) FMTRACE_INTEGER(ival);
    }
    const double base = FM.MBASE;
    if (!(base >= 2 && base <= FM.MBSMAX && base == std::trunc(base))) {
        FM.KFLAG = -2;
        report(name);
        return false;
    }
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    return true;
}

void leave(IMNumber& result) {
    if (FMTRACE_ON(1)) {
        FMTRACE_HEAD(1);
        trace_number(result);
    }
    // This undoes the increment made in enter().
    --FM.KLEVEL;
}

void leave(IMNumber& r1, IMNumber& r2) {
    if (FMTRACE_ON(1)) {
        FMTRACE_HEAD(1);
        trace_number(r1);
        trace_number(r2);
    }
    --FM.KLEVEL;
}

void leave_int(int value) {
    if (FMTRACE_ON(1)) {
        FMTRACE_HEAD(1);
        FMTRACE_INTEGER(value);
    }
    --FM.KLEVEL;
}

void leave_plain() { --FM.KLEVEL; }

}  // namespace im_detail
