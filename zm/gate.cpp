// The entry and exit steps shared by the complex routines.
#include "zm/gate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fm/arith.h"
#include "fm/messages.h"
#include "fm/special.h"

namespace {

double fresh_accuracy() { return std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)); }

bool is_unknown(const FMNumber& MA) { return MA[0] == FM.MEXUNK; }
bool is_ovf_unf(const FMNumber& MA) { return MA[0] == FM.MEXOVF || MA[0] == -FM.MEXOVF; }
bool is_whole(double x) { return std::trunc(x) == x; }

// A part that the arrays and the digit arithmetic can take: a special value,
// or an exponent within the limits and a first digit that is a digit.
bool exponent_valid(const FMNumber& MA) {
    const double e = MA[0];
    if (std::fabs(e) >= FM.MEXOVF && std::fabs(MA[1]) == 1 && (e == FM.MEXOVF || e == -FM.MEXOVF || e == FM.MEXUNK))
        return true;
    return e >= -FM.MEXPMX && e <= FM.MEXPMX + 1.0;
}

// Word index (counted from the exponent word as 1) of the first word of MA
// that is not a digit; 0 when all are.  The first digit is always looked at,
// the others only with KCHECK.
int first_invalid_word(const FMNumber& MA) {
    if (!is_whole(MA[0])) return 1;
    if (!is_whole(MA[1]) || !(std::fabs(MA[1]) < FM.MBASE)) return 2;
    if (FM.KCHECK != 0 && std::fabs(MA[0]) < FM.MEXOVF) {
        const int nd = std::min(FM.NDIG, NDG2MX);
        for (int k = 2; k <= nd; ++k)
            if (!is_whole(MA[k]) || !(MA[k] >= 0) || !(MA[k] < FM.MBASE)) return k + 1;
    }
    return 0;
}

// The settings the arrays can take at this call level.
bool settings_usable(int level) {
    const int ndmax = level <= 1 ? NDGUSR : NDG2MX;
    return FM.NDIG >= 2 && FM.NDIG <= ndmax && FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX;
}

void unknown_part(FMNumber& MA) { FMSETSPECIAL(MA, KSP_UNKNOWN, fresh_accuracy()); }

// Traces of complex arguments and results: the header, then each part.
void trace_in(ZMNumber* const* args, int nargs) {
    if (!FMTRACE_ON(2)) return;
    FMTRACE_HEAD(2);
    for (int i = 0; i < nargs; ++i) {
        FMTRACE_NUMBER(args[i]->re);
        FMTRACE_NUMBER(args[i]->im);
    }
}

void trace_out(FMNumber& re, FMNumber* im) {
    if (!FMTRACE_ON(1)) return;
    FMTRACE_HEAD(1);
    FMTRACE_NUMBER(re);
    if (im) FMTRACE_NUMBER(*im);
}

// A leading digit so small that the first word carries few significant digits.
bool short_lead(const FMNumber& MA) { return std::fabs(MA[1]) * 100 <= FM.MBASE; }

// Step 6 of the entry: guard digits.  False (NDIG unchanged, KFLAG -9, the
// warning) when they would pass NDG2MX.
bool add_guard_digits(ZMNumber& MA, ZMNumber& MB, int nargs) {
    if (FM.KLEVEL == 1) {
        const int nd = std::max(FM.NDIG + FM.NGRDB, 2);
        if (nd > NDG2MX) {
            const int save = FM.NDIG;
            FM.NDIG = nd;
            FM.KFLAG = -9;
            ZMWARN();
            FM.NDIG = save;
            return false;
        }
        FM.NDIG = nd;
    }
    bool more = short_lead(MA.re) || short_lead(MA.im);
    if (!more && nargs == 2) more = short_lead(MB.re) || short_lead(MB.im);
    if (more && FM.NDIG < NDG2MX) ++FM.NDIG;
    return true;
}

// ZMGATE and ZMGATR: the result is one or two FMNumbers.
void gate(const char* NAME, ZMNumber& MA, ZMNumber& MB, int NARGS, FMNumber& MCRE, FMNumber* MCIM,
          int& KRESLT, int& NDSAVE, int& MXSAVE, int& KASAVE, int& KOVUN) {
    const int nargs = NARGS >= 2 ? 2 : 1;
    ZMNumber* args[2] = {&MA, &MB};
    ++FM.KLEVEL;
    FM.KFLAG = 0;
    FMNAME(NAME);
    trace_in(args, nargs);
    if (FM.MBASE != FM.MBSAVD && FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX) FMBCON();

    KOVUN = 0;
    for (int i = 0; i < nargs; ++i)
        if (is_ovf_unf(args[i]->re) || is_ovf_unf(args[i]->im)) KOVUN = 1;
    MXSAVE = FM.MEXPMX;
    KASAVE = FM.KACCTR;
    KRESLT = 0;

    if (FM.KLEVEL == 1 || FM.KCHECK != 0) {
        const int ndmax = FM.KLEVEL <= 1 ? NDGUSR : NDG2MX;
        if (FM.NDIG < 2 || FM.NDIG > ndmax) {
            const int was = FM.NDIG;
            FM.KFLAG = -1;
            FM.NDIG = FM.NDIG < 2 ? 2 : ndmax;
            fm_check::warn_with([&] { fm_check::put_changed("NDIG", was, FM.NDIG); });
        }
        if (!(FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX)) {
            const double was = FM.MBASE;
            FM.KFLAG = -2;
            FM.MBASE = FM.MBASE > FM.MBSMAX ? std::trunc(FM.MBSMAX) : 2;
            FMBCON();
            fm_check::warn_with([&] { fm_check::put_changed("MBASE", was, FM.MBASE); });
            KRESLT = 12;
        }
        for (int i = 0; i < nargs && KRESLT == 0; ++i) {
            ZMNumber& X = *args[i];
            if (exponent_valid(X.re) && exponent_valid(X.im)) continue;
            FM.KFLAG = -3;
            fm_check::warn_with([] {});
            unknown_part(X.re);
            unknown_part(X.im);
            KRESLT = 12;
        }
        for (int i = 0; i < nargs && KRESLT == 0; ++i) {
            ZMNumber& X = *args[i];
            for (int part = 0; part < 2 && KRESLT == 0; ++part) {
                FMNumber& P = part == 0 ? X.re : X.im;
                const int bad = first_invalid_word(P);
                if (bad == 0) continue;
                FM.KFLAG = -4;
                const double value = P[bad - 1];
                fm_check::warn_with([&] {
                    // Words of the whole ZMNumber, the imaginary part 328 on.
                    fm_check::put_invalid(i == 0 ? "MA" : "MB", bad + part * (NDG2MX + 2), value);
                });
                unknown_part(X.re);
                unknown_part(X.im);
                KRESLT = 12;
            }
        }
    } else if (!settings_usable(FM.KLEVEL)) {
        // Inside the package a broken setting has no caller to report to.
        FM.KFLAG = FM.NDIG < 2 || FM.NDIG > NDG2MX ? -1 : -2;
        if (FM.NDIG < 2 || FM.NDIG > NDG2MX) FM.NDIG = FM.NDIG < 2 ? 2 : NDG2MX;
        if (!(FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX)) {
            FM.MBASE = FM.MBASE > FM.MBSMAX ? std::trunc(FM.MBSMAX) : 2;
            FMBCON();
        }
        KRESLT = 12;
    }

    NDSAVE = FM.NDIG;
    if (KRESLT == 0 && !add_guard_digits(MA, MB, nargs)) KRESLT = 12;
    for (int i = 0; i < nargs && KRESLT == 0; ++i) {
        if (is_unknown(args[i]->re) && is_unknown(args[i]->im)) {
            FM.KFLAG = -4;
            KRESLT = 12;
        }
    }
    if (KRESLT == 0) {
        FM.KACCTR = 1;
        FM.MEXPMX = FM.MEXPIN;
        return;
    }
    FM.NDIG = NDSAVE;
    unknown_part(MCRE);
    if (MCIM) unknown_part(*MCIM);
    trace_out(MCRE, MCIM);
    --FM.KLEVEL;
}

// Sets the overflow or underflow value for a part whose exponent left the
// caller's range while the wide range was in force.
void limit_part(FMNumber& MA) {
    if (MA[1] == 0 || std::fabs(MA[0]) >= FM.MEXOVF) return;
    if (MA[0] > FM.MEXPMX + 1.0)
        FMSETSPECIAL(MA, MA[1] < 0 ? KSP_NEG_OVERFLOW : KSP_POS_OVERFLOW, fresh_accuracy());
    else if (MA[0] < -FM.MEXPMX)
        FMSETSPECIAL(MA, MA[1] < 0 ? KSP_NEG_UNDERFLOW : KSP_POS_UNDERFLOW, fresh_accuracy());
}

// Steps 5-7 of the exit: KFLAG from the result, the warning, the trace.
// `real` selects the rule of ZMDONR for UNKNOWN.
void settle(FMNumber& re, FMNumber* im, int KOVUN, bool real) {
    FMNumber* parts[2] = {&re, im};
    bool unf = false, ovf = false, unk = false;
    for (FMNumber* p : parts) {
        if (!p) continue;
        if ((*p)[0] == -FM.MEXOVF) unf = true;
        if ((*p)[0] == FM.MEXOVF) ovf = true;
        if ((*p)[0] == FM.MEXUNK) unk = true;
    }
    // A failure flag left by an inner step whose value was not used (a real
    // function tried first, a denominator that overflowed on purpose) is not
    // the caller's news when the result is an ordinary number.
    if (!unf && !ovf && !unk && (FM.KFLAG == -4 || FM.KFLAG == -5 || FM.KFLAG == -6 || FM.KFLAG == -10))
        FM.KFLAG = 0;
    if (unf) FM.KFLAG = -6;
    if (ovf) FM.KFLAG = -5;
    if (unk) {
        if (real ? FM.KFLAG >= 0 : FM.KFLAG != -9) FM.KFLAG = -4;
    }
    if (((unf || ovf) && KOVUN == 0) || (unk && FM.KFLAG != -9)) ZMWARN();
    trace_out(re, im);
    --FM.KLEVEL;
}

// Steps 1-4 of the exit for one part: round to NDSAVE digits.  Returns the
// KFLAG of the rounding.
int round_part(FMNumber& MA, FMNumber& MB, int NDSAVE) {
    FMEQU(MA, MB, FM.NDIG, NDSAVE);
    return FM.KFLAG;
}

// The condition of the fast entry.
bool fast_entry(const ZMNumber& MA, const ZMNumber& MB, int nargs) {
    const int mexfst = FM.MEXFST;
    auto fast = [mexfst](const FMNumber& X) { return X[0] >= -mexfst && X[0] <= mexfst; };
    return FM.KCHECK == 0 && settings_usable(FM.KLEVEL + 1) && FM.MBASE == FM.MBSAVD && fast(MA.re) &&
           fast(MA.im) && (nargs == 1 || (fast(MB.re) && fast(MB.im)));
}

}  // namespace

bool ZMQUICK(const ZMNumber& MA, const ZMNumber& MB, int NARGS) {
    return FM.KTRACE == 0 && fast_entry(MA, MB, NARGS >= 2 ? 2 : 1);
}

// ZMGATE: the full entry check.  Domain: any settings and ZMNumbers.
// Method: settings and arguments checked at call level 1 (always under
// KCHECK), guard digits, UNKNOWN arguments; the wide exponent range and
// accuracy tracking switched on for the computation.
void ZMGATE(const char* NAME, ZMNumber& MA, ZMNumber& MB, int NARGS, ZMNumber& MC, int& KRESLT, int& NDSAVE,
            int& MXSAVE, int& KASAVE, int& KOVUN) {
    gate(NAME, MA, MB, NARGS, MC.re, &MC.im, KRESLT, NDSAVE, MXSAVE, KASAVE, KOVUN);
}

// ZMGATR: ZMGATE for a routine with a real result.
void ZMGATR(const char* NAME, ZMNumber& MA, FMNumber& MC, int& KRESLT, int& NDSAVE, int& MXSAVE, int& KASAVE,
            int& KOVUN) {
    gate(NAME, MA, MA, 1, MC, nullptr, KRESLT, NDSAVE, MXSAVE, KASAVE, KOVUN);
}

// The fast path: nothing to check when the settings are sound and every part
// is an ordinary number well inside the exponent range.
bool ZMENTR(ZMFrame& F, const char* NAME, ZMNumber& MA, ZMNumber& MB, int NARGS, ZMNumber& MC, bool guard) {
    const int nargs = NARGS >= 2 ? 2 : 1;
    F.NAME = NAME;
    F.KTSAVE = FM.KTRACE;
    F.KWSAVE = FM.KWMODE;
    F.KGSAVE = FM.KANGLE;
    F.ACC = std::min(MA.re[-1], MA.im[-1]);
    if (nargs == 2) F.ACC = std::min({F.ACC, MB.re[-1], MB.im[-1]});

    if (fast_entry(MA, MB, nargs)) {
        ++FM.KLEVEL;
        FM.KFLAG = 0;
        FMNAME(NAME);
        if (FM.KTRACE != 0) {
            ZMNumber* args[2] = {&MA, &MB};
            trace_in(args, nargs);
            FM.KTRACE = 0;
        }
        F.KOVUN = 0;
        F.KRESLT = 0;
        F.NDSAVE = FM.NDIG;
        F.MXSAVE = FM.MEXPMX;
        F.KASAVE = FM.KACCTR;
        if (!guard) return true;
        if (!add_guard_digits(MA, MB, nargs)) {
            FM.KTRACE = F.KTSAVE;
            FM.NDIG = F.NDSAVE;
            unknown_part(MC.re);
            unknown_part(MC.im);
            trace_out(MC.re, &MC.im);
            --FM.KLEVEL;
            return false;
        }
        FM.KACCTR = 1;
        FM.MEXPMX = FM.MEXPIN;
        return true;
    }
    ZMGATE(NAME, MA, MB, nargs, MC, F.KRESLT, F.NDSAVE, F.MXSAVE, F.KASAVE, F.KOVUN);
    if (F.KRESLT != 0) return false;
    if (!guard) {
        FM.NDIG = F.NDSAVE;
        FM.MEXPMX = F.MXSAVE;
    }
    return true;
}

// ZMDONE: the exit with a complex result.  Each part rounded once to the
// caller's NDIG (correct rounding of the working value); a part beyond the
// caller's exponent range becomes OVERFLOW or UNDERFLOW.
void ZMDONE(ZMNumber& MA, ZMNumber& MB, int NDSAVE, int MXSAVE, int KASAVE, int KOVUN) {
    FM.MEXPMX = MXSAVE;
    FM.KACCTR = KASAVE;
    const int kwmode = FM.KWMODE;
    FM.KWMODE = 0;
    const int before = FM.KFLAG;
    const int k1 = round_part(MA.re, MB.re, NDSAVE);
    const int k2 = round_part(MA.im, MB.im, NDSAVE);
    FM.KFLAG = (k1 == -5 || k1 == -6) ? k1 : (k2 == -5 || k2 == -6) ? k2 : before;
    FM.NDIG = NDSAVE;
    if (FM.KFLAG == 1) FM.KFLAG = 0;
    limit_part(MB.re);
    limit_part(MB.im);
    FM.KWMODE = kwmode;
    settle(MB.re, &MB.im, KOVUN, false);
}

// ZMDONR: the exit with a real result, as ZMDONE.
void ZMDONR(FMNumber& MA, FMNumber& MB, int NDSAVE, int MXSAVE, int KASAVE, int KOVUN) {
    FM.MEXPMX = MXSAVE;
    FM.KACCTR = KASAVE;
    const int kwmode = FM.KWMODE;
    FM.KWMODE = 0;
    const int before = FM.KFLAG;
    const int k1 = round_part(MA, MB, NDSAVE);
    FM.KFLAG = (k1 == -5 || k1 == -6) ? k1 : before;
    FM.NDIG = NDSAVE;
    if (FM.KFLAG == 1) FM.KFLAG = 0;
    limit_part(MB);
    FM.KWMODE = kwmode;
    settle(MB, nullptr, KOVUN, true);
}

void ZMEXIT(ZMFrame& F, ZMNumber& MA, ZMNumber& MB) {
    FM.KTRACE = F.KTSAVE;
    FM.KWMODE = F.KWSAVE;
    FM.KANGLE = F.KGSAVE;
    MA.re[-1] = std::min(MA.re[-1], F.ACC);
    MA.im[-1] = std::min(MA.im[-1], F.ACC);
    ZMDONE(MA, MB, F.NDSAVE, F.MXSAVE, F.KASAVE, F.KOVUN);
}

void ZMEXITR(ZMFrame& F, FMNumber& MA, FMNumber& MB) {
    FM.KTRACE = F.KTSAVE;
    FM.KWMODE = F.KWSAVE;
    FM.KANGLE = F.KGSAVE;
    MA[-1] = std::min(MA[-1], F.ACC);
    ZMDONR(MA, MB, F.NDSAVE, F.MXSAVE, F.KASAVE, F.KOVUN);
}

// The exit of routines that computed at the caller's precision: no
// rounding, only the flags, the warning and the settings.
void ZMRESTORE(const ZMFrame& F) {
    FM.KTRACE = F.KTSAVE;
    FM.KWMODE = F.KWSAVE;
    FM.KANGLE = F.KGSAVE;
    FM.NDIG = F.NDSAVE;
    FM.MEXPMX = F.MXSAVE;
    FM.KACCTR = F.KASAVE;
}

void ZMFINISH(ZMFrame& F, ZMNumber& MC) {
    ZMRESTORE(F);
    if (FM.KFLAG == 1 && (ZMSPECIAL(MC.re) || ZMSPECIAL(MC.im))) FM.KFLAG = 0;
    const int keep = FM.KFLAG;
    settle(MC.re, &MC.im, F.KOVUN, false);
    // The negligible-operand flag of ZMADD and ZMSUB survives the exit.
    if (keep == 1 && FM.KFLAG == 0) FM.KFLAG = 1;
}

// More digits for a computation that needs them, or the -9 failure.
bool ZMRAISE(int digits, ZMNumber& MC) {
    if (FM.NDIG + digits <= NDG2MX) {
        FM.NDIG += digits;
        return true;
    }
    const int save = FM.NDIG;
    FM.NDIG += digits;
    FM.KFLAG = -9;
    ZMWARN();
    FM.NDIG = save;
    ZMST2U(MC);
    return false;
}

// The warning of the routine the caller called: nothing from inside.
void ZMWARN() {
    if (FM.KWMODE > 0 && FM.KFLAG < 0 && FM.KLEVEL == 1) FMWMSG();
}

void ZMST2U(ZMNumber& MA) {
    unknown_part(MA.re);
    unknown_part(MA.im);
}
