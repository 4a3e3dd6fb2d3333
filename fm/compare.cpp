// Comparison: FMCOMP and the choices built on it, FMMAX and FMMIN.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fm/arith.h"
#include "fm/messages.h"

using namespace fm_core;

namespace fm_core {

// The relation as an index into "EQ NE LT GT LE GE", -1 when it is none of
// them.  All upper or all lower case; anything after two characters is ignored.
int relation_code(const char* LREL) {
    static const char* const upper[6] = {"EQ", "NE", "LT", "GT", "LE", "GE"};
    static const char* const lower[6] = {"eq", "ne", "lt", "gt", "le", "ge"};
    if (LREL == nullptr || LREL[0] == '\0') return -1;
    for (int k = 0; k < 6; ++k) {
        if ((LREL[0] == upper[k][0] && LREL[1] == upper[k][1]) ||
            (LREL[0] == lower[k][0] && LREL[1] == lower[k][1]))
            return k;
    }
    return -1;
}

// The two characters of the relation as given, for the trace and the warning.
void relation_text(const char* LREL, char out[3]) {
    out[0] = LREL && LREL[0] ? LREL[0] : ' ';
    out[1] = LREL && LREL[0] && LREL[1] ? LREL[1] : ' ';
    out[2] = '\0';
}

// Whether an order (-1, 0, 1) satisfies the relation of relation_code.
bool relation_holds(int code, int ord) {
    switch (code) {
        case 0: return ord == 0;
        case 1: return ord != 0;
        case 2: return ord < 0;
        case 3: return ord > 0;
        case 4: return ord <= 0;
        default: return ord >= 0;
    }
}

// The warning of a comparison: the standard heading under NAME, then its
// own two lines.
void comparison_warning(const char* name, const char* text) {
    if (FM.KWMODE < 1 || FM.KLEVEL != 1) return;
    char field[48], line[160];
    FMPUTLINE("");
    FMFORMAT_INT(FM.KFLAG, 3, field);
    std::snprintf(line, sizeof line, " Error of type KFLAG =%s in FM package in routine %s", field, name);
    FMPUTLINE(line);
    FMPUTLINE("");
    FMPUTLINE(text);
    FMPUTLINE("");
    FMPUTLINE(" .FALSE. has been returned.");
    FMPUTLINE("");
    if (FM.KWMODE >= 2) FMSTOP();
}

}  // namespace fm_core

namespace {

// -1, 0 or 1 as MA is below, equal to or above MB.  Special values order by
// their exponent words like finite numbers.
int order(const FMNumber& MA, const FMNumber& MB) {
    const double a1 = MA[1], b1 = MB[1];
    if (a1 == 0 || b1 == 0) {
        if (a1 == 0 && b1 == 0) return 0;
        if (a1 == 0) return b1 > 0 ? -1 : 1;
        return a1 > 0 ? 1 : -1;
    }
    if ((a1 < 0) != (b1 < 0)) return a1 < 0 ? -1 : 1;
    const int sign = a1 < 0 ? -1 : 1;
    int magnitude = 0;
    if (MA[0] != MB[0]) {
        magnitude = MA[0] > MB[0] ? 1 : -1;
    } else if (std::fabs(a1) != std::fabs(b1)) {
        magnitude = std::fabs(a1) > std::fabs(b1) ? 1 : -1;
    } else {
        const int n = std::min(FM.NDIG, NDG2MX);
        for (int k = 2; k <= n; ++k) {
            if (MA[k] != MB[k]) {
                magnitude = MA[k] > MB[k] ? 1 : -1;
                break;
            }
        }
    }
    return sign * magnitude;
}

}  // namespace

// FMCOMP: MA LREL MB.  Domain: any FMNumbers; LREL one of EQ NE LT GT LE GE in
// upper or lower case.  Method: signs, exponents, then digits.  Exact.  An
// unknown relation, an UNKNOWN argument or two values of the same overflow or
// underflow kind give false with KFLAG = -4.
bool FMCOMP(FMNumber& MA, const char* LREL, FMNumber& MB) {
    ++FM.KLEVEL;
    FMNAME("FMCOMP");
    char rel[3];
    relation_text(LREL, rel);
    char line[160];
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        FMTRACE_NUMBER(MA);
        std::snprintf(line, sizeof line, "       .%s.", rel);
        FMPUTLINE(line);
        FMTRACE_NUMBER(MB);
    }
    const int code = relation_code(LREL);
    bool result = false;
    if (code < 0) {
        FM.KFLAG = -4;
        std::snprintf(line, sizeof line, " %s is not one of the six recognized comparisons.", rel);
        comparison_warning("FMCOMP", line);
    } else if (MA[0] == FM.MEXUNK || MB[0] == FM.MEXUNK) {
        FM.KFLAG = -4;
    } else if (MA[1] == MB[1] && MA[0] == MB[0] && std::fabs(MA[0]) == FM.MEXOVF) {
        FM.KFLAG = -4;
        comparison_warning("FMCOMP", " Two numbers in the same overflow or underflow category cannot be compared.");
    } else {
        FM.KFLAG = 0;
        const int ord = order(MA, MB);
        result = relation_holds(code, ord);
    }
    if (FMTRACE_ON(1)) {
        FMNAME("FMCOMP");
        FMTRACE_HEAD(1);
        FMPUTLINE(result ? "       .TRUE." : "       .FALSE.");
    }
    --FM.KLEVEL;
    return result;
}

namespace {

// MC = the larger (pick_larger) or smaller of MA and MB.  An UNKNOWN argument
// gives UNKNOWN with KFLAG = -4; an overflow or underflow result sets KFLAG to
// -5 or -6 as the value it carries, without a warning.
void choose(FMNumber& MA, FMNumber& MB, FMNumber& MC, bool pick_larger) {
    const double acc = std::min(MA[-1], MB[-1]);
    if (MA[0] == FM.MEXUNK || MB[0] == FM.MEXUNK) {
        store_unknown(MC, acc);
        FM.KFLAG = -4;
        return;
    }
    const bool a_below = FMCOMP(MA, "LT", MB);
    FMNumber& pick = a_below == pick_larger ? MB : MA;
    FMCOPY(pick, MC);
    MC[-1] = acc;
    FM.KFLAG = 0;
    if (std::fabs(MC[0]) == FM.MEXOVF) FM.KFLAG = MC[0] > 0 ? -5 : -6;
}

}  // namespace

// FMMAX: MC = max(MA, MB) by FMCOMP.  Exact.
void FMMAX(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMENTER("FMMAX", MA, MB);
    choose(MA, MB, MC, true);
    FMLEAVE(MC);
}

// FMMIN: MC = min(MA, MB) by FMCOMP.  Exact.
void FMMIN(FMNumber& MA, FMNumber& MB, FMNumber& MC) {
    FMENTER("FMMIN", MA, MB);
    choose(MA, MB, MC, false);
    FMLEAVE(MC);
}
