// The argument check of the careful path (FMCHKA), the argument classes
// (FMKLAS), the special results (FMSPRS) and the tables that join them.
#include "fm/special.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fm/messages.h"

// Special-case codes by argument classes 1..15.  Rows: class of the first
// argument; columns: class of the second (the exponent for FMPWR).
const std::int8_t FMTABLE_ADD[15][15] = {
    { 3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3, 12, 12},  // 1
    { 3,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  0,  0,  0, 12},  // 2
    { 3,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  0,  0,  0,  4},  // 3
    { 3,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  0,  0,  0,  4},  // 4
    { 3,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  0,  0,  0,  4},  // 5
    { 3,  0,  0,  0,  0,  0, 12,  1, 12,  0,  0,  0,  0,  0,  4},  // 6
    { 3,  2,  2,  2,  2, 12, 12,  5, 12, 12,  2,  2,  2,  2,  4},  // 7
    { 3,  2,  2,  2,  2,  2,  5,  2,  6,  2,  2,  2,  2,  2,  4},  // 8
    { 3,  2,  2,  2,  2, 12, 12,  6, 12, 12,  2,  2,  2,  2,  4},  // 9
    { 3,  0,  0,  0,  0,  0, 12,  1, 12,  0,  0,  0,  0,  0,  4},  // 10
    { 3,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  0,  0,  0,  4},  // 11
    { 3,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  0,  0,  0,  4},  // 12
    { 3,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  0,  0,  0,  4},  // 13
    {12,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  0,  0,  0,  4},  // 14
    {12, 12,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4},  // 15
};

const std::int8_t FMTABLE_MPY[15][15] = {
    { 4,  4,  4,  4, 12, 12, 12, 11, 12, 12, 12,  3,  3,  3,  3},  // 1
    { 4,  0,  0,  0,  0,  0, 12, 11, 12,  0,  0,  1,  0,  0,  3},  // 2
    { 4,  0,  0,  0,  0,  0, 12, 11, 12,  0,  0,  1,  0,  0,  3},  // 3
    { 4,  0,  0,  0,  0,  0,  6, 11,  5,  0,  0,  1,  0,  0,  3},  // 4
    {12,  0,  0,  0,  0,  0,  6, 11,  5,  0,  0,  1,  0,  0, 12},  // 5
    {12,  0,  0,  0,  0,  0,  6, 11,  5,  0,  0,  1,  0,  0, 12},  // 6
    {12, 12, 12,  6,  6,  6,  6, 11,  5,  5,  5,  5, 12, 12, 12},  // 7
    {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11},  // 8
    {12, 12, 12,  5,  5,  5,  5, 11,  6,  6,  6,  6, 12, 12, 12},  // 9
    {12,  0,  0,  0,  0,  0,  5, 11,  6,  0,  0,  1,  0,  0, 12},  // 10
    {12,  0,  0,  0,  0,  0,  5, 11,  6,  0,  0,  1,  0,  0, 12},  // 11
    { 3,  2,  2,  2,  2,  2,  5, 11,  6,  2,  2,  2,  2,  2,  4},  // 12
    { 3,  0,  0,  0,  0,  0, 12, 11, 12,  0,  0,  1,  0,  0,  4},  // 13
    { 3,  0,  0,  0,  0,  0, 12, 11, 12,  0,  0,  1,  0,  0,  4},  // 14
    { 3,  3,  3,  3, 12, 12, 12, 11, 12, 12, 12,  4,  4,  4,  4},  // 15
};

const std::int8_t FMTABLE_DIV[15][15] = {
    {12, 12, 12,  4,  4,  4,  4, 12,  3,  3,  3,  3, 12, 12, 12},  // 1
    {12,  0,  0,  0,  0,  0,  4, 12,  3,  0,  0,  1,  0,  0, 12},  // 2
    {12,  0,  0,  0,  0,  0,  4, 12,  3,  0,  0,  1,  0,  0, 12},  // 3
    { 6,  0,  0,  0,  0,  0,  4, 12,  3,  0,  0,  1,  0,  0,  5},  // 4
    { 6,  0,  0,  0,  0,  0, 12, 12, 12,  0,  0,  1,  0,  0,  5},  // 5
    { 6,  0,  0,  0,  0,  0, 12, 12, 12,  0,  0,  1,  0,  0,  5},  // 6
    { 6,  6,  6,  6, 12, 12, 12, 12, 12, 12, 12,  5,  5,  5,  5},  // 7
    {11, 11, 11, 11, 11, 11, 11, 12, 11, 11, 11, 11, 11, 11, 11},  // 8
    { 5,  5,  5,  5, 12, 12, 12, 12, 12, 12, 12,  6,  6,  6,  6},  // 9
    { 5,  0,  0,  0,  0,  0, 12, 12, 12,  0,  0,  1,  0,  0,  6},  // 10
    { 5,  0,  0,  0,  0,  0, 12, 12, 12,  0,  0,  1,  0,  0,  6},  // 11
    { 5,  0,  0,  0,  0,  0,  3, 12,  4,  0,  0,  1,  0,  0,  6},  // 12
    {12,  0,  0,  0,  0,  0,  3, 12,  4,  0,  0,  1,  0,  0, 12},  // 13
    {12,  0,  0,  0,  0,  0,  3, 12,  4,  0,  0,  1,  0,  0, 12},  // 14
    {12, 12, 12,  3,  3,  3,  3, 12,  4,  4,  4,  4, 12, 12, 12},  // 15
};

const std::int8_t FMTABLE_PWR[15][15] = {
    {12, 12,  0,  5, 12, 12, 12,  8, 12, 12, 12,  3,  0, 12, 12},  // 1
    {12, 12,  0,  0, 12, 12, 12,  8, 12, 12, 12,  1,  0, 12, 12},  // 2
    {12, 12,  0,  0, 12, 12, 12,  8, 12, 12, 12,  1,  0, 12, 12},  // 3
    {12, 12,  0,  0, 12, 12, 12,  8, 12, 12, 12,  1,  0, 12, 12},  // 4
    {12, 12,  0,  0, 12, 12, 12,  8, 12, 12, 12,  1,  0, 12, 12},  // 5
    {12, 12,  0,  0, 12, 12, 12,  8, 12, 12, 12,  1,  0, 12, 12},  // 6
    {12, 12,  0,  3, 12, 12, 12,  8, 12, 12, 12,  5,  0, 12, 12},  // 7
    {12, 12, 12, 12, 12, 12, 12, 12, 11, 11, 11, 11, 11, 11, 11},  // 8
    { 4,  4,  4,  4, 12, 12, 12,  8, 12, 12, 12,  6,  6,  6,  6},  // 9
    { 4,  4,  0,  0,  0,  8,  8,  8,  8,  0,  0,  1,  0,  6,  6},  // 10
    { 4,  4,  0,  0,  0,  8,  8,  8,  8,  0,  0,  1,  0,  6,  6},  // 11
    { 8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8},  // 12
    { 6,  6,  0,  0,  0,  8,  8,  8,  8,  8,  0,  1,  0,  4,  4},  // 13
    { 6,  6,  0,  0,  0,  8,  8,  8,  8,  8,  0,  1,  0,  4,  4},  // 14
    { 6,  6,  6,  6, 12, 12, 12,  8, 12, 12, 12,  4,  4,  4,  4},  // 15
};

const FMUnaryTable FMTABLES_UNARY[13] = {
    {"FMSQRT", {12, 12, 12, 12, 12, 12, 12, 11, 12,  0,  0,  8,  0,  0, 12}},
    {"FMEXP",  { 6,  6,  0,  0,  0,  8,  8,  8,  8,  8,  0,  0,  0,  4,  4}},
    {"FMLN",   {12, 12, 12, 12, 12, 12, 12, 12, 12,  0,  0, 11,  0,  0, 12}},
    {"FMLG10", {12, 12, 12, 12, 12, 12, 12, 12, 12,  0,  0, 11,  0,  0, 12}},
    {"FMSIN",  {12, 12,  0,  0,  0,  0,  5, 11,  6,  0,  0,  0,  0, 12, 12}},
    {"FMCOS",  {12, 12,  0,  0,  0,  8,  8,  8,  8,  8,  0,  0,  0, 12, 12}},
    {"FMTAN",  {12, 12,  0,  0,  0,  0,  5, 11,  6,  0,  0,  0,  0, 12, 12}},
    {"FMASIN", {12, 12, 12,  9,  0,  0,  5, 11,  6,  0,  0, 10, 12, 12, 12}},
    {"FMACOS", {12, 12, 12, 13,  0, 10, 10, 10, 10, 10,  0, 11, 12, 12, 12}},
    {"FMATAN", { 9,  9,  0, 14,  0,  0,  5, 11,  6,  0,  0, 15,  0, 10, 10}},
    {"FMSINH", { 3,  3,  0,  0,  0,  1,  5, 11,  6,  1,  0,  0,  0,  4,  4}},
    {"FMCOSH", { 4,  4,  0,  0,  0,  8,  8,  8,  8,  8,  0,  0,  0,  4,  4}},
    {"FMTANH", { 7,  7,  0,  0,  0,  1,  5, 11,  6,  1,  0,  0,  0,  8,  8}},
};

namespace fm_check {

void put_changed(const char* what, double was, double now) {
    char a[48], b[48], line[160];
    FMFORMAT_INT(was, 10, a);
    FMFORMAT_INT(now, 10, b);
    std::snprintf(line, sizeof line, " %s was%s.  It has been changed to%s.", what, a, b);
    FMPUTLINE(line);
}

void put_invalid(const char* array, int index, double value) {
    char text[64];
    if (std::trunc(value) == value && std::fabs(value) < 1e18) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else {
        auto r = std::to_chars(text, text + sizeof text - 1, value);
        *r.ptr = '\0';
    }
    char line[160];
    std::snprintf(line, sizeof line, " First invalid array element:  %s(%d) = %s", array, index, text);
    FMPUTLINE(line);
}

}  // namespace fm_check

using namespace fm_check;

namespace {

// Which routine the last FMCHKA checked, for FMSPRS.
enum class Checked { other, add, sub };
Checked g_checked = Checked::other;
int g_checked_nargs = 2;

// A routine name as given by a caller: plain ("FMADD") or blank-padded.
bool is_name(const char* name, const char* plain) {
    int k = 0;
    for (; plain[k]; ++k)
        if (name[k] != plain[k]) return false;
    for (; k < 6 && name[k]; ++k)
        if (name[k] != ' ') return false;
    return true;
}

bool is_whole(double x) { return std::trunc(x) == x; }

// The value FMSETSPECIAL and FMCHKA give a fresh UNKNOWN.
double fresh_accuracy() { return std::round(static_cast<float>(FM.NDIG) * FM.ALG2MB); }

void make_unknown(FMNumber& MA) { FMSETSPECIAL(MA, KSP_UNKNOWN, fresh_accuracy()); }

bool is_special_value(const FMNumber& MA) {
    return std::fabs(MA[0]) == FM.MEXOVF && std::fabs(MA[1]) == 1;
}

// Step 5 for one argument: the first word, counted from the exponent word as
// 1, that is not a whole number in range; 0 when all are sound.
int first_invalid_word(const FMNumber& MA) {
    if (!is_whole(MA[0])) return 1;
    if (!is_whole(MA[1]) || !(std::fabs(MA[1]) < FM.MBASE)) return 2;
    if (FM.KCHECK != 0) {
        const int nd = FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG;
        for (int k = 2; k <= nd; ++k)
            if (!is_whole(MA[k]) || !(MA[k] >= 0) || !(MA[k] < FM.MBASE)) return k + 1;
    }
    return 0;
}

}  // namespace

// The table code of routine NAME for the classes KLASSA, KLASSB (1..16).
// Domain: any name; a name without a table gives 0, an UNKNOWN class 12.
int FMSPECIAL_CODE(const char* NAME, int NARGS, int KLASSA, int KLASSB) {
    if (KLASSA < 1 || KLASSA > 15) return KSP_UNKNOWN;
    if (NARGS >= 2) {
        if (KLASSB < 1 || KLASSB > 15) return KSP_UNKNOWN;
        const int a = KLASSA - 1;
        const int b = KLASSB - 1;
        if (is_name(NAME, "FMADD")) return FM.KSUBFL == 1 ? FMTABLE_ADD[a][14 - b] : FMTABLE_ADD[a][b];
        if (is_name(NAME, "FMSUB")) return FMTABLE_ADD[a][14 - b];
        if (is_name(NAME, "FMMPY")) return FMTABLE_MPY[a][b];
        if (is_name(NAME, "FMDIV")) return FMTABLE_DIV[a][b];
        if (is_name(NAME, "FMPWR")) return FMTABLE_PWR[a][b];
        return KSP_COMPUTE;
    }
    for (const FMUnaryTable& t : FMTABLES_UNARY) {
        if (!is_name(NAME, t.name)) continue;
        // In degrees the tiny angle of an underflowed argument is not itself an
        // underflow, so it has no special result.
        if (FM.KANGLE != 1 && (KLASSA == KLS_NEG_UNDERFLOW || KLASSA == KLS_POS_UNDERFLOW) &&
            (is_name(NAME, "FMATAN") || is_name(NAME, "FMASIN")))
            return KSP_UNKNOWN;
        return t.code[KLASSA - 1];
    }
    return KSP_COMPUTE;
}

// Classes by sign and exponent.  K = trunc(MEXPIN / 2.01) marks the bands
// near overflow and underflow that are too close to the limits to compute in.
int FMKLAS(FMNumber& MA) {
    const double e = MA[0];
    const double d1 = MA[1];
    if (e == FM.MEXUNK || std::isnan(e) || std::isnan(d1)) return KLS_UNKNOWN;
    if (e == FM.MEXOVF) return d1 < 0 ? KLS_NEG_OVERFLOW : KLS_POS_OVERFLOW;
    if (e == FM.MEXUNF) return d1 < 0 ? KLS_NEG_UNDERFLOW : KLS_POS_UNDERFLOW;
    if (d1 == 0) return KLS_ZERO;
    if (e < -FM.MEXPIN) return KLS_UNKNOWN;

    const double n = FM.NDIG;
    const double K = std::trunc(FM.MEXPIN / 2.01);
    int klass;
    if (e >= K - n + 1) {
        klass = KLS_NEG_NEAR_OVERFLOW;
    } else if (e >= 1) {
        klass = KLS_NEG_LARGE;
        if (e == 1 && std::fabs(d1) == 1) {
            bool one = true;
            const int nd = FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG;
            for (int k = 2; k <= nd && one; ++k) one = MA[k] == 0;
            if (one) klass = KLS_MINUS_ONE;
        }
    } else if (e >= n - K) {
        klass = KLS_NEG_SMALL;
    } else {
        klass = KLS_NEG_NEAR_UNDERFLOW;
    }
    return d1 < 0 ? klass : 16 - klass;
}

// FMSETSPECIAL: MA = the value of code KSPCAS (3..8, 11, 12), words -1..NDIG.
void FMSETSPECIAL(FMNumber& MA, int KSPCAS, double ACC) {
    double e = 0, d1 = 0;
    switch (KSPCAS) {
        case KSP_NEG_OVERFLOW: e = FM.MEXOVF, d1 = -1; break;
        case KSP_POS_OVERFLOW: e = FM.MEXOVF, d1 = 1; break;
        case KSP_NEG_UNDERFLOW: e = FM.MEXUNF, d1 = -1; break;
        case KSP_POS_UNDERFLOW: e = FM.MEXUNF, d1 = 1; break;
        case KSP_MINUS_ONE: e = 1, d1 = -1; break;
        case KSP_PLUS_ONE: e = 1, d1 = 1; break;
        case KSP_ZERO: break;
        case KSP_UNKNOWN: e = FM.MEXUNK, d1 = 1; break;
        default: return;
    }
    const int nd = FM.NDIG < 1 ? 1 : (FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG);
    MA[-1] = ACC;
    MA[0] = e;
    MA[1] = d1;
    for (int k = 2; k <= nd; ++k) MA[k] = 0;
}

// Argument check of the careful path: settings, exponents, leading words,
// then the routine's table.  Cost: a few comparisons per argument (all
// NDIG digits when KCHECK is set).
void FMCHKA(const char* NAME, int NARGS, FMNumber& MA, FMNumber& MB, int& KSPCAS) {
    const int nargs = NARGS >= 2 ? 2 : 1;
    FMNumber* args[2] = {&MA, &MB};
    g_checked = is_name(NAME, "FMSUB") || (is_name(NAME, "FMADD") && FM.KSUBFL == 1) ? Checked::sub
                : is_name(NAME, "FMADD")                                               ? Checked::add
                                                                                       : Checked::other;
    g_checked_nargs = nargs;

    // 1. UNKNOWN in, UNKNOWN out, silently.
    FM.KFLAG = -4;
    KSPCAS = KSP_UNKNOWN;
    for (int i = 0; i < nargs; ++i)
        if ((*args[i])[0] == FM.MEXUNK) return;

    // 2.  A base out of range is left to step 3: its constants are not computable.
    if (FM.MBASE != FM.MBSAVD && FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX) FMBCON();
    FM.KFLAG = 0;
    FMNAME(NAME);

    // 3. Settings, checked where the caller set them (call level 1) or always
    // with KCHECK.  Inside the package NDIG legitimately carries guard digits
    // up to NDG2MX, so nested calls are held to that bound instead.
    if (FM.KLEVEL == 1 || FM.KCHECK != 0) {
        const int ndmax = FM.KLEVEL <= 1 ? NDGUSR : NDG2MX;
        if (FM.NDIG < 2 || FM.NDIG > ndmax) {
            const int was = FM.NDIG;
            FM.KFLAG = -1;
            FM.NDIG = FM.NDIG < 2 ? 2 : ndmax;
            warn_with([&] { put_changed("NDIG", was, FM.NDIG); });
            KSPCAS = KSP_UNKNOWN;
            return;
        }
        if (!(FM.MBASE >= 2 && FM.MBASE <= FM.MBSMAX)) {
            const double was = FM.MBASE;
            FM.KFLAG = -2;
            FM.MBASE = FM.MBASE > FM.MBSMAX ? std::trunc(FM.MBSMAX) : 2;
            FMBCON();
            warn_with([&] { put_changed("MBASE", was, FM.MBASE); });
            KSPCAS = KSP_UNKNOWN;
            return;
        }
    }

    // 4. Exponents in range, or a special value.
    for (int i = 0; i < nargs; ++i) {
        FMNumber& X = *args[i];
        const double e = X[0];
        if ((e >= -FM.MEXPMX && e <= FM.MEXPMX + 1.0) || is_special_value(X)) continue;
        FM.KFLAG = -3;
        make_unknown(X);
        warn_with([] {});
        KSPCAS = KSP_UNKNOWN;
        return;
    }

    // 5. Whole-number words (all digits under KCHECK).
    for (int i = 0; i < nargs; ++i) {
        FMNumber& X = *args[i];
        const int bad = first_invalid_word(X);
        if (bad == 0) continue;
        FM.KFLAG = -4;
        const double value = X[bad - 1];
        warn_with([&] {
            put_invalid(i == 0 ? "MA" : "MB", bad, value);
        });
        make_unknown(X);
        KSPCAS = KSP_UNKNOWN;
        return;
    }

    // 6. The routine's table.
    const int ka = FMKLAS(MA);
    const int kb = nargs == 2 ? FMKLAS(MB) : KLS_ZERO;
    KSPCAS = FMSPECIAL_CODE(NAME, nargs, ka, kb);

    // 7. KFLAG for the special results; an overflow or underflow passed on
    // from an argument is not news, so it is not reported again.
    auto ovun = [](int k) {
        return k == KLS_NEG_OVERFLOW || k == KLS_NEG_UNDERFLOW || k == KLS_POS_UNDERFLOW || k == KLS_POS_OVERFLOW;
    };
    const bool already = ovun(ka) || (nargs == 2 && ovun(kb));
    switch (KSPCAS) {
        case KSP_UNKNOWN:
            FM.KFLAG = -4;
            FMWMSG();
            break;
        case KSP_NEG_OVERFLOW:
        case KSP_POS_OVERFLOW:
            FM.KFLAG = -5;
            if (!already) FMWMSG();
            break;
        case KSP_NEG_UNDERFLOW:
        case KSP_POS_UNDERFLOW:
            FM.KFLAG = -6;
            if (!already) FMWMSG();
            break;
        default:
            break;
    }
}

// Stores the special result of code KSPCAS into MC.
void FMSPRS(FMNumber& MA, FMNumber& MB, FMNumber& MC, int KSPCAS) {
    const bool two = g_checked_nargs == 2;
    const double acc = two ? std::fmin(MA[-1], MB[-1]) : MA[-1];
    const int nd = FM.NDIG < 1 ? 1 : (FM.NDIG > NDG2MX ? NDG2MX : FM.NDIG);
    switch (KSPCAS) {
        case KSP_FIRST:
            if (&MC != &MA)
                for (int k = 0; k <= nd; ++k) MC[k] = MA[k];
            MC[-1] = acc;
            if (g_checked != Checked::other) FM.KFLAG = 1;
            return;
        case KSP_SECOND:
            if (&MC != &MB)
                for (int k = 0; k <= nd; ++k) MC[k] = MB[k];
            MC[-1] = acc;
            if (g_checked == Checked::add) {
                FM.KFLAG = 1;
            } else if (g_checked == Checked::sub && MC[1] != 0) {
                MC[1] = -MC[1];
            }
            return;
        default:
            FMSETSPECIAL(MC, KSPCAS, acc);
            return;
    }
}
