// Rounding and moving the accumulator, precision change, copies and the
// absolute value; the small helpers the other core files share.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fm/arith.h"
#include "fm/messages.h"
#include "fm/special.h"

FMAccumulator MWRK;

namespace fm_core {

void store_unknown(FMNumber& MC, double acc) {
    const int n = std::max(1, std::min(FM.NDIG, NDG2MX));
    MC[-1] = acc;
    MC[0] = FM.MEXUNK;
    MC[1] = 1;
    for (int k = 2; k <= n; ++k) MC[k] = 0;
}

bool special_message_due(FMNumber& MA, FMNumber& MB, int nargs, int KSPCAS) {
    if (MA[0] == FM.MEXUNK || (nargs > 1 && MB[0] == FM.MEXUNK)) return false;
    if (KSPCAS >= 3 && KSPCAS <= 6) {
        const bool special_arg = std::fabs(MA[0]) == FM.MEXOVF || (nargs > 1 && std::fabs(MB[0]) == FM.MEXOVF);
        return !special_arg;
    }
    return KSPCAS == 12;
}

void report(const char* name) {
    if (FM.KFLAG >= 0) return;
    FMNAME(name);
    FMWMSG();
}

}  // namespace fm_core

using namespace fm_core;

// FMRNDW: round the accumulator MW to NDIG digits.  Domain: normalized words,
// NGUARD guard digits after the kept ones; KSHIFT 0 when the digits start at
// the spare word 2, 1 when they start at word 3.  Method: round to nearest on
// the first dropped digit r; an exact half looks at the other guard digits,
// except that a next digit of trunc(w * MBASE + 0.5) (w = 0.687783, 0.6883 below
// 10**6) marks a value the package keeps; a true tie goes to even.  Chops when
// KRNDMD = 0 at call level 0 or 1.
void FMRNDW(FMAccumulator& MW, int NDIG, int NGUARD, int KSHIFT) {
    if (FM.KRNDMD == 0 && FM.KLEVEL < 2) return;
    const double base = FM.MBASE;
    const int first = 2 + KSHIFT;
    const int last = NDIG + 1 + KSHIFT;
    const double r = MW[last + 1];
    if (2 * (r + 1) < base) return;
    bool up;
    if (2 * r > base) {
        up = true;
    } else if (2 * r < base) {
        up = false;
    } else {
        if (NGUARD >= 2 && base >= 1000) {
            const double w = base < 1.0e6 ? 0.6883 : 0.687783;
            if (MW[last + 2] == std::trunc(w * base + 0.5)) return;
        }
        up = false;
        for (int k = last + 2; k <= last + NGUARD; ++k) {
            if (MW[k] != 0) {
                up = true;
                break;
            }
        }
        if (!up) up = odd_whole(MW[last]);
    }
    if (!up) return;
    MW[last] += 1;
    MW[last + 1] = 0;
    for (int k = last; k > first && MW[k] >= base; --k) {
        MW[k] -= base;
        MW[k - 1] += 1;
    }
    // A carry out of the first digit: 0.99..9 became 1.00..0, one place up.
    if (MW[first] >= base) {
        if (KSHIFT == 1) {
            MW[first] -= base;
            MW[2] += 1;
        } else {
            MW[2] = 1;
            for (int k = 3; k <= last; ++k) MW[k] = 0;
            MW[1] += 1;
        }
    }
}

// FMMVWK: move the accumulator into MB at precision NDIG.  The first digit is
// the spare word when that is nonzero, otherwise word 3 with the exponent one
// lower; a zero result gets exponent 0.  Out-of-range exponents go to FMLIMT.
void FMMVWK(FMAccumulator& MW, FMNumber& MB) { move_accumulator(MW, MB); }

namespace {

// The two precisions of FMEQU out of range: the warning with its own body.
void equ_precision_message(int NDA, int NDB) {
    if (FM.KWMODE < 1 || FM.KLEVEL != 1) return;
    char a[48], b[48], line[160];
    FMPUTLINE("");
    FMFORMAT_INT(FM.KFLAG, 3, a);
    std::snprintf(line, sizeof line, " Error of type KFLAG =%s in FM package in routine %.6s", a, FM.CNAMES[1]);
    FMPUTLINE(line);
    FMPUTLINE("");
    FMFORMAT_INT(NDA, 10, a);
    FMFORMAT_INT(NDB, 10, b);
    std::snprintf(line, sizeof line, " The two precisions in FMEQU were NDA =%s NDB =%s", a, b);
    FMPUTLINE(line);
    FMPUTLINE("");
}

}  // namespace

// FMEQU: MB = MA moved from NDA to NDB digits.  Domain: 1 <= NDA, NDB <= NDG2MX
// (otherwise KFLAG = -1 and UNKNOWN).  Method: copy, zero-fill, or round to
// nearest on all the dropped digits with ties to even; exact.
void FMEQU(FMNumber& MA, FMNumber& MB, int NDA, int NDB) {
    if (NDA < 1 || NDA > NDG2MX || NDB < 1 || NDB > NDG2MX) {
        FM.KFLAG = -1;
        ++FM.KLEVEL;
        FMNAME("FMEQU");
        equ_precision_message(NDA, NDB);
        --FM.KLEVEL;
        const double acc = MA[-1];
        const int save = FM.NDIG;
        if (NDB >= 1 && NDB <= NDG2MX) FM.NDIG = NDB;
        store_unknown(MB, acc);
        FM.NDIG = save;
        if (FM.KWMODE >= 2) FMSTOP();
        return;
    }
    FM.KFLAG = 0;
    if (std::fabs(MA[0]) >= FM.MEXOVF) {
        MB[-1] = MA[-1];
        MB[0] = MA[0];
        MB[1] = MA[1];
        for (int k = 2; k <= NDB; ++k) MB[k] = 0;
        return;
    }
    const int ncopy = std::min(NDA, NDB);
    if (&MA != &MB)
        for (int k = -1; k <= ncopy; ++k) MB[k] = MA[k];
    if (NDA <= NDB) {
        for (int k = NDA + 1; k <= NDB; ++k) MB[k] = 0;
        return;
    }
    if (FM.KRNDMD == 0 && FM.KLEVEL < 2) return;
    const double base = FM.MBASE;
    const double d = MA[NDB + 1];
    bool up;
    if (2 * d < base) {
        up = false;
    } else if (2 * d > base) {
        up = true;
    } else {
        up = false;
        for (int k = NDB + 2; k <= NDA; ++k) {
            if (MA[k] != 0) {
                up = true;
                break;
            }
        }
        if (!up) up = odd_whole(MB[NDB]);
    }
    if (!up) return;
    // Add one unit in the last place of the magnitude, carrying to the front.
    const double sign = MB[1] < 0 ? -1 : 1;
    MB[1] = std::fabs(MB[1]);
    MB[NDB] += 1;
    for (int k = NDB; k > 1 && MB[k] >= base; --k) {
        MB[k] -= base;
        MB[k - 1] += 1;
    }
    if (MB[1] >= base) {
        MB[1] = 1;
        for (int k = 2; k <= NDB; ++k) MB[k] = 0;
        MB[0] += 1;
        if (std::fabs(MB[0]) > FM.MEXPMX && FM.KLEVEL >= 1) FMLIMT(MB);
    }
    MB[1] *= sign;
}

// FMCOPY: MB = MA, words -1..NDIG; no trace and no change of KFLAG.
void FMCOPY(FMNumber& MA, FMNumber& MB) {
    if (&MA == &MB) return;
    const int n = std::max(1, std::min(FM.NDIG, NDG2MX));
    for (int k = -1; k <= n; ++k) MB[k] = MA[k];
}

// FMABS: MB = |MA|.  Special values keep their kind (-OVERFLOW becomes
// +OVERFLOW) and set KFLAG as the value they carry: -4 UNKNOWN, -5 overflow,
// -6 underflow, without a warning (the argument already was one).
void FMABS(FMNumber& MA, FMNumber& MB) {
    FMENTER("FMABS", MA);
    FM.KFLAG = 0;
    if (MA[0] == FM.MEXUNK) FM.KFLAG = -4;
    else if (MA[0] == FM.MEXOVF) FM.KFLAG = -5;
    else if (MA[0] == FM.MEXUNF) FM.KFLAG = -6;
    FMCOPY(MA, MB);
    MB[1] = std::fabs(MB[1]);
    FMLEAVE(MB);
}
