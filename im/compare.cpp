// Comparison of IMNumbers and the choices built on it.
#include <cstdio>

#include "fm/messages.h"
#include "im/detail.h"

using namespace im_detail;

namespace {

// The relation as an index into EQ NE LT GT LE GE, -1 for anything else.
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

// The warning in the layout of FMCOMP's, under IMCOMP.
void comparison_warning(const char* text) {
    if (FM.KWMODE < 1 || FM.KLEVEL != 1) return;
    char field[48], line[160];
    FMPUTLINE("");
    FMFORMAT_INT(FM.KFLAG, 3, field);
    std::snprintf(line, sizeof line, " Error of type KFLAG =%s in FM package in routine IMCOMP", field);
    FMPUTLINE(line);
    FMPUTLINE("");
    FMPUTLINE(text);
    FMPUTLINE("");
    FMPUTLINE(" .FALSE. has been returned.");
    FMPUTLINE("");
    if (FM.KWMODE >= 2) FMSTOP();
}

// Where a value of each kind stands on the line: the overflow values beyond
// every integer, the underflow values between zero and the integers of their
// sign.  Finite values rank by sign and are then ordered by magnitude.
int rank(Kind kind, double first_digit, int sign) {
    switch (kind) {
        case Kind::overflow: return first_digit < 0 ? -3 : 3;
        case Kind::underflow: return first_digit < 0 ? -1 : 1;
        default: return 2 * sign;
    }
}

}  // namespace

// IMCOMP: MA LREL MB.  Any IMNumbers; exact, on sign, digit count and digits.
bool IMCOMP(IMNumber& MA, const char* LREL, IMNumber& MB) {
    ++FM.KLEVEL;
    FM.KFLAG = 0;
    FMNAME("IMCOMP");
    char rel[3] = {LREL && LREL[0] ? LREL[0] : ' ', LREL && LREL[0] && LREL[1] ? LREL[1] : ' ', '\0'};
    char line[160];
    if (FMTRACE_ON(2)) {
        FMTRACE_HEAD(2);
        trace_number(MA);
        std::snprintf(line, sizeof line, "       .%s.", rel);
        FMPUTLINE(line);
        trace_number(MB);
    }
    const double base = FM.MBASE;
    const bool base_ok = base >= 2 && base <= FM.MBSMAX && base == static_cast<double>(static_cast<long long>(base));
    const int code = relation_code(LREL);
    const Kind ka = base_ok ? classify(MA) : Kind::invalid;
    const Kind kb = base_ok ? classify(MB) : Kind::invalid;
    bool result = false;
    if (code < 0) {
        FM.KFLAG = -4;
        std::snprintf(line, sizeof line, " %s is not one of the six recognized comparisons.", rel);
        comparison_warning(line);
    } else if (ka == Kind::unknown || ka == Kind::invalid || kb == Kind::unknown || kb == Kind::invalid) {
        FM.KFLAG = -4;
    } else if (ka == kb && ka != Kind::finite && MA[1] == MB[1]) {
        FM.KFLAG = -4;
        comparison_warning(" Two numbers in the same overflow or underflow category cannot be compared.");
    } else {
        static Magnitude a, b;
        int sa = 0, sb = 0;
        if (ka == Kind::finite) load(MA, sa, a);
        if (kb == Kind::finite) load(MB, sb, b);
        const int ra = rank(ka, MA[1], sa), rb = rank(kb, MB[1], sb);
        int ord = ra == rb ? 0 : (ra < rb ? -1 : 1);
        if (ord == 0 && sa != 0) ord = sa * compare(a, b);
        switch (code) {
            case 0: result = ord == 0; break;
            case 1: result = ord != 0; break;
            case 2: result = ord < 0; break;
            case 3: result = ord > 0; break;
            case 4: result = ord <= 0; break;
            default: result = ord >= 0; break;
        }
    }
    if (FMTRACE_ON(1)) {
        FMNAME("IMCOMP");
        FMTRACE_HEAD(1);
        FMPUTLINE(result ? "       .TRUE." : "       .FALSE.");
    }
    --FM.KLEVEL;
    return result;
}

namespace {

// MC = the larger (pick_larger) or smaller of MA and MB; UNKNOWN when either
// is UNKNOWN or not a valid IM number.
void choose(const char* name, IMNumber& MA, IMNumber& MB, IMNumber& MC, bool pick_larger) {
    if (!enter(name, &MA, &MB, nullptr)) {
        store_unknown(MC);
        leave(MC);
        return;
    }
    const Kind ka = classify(MA), kb = classify(MB);
    if (ka == Kind::unknown || ka == Kind::invalid || kb == Kind::unknown || kb == Kind::invalid) {
        fail(name, MC);
        leave(MC);
        return;
    }
    const bool a_below = IMCOMP(MA, "LT", MB);
    IMNumber& pick = a_below == pick_larger ? MB : MA;
    if (&pick != &MC) {
        const int n = used_words(pick);
        for (int k = -1; k <= n; ++k) MC[k] = pick[k];
    }
    FM.KFLAG = 0;
    leave(MC);
}

}  // namespace

// IMMAX: MC = max(MA, MB).  Exact.
void IMMAX(IMNumber& MA, IMNumber& MB, IMNumber& MC) { choose("IMMAX", MA, MB, MC, true); }

// IMMIN: MC = min(MA, MB).  Exact.
void IMMIN(IMNumber& MA, IMNumber& MB, IMNumber& MC) { choose("IMMIN", MA, MB, MC, false); }
