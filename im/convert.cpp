// Conversions between IMNumbers, machine integers and FMNumbers; the copy and
// the largest IM value.
#include <algorithm>
#include <cmath>

#include "fm/arith.h"
#include "fm/intpart.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/special.h"
#include "im/detail.h"

using namespace im_detail;

namespace {

// MA normalized into W (leading zero digits dropped, word 2 cleared when
// N <= 1), so that the FM routines can read it at max(2, N) digits.
int normalized_copy(IMNumber& MA, IMNumber& W) {
    int sign = 0;
    static Magnitude m;
    load(MA, sign, m);
    store(sign, m, W);
    W[-1] = MA[-1];
    return std::max(2, m.n);
}

}  // namespace

// IMI2M: any int, INT_MIN included.  Exact: the magnitude is taken in 64 bits
// and split into radix digits.
void IMI2M(int IVAL, IMNumber& MA) {
    if (!enter("IMI2M", nullptr, nullptr, nullptr, true, IVAL)) {
        store_unknown(MA);
        leave(MA);
        return;
    }
    static Magnitude m;
    const long long v = IVAL;
    set_small(m, static_cast<u64>(v < 0 ? -v : v));
    store(v < 0 ? -1 : 1, m, MA);
    leave(MA);
}

// IMM2I: |MA| <= INTLIM; otherwise FMM2I's rule: IUNKNV with KFLAG = -4 and a
// warning, none for UNKNOWN.  FMM2I runs at max(2, N) digits so that it sees
// every digit.
void IMM2I(IMNumber& MA, int& IVAL) {
    if (!enter("IMM2I", &MA, nullptr, nullptr)) {
        IVAL = FM.IUNKNV;
        leave_int(IVAL);
        return;
    }
    const Kind kind = classify(MA);
    const int ndsave = FM.NDIG;
    if (kind == Kind::finite) {
        static IMNumber W;
        FM.NDIG = normalized_copy(MA, W);
        FMM2I(W, IVAL);
    } else {
        IVAL = FM.IUNKNV;
        FM.KFLAG = -4;
    }
    FM.NDIG = ndsave;
    if (FM.KFLAG < 0 && kind != Kind::unknown) report("IMM2I");
    leave_int(IVAL);
}

// IMFM2I: the integer part of any FMNumber (FMINT at the current NDIG, exact).
// More than IMDMAX digits gives UNKNOWN with KFLAG = -4 and the warning; only
// a nested call (KLEVEL above 1) lets an overflow value through unchanged.
void IMFM2I(FMNumber& MA, IMNumber& MB) {
    ++FM.KLEVEL;
    FM.KFLAG = 0;
    FMNAME("IMFM2I");
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        FMTRACE_NUMBER(MA);
    }
    if (FM.NDIG < 2 || FM.NDIG > NDG2MX) {
        fail("IMFM2I", MB);
        leave(MB);
        return;
    }
    static FMNumber T;
    FMINT(MA, T);
    FMNAME("IMFM2I");
    const double e = T[0];
    if (e > IMDMAX && (FM.KLEVEL == 1 || e <= NDG2MX)) {
        fail("IMFM2I", MB);
    } else if (e > IMDMAX) {
        MB[-1] = T[-1];
        MB[0] = e;
        MB[1] = T[1];
        MB[2] = 0;
    } else {
        const int n = e > 0 ? static_cast<int>(e) : 0;
        MB[-1] = fresh_accuracy();
        MB[0] = n;
        for (int k = 1; k <= std::max(n, 2); ++k) MB[k] = k <= n && k <= FM.NDIG ? T[k] : 0;
        FM.KFLAG = 0;
    }
    leave(MB);
}

// IMI2FM: MA at the current NDIG, rounded to nearest by FMEQU when MA has
// more digits.  UNKNOWN or an invalid array gives UNKNOWN with KFLAG = -4 and
// the warning; an overflow value stays one (KFLAG = -5, no warning).
void IMI2FM(IMNumber& MA, FMNumber& MB) {
    ++FM.KLEVEL;
    FM.KFLAG = 0;
    FMNAME("IMI2FM");
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        trace_number(MA);
    }
    const double base = FM.MBASE;
    const bool base_ok = base >= 2 && base <= FM.MBSMAX && base == std::trunc(base);
    if (base_ok && FM.MBASE != FM.MBSAVD) FMBCON();
    const Kind kind = base_ok ? classify(MA) : Kind::invalid;
    const int nd = std::clamp(FM.NDIG, 1, NDG2MX);
    if (kind == Kind::finite) {
        static IMNumber W;
        const int n = normalized_copy(MA, W);
        FMEQU(W, MB, n, FM.NDIG);
        if (FM.KFLAG == 0) MB[-1] = std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB);
    } else if (kind == Kind::overflow || kind == Kind::underflow) {
        FMEQU(MA, MB, 2, nd);
        FM.KFLAG = kind == Kind::overflow ? -5 : -6;
    } else {
        MB[-1] = std::round(static_cast<float>(nd) * FM.ALG2MB);
        MB[0] = FM.MEXUNK;
        MB[1] = 1;
        for (int k = 2; k <= nd; ++k) MB[k] = 0;
        FM.KFLAG = -4;
        report("IMI2FM");
    }
    if (FMTRACE_ON(1)) {
        FMNAME("IMI2FM");
        FMTRACE_HEAD(1);
        FMTRACE_NUMBER(MB);
    }
    --FM.KLEVEL;
}

// IMCOPY: MB = MA, words -1..max(2, N); for a special value (N beyond
// NDG2MX) words -1..2.  Copies whatever MA holds.
void IMCOPY(IMNumber& MA, IMNumber& MB) {
    ++FM.KLEVEL;
    FM.KFLAG = 0;
    FMNAME("IMCOPY");
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        trace_number(MA);
    }
    if (&MA != &MB) {
        const int n = used_words(MA);
        for (int k = -1; k <= n; ++k) MB[k] = MA[k];
    }
    leave(MB);
}

// IMBIG: IMDMAX digits of MBASE - 1.
void IMBIG(IMNumber& MA) {
    if (!enter("IMBIG", nullptr, nullptr, nullptr)) {
        store_unknown(MA);
        leave(MA);
        return;
    }
    MA[-1] = fresh_accuracy();
    MA[0] = IMDMAX;
    for (int k = 1; k <= IMDMAX; ++k) MA[k] = FM.MBASE - 1;
    leave(MA);
}
