// Comparison of IMNumbers and the choices built on it.
#include <cstdio>

#include "fm/arith.h"
#include "fm/messages.h"
#include "im/detail.h"

using namespace im_detail;
using fm_core::comparison_warning;
using fm_core::relation_code;
using fm_core::relation_holds;
using fm_core::relation_text;

namespace {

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
    char rel[3];
    relation_text(LREL, rel);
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
        comparison_warning("IMCOMP", line);
    } else if (ka == Kind::unknown || ka == Kind::invalid || kb == Kind::unknown || kb == Kind::invalid) {
        FM.KFLAG = -4;
    } else if (ka == kb && ka != Kind::finite && MA[1] == MB[1]) {
        FM.KFLAG = -4;
        comparison_warning("IMCOMP", " Two numbers in the same overflow or underflow category cannot be compared.");
    } else {
        static Magnitude a, b;
        int sa = 0, sb = 0;
        if (ka == Kind::finite) load(MA, sa, a);
        if (kb == Kind::finite) load(MB, sb, b);
        const int ra = rank(ka, MA[1], sa), rb = rank(kb, MB[1], sb);
        int ord = ra == rb ? 0 : (ra < rb ? -1 : 1);
        if (ord == 0 && sa != 0) ord = sa * compare(a, b);
        result = relation_holds(code, ord);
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
