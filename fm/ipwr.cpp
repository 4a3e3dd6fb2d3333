// Integer power.
#include "fm/ipwr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/messages.h"
#include "fm/special.h"

// FMIPWR: any x and int n (INT_MIN included); 0**n for n <= 0 and UNKNOWN**n
// are UNKNOWN.  Method: binary powering at a precision raised by enough digits
// to absorb the roundings of about 2 log2|n| products, then one rounding
// back; for n < 0 the reciprocal is taken before that rounding.  Accuracy:
// within one unit in the last digit, usually correctly rounded.
void FMIPWR(FMNumber& MA, int IVAL, FMNumber& MB) {
    FMENTER("FMIPWR", MA, IVAL);
    FMNAME("FMIPWR");
    if (FM.MBASE != FM.MBSAVD) FMBCON();
    FM.KFLAG = 0;
    const double acc = MA[-1];
    const double e = MA[0];

    if (e == FM.MEXUNK || (MA[1] == 0 && IVAL <= 0)) {
        const bool warn = e != FM.MEXUNK;
        FMSETSPECIAL(MB, KSP_UNKNOWN, acc);
        FM.KFLAG = -4;
        if (warn) FMWMSG();
        FMLEAVE(MB);
        return;
    }
    if (IVAL == 0) {
        FMI2MC(1, MB);
        FMLEAVE(MB);
        return;
    }
    if (IVAL == 1) {
        if (&MA != &MB) FMEQU(MA, MB, FM.NDIG, FM.NDIG);
        FM.KFLAG = 0;
        FMLEAVE(MB);
        return;
    }
    if (IVAL == -1) {
        FMNumber one;
        FMI2MC(1, one);
        FMDIV(one, MA, MB);
        if (FM.KFLAG < 0) {
            FMNAME("FMIPWR");
            FMWMSG();
        }
        FMLEAVE(MB);
        return;
    }
    if (MA[1] == 0) {
        FMI2MC(0, MB);
        FMLEAVE(MB);
        return;
    }
    const bool odd = (IVAL & 1) != 0;
    if (std::fabs(e) == FM.MEXOVF) {
        // Overflow to a positive power stays overflow, to a negative power
        // becomes underflow; underflow mirrors that.
        const bool big = (e > 0) == (IVAL > 0);
        const bool negative = MA[1] < 0 && odd;
        const int code = big ? (negative ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW)
                             : (negative ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW);
        FMSETSPECIAL(MB, code, acc);
        FM.KFLAG = big ? -5 : -6;
        FMLEAVE(MB);
        return;
    }

    const long long n = IVAL;
    const long long an = n < 0 ? -n : n;
    const double lnn = std::log(static_cast<double>(an));
    const int ndsave = FM.NDIG;
    int nd = ndsave;
    if (FM.KLEVEL == 1) {
        nd = std::max(ndsave + static_cast<int>((lnn + 5 * FM.DLN10) / FM.ALNMB + 2), 2);
    } else if (an > 10 || FM.MBASE <= 999) {
        nd = ndsave + static_cast<int>(lnn / FM.ALNMB + 1);
    }
    if (nd > NDG2MX) {
        FM.KFLAG = -9;
        FMWMSG();
        FMSETSPECIAL(MB, KSP_UNKNOWN, acc);
        FMLEAVE(MB);
        return;
    }

    FMNumber Y, R;
    FMEQU(MA, Y, ndsave, nd);
    FM.NDIG = nd;
    long long k = an;
    if (k & 1) {
        FMEQU(Y, R, nd, nd);
    } else {
        FMI2MC(1, R);
    }
    while (k > 1) {
        k >>= 1;
        FMSQR(Y, Y);
        if (k & 1) FMMPY(R, Y, R);
    }
    int kflag = FM.KFLAG;
    if (n < 0) {
        FMNumber one;
        FMI2MC(1, one);
        FMDIV(one, R, R);
        kflag = FM.KFLAG;
    }
    FMEQU(R, MB, nd, ndsave);
    FM.NDIG = ndsave;
    MB[-1] = std::min(MB[-1], acc);
    FM.KFLAG = kflag == 1 ? 0 : kflag;
    if (FM.KFLAG < 0) {
        FMNAME("FMIPWR");
        FMWMSG();
    }
    FMLEAVE(MB);
}

void FMIPWI(FMNumber& MA, int n, FMNumber& MB) {
    if (n < 2 || FM.KLEVEL < 1 || FM.KTRACE != 0 || FM.MBASE <= 999 || MA[1] == 0 ||
        !(std::fabs(MA[0]) < FM.MEXFST) || std::fabs(MA[0]) * n >= FM.MEXFST) {
        FMIPWR(MA, n, MB);
        return;
    }
    const int ndsave = FM.NDIG;
    const double lnn = std::log(static_cast<double>(n));
    const int nd = n > 10 ? ndsave + static_cast<int>(lnn / FM.ALNMB + 1) : ndsave;
    if (nd > NDG2MX) {
        FMIPWR(MA, n, MB);
        return;
    }
    ++FM.KLEVEL;  // FMIPWR's own level, for the products' guard digits
    const double acc = MA[-1];
    FMNumber Y, R;
    FMEQU(MA, Y, ndsave, nd);
    FM.NDIG = nd;
    bool one = (n & 1) == 0;
    double one_acc = 0;
    if (one) {
        FMI2MC(1, R);
        one_acc = R[-1];
    } else {
        FMEQU(Y, R, nd, nd);
    }
    for (int k = n; k > 1;) {
        k >>= 1;
        FMSQR(Y, Y);
        if (k & 1) {
            if (one) {
                FMEQU(Y, R, nd, nd);
                R[-1] = std::min(one_acc, Y[-1]);
                one = false;
            } else {
                FMMPY(R, Y, R);
            }
        }
    }
    FMEQU(R, MB, nd, ndsave);
    FM.NDIG = ndsave;
    MB[-1] = std::min(MB[-1], acc);
    FM.KFLAG = 0;
    --FM.KLEVEL;
}
