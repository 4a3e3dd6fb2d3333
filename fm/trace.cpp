// Trace output on unit 6: the entry and exit lines of public routines and the
// numbers they receive and return, in decimal or as raw words.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fm/messages.h"
#include "fm/textio.h"

namespace {

const char* current_name() {
    const int level = FM.KLEVEL < 0 ? 0 : (FM.KLEVEL > 50 ? 50 : FM.KLEVEL);
    return FM.CNAMES[level];
}

}  // namespace

// Whether a trace of KIND (2 arguments, 1 result) is due at this call level.
bool FMTRACE_ON(int KIND) {
    if (FM.KTRACE == 0 || FM.KLEVEL > FM.KTRLVL) return false;
    return KIND != 2 || std::abs(FM.KTRACE) >= 2;
}

// The header line: " Input to NAME" for arguments, the call-level line (with
// KFLAG when it is not 0) for results.
void FMTRACE_HEAD(int KIND) {
    char line[160];
    const char* name = current_name();
    if (KIND == 2) {
        std::snprintf(line, sizeof line, " Input to %.6s", name);
        FMPUTLINE(line);
        return;
    }
    char level[8], base[16], ndig[16], kflag[8];
    FMFORMAT_INT(FM.KLEVEL, 2, level);
    FMFORMAT_INT(FM.MBASE, 10, base);
    FMFORMAT_INT(FM.NDIG, 6, ndig);
    if (FM.KFLAG == 0) {
        std::snprintf(line, sizeof line, " %.6s%15sCall level =%s%5sMBASE =%s%5sNDIG =%s", name, "", level,
                      "", base, "", ndig);
    } else {
        FMFORMAT_INT(FM.KFLAG, 3, kflag);
        std::snprintf(line, sizeof line, " %.6s%6sCall level =%s%4sMBASE =%s%4sNDIG =%s%4sKFLAG =%s", name, "",
                      level, "", base, "", ndig, "", kflag);
    }
    FMPUTLINE(line);
}

// One number: decimal (FMPRNT) when KTRACE > 0, raw words when KTRACE < 0.
void FMTRACE_NUMBER(FMNumber& MA) {
    if (FM.KTRACE > 0)
        FMPRNT(MA);
    else
        FMTRCR(MA, FM.NDIG);
}

// A machine integer: one blank and 18 columns.
void FMTRACE_INTEGER(int N) {
    char line[32];
    line[0] = ' ';
    FMFORMAT_INT(N, 18, line + 1);
    FMPUTLINE(line);
}

// A double: 17 significant digits in a 30-column exponential field.
void FMTRACE_DOUBLE(double X) {
    char line[64];
    std::snprintf(line, sizeof line, "%30.16E", X);
    FMPUTLINE(line);
}

void FMTRCN(int KIND, FMNumber& MA, FMNumber& MB, int NARGS) {
    if (!FMTRACE_ON(KIND)) return;
    FMTRACE_HEAD(KIND);
    if (NARGS >= 1) FMTRACE_NUMBER(MA);
    if (NARGS >= 2) FMTRACE_NUMBER(MB);
}

void FMTRCI(int KIND, int N) {
    if (!FMTRACE_ON(KIND)) return;
    FMTRACE_HEAD(KIND);
    FMTRACE_INTEGER(N);
}

void FMTRCD(int KIND, double X) {
    if (!FMTRACE_ON(KIND)) return;
    FMTRACE_HEAD(KIND);
    FMTRACE_DOUBLE(X);
}

// Raw words of MA: the exponent in 19 columns after one blank, then digits
// 1..ND in fields of w = trunc(log10 MBASE) + 2 columns, m to a line, where
// m = (KSCRWD - 23) / w, cut to a multiple of 5 above 10.  The first line holds
// the exponent and m digits, continuation lines m digits after 22 blanks.
// A screen too narrow for one field still gets one digit a line.
void FMTRCR(FMNumber& MA, int ND) {
    if (ND < 0) ND = 0;
    if (ND > NDG2MX) ND = NDG2MX;
    // Settings are the caller's to corrupt: keep w and m within the line.
    const double digits = FM.MBASE >= 1 ? std::trunc(std::log10(FM.MBASE)) : 0;
    const int w = digits < 18 ? static_cast<int>(digits) + 2 : 20;
    long long m = (static_cast<long long>(FM.KSCRWD) - 23) / w;
    if (m > 10) m -= m % 5;
    if (m < 1) m = 1;
    if (m > NDG2MX) m = NDG2MX;

    char line[24 + 20 * NDG2MX];
    int pos = 0;
    line[pos++] = ' ';
    FMFORMAT_INT(MA[0], 19, line + pos);
    pos += 19;
    int on_line = 0;
    for (int k = 1; k <= ND; ++k) {
        if (on_line == m) {
            FMPUTLINE(line, pos);
            std::memset(line, ' ', 22);
            pos = 22;
            on_line = 0;
        }
        FMFORMAT_INT(MA[k], w, line + pos);
        pos += w;
        ++on_line;
    }
    FMPUTLINE(line, pos);
}

// The frame's entry trace.
void FMENTER_TRACE(const char* name, FMNumber* MA, FMNumber* MB, int NARGS) {
    FMNAME(name);
    if (!FMTRACE_ON(2)) return;
    FMTRACE_HEAD(2);
    if (NARGS >= 1 && MA) FMTRACE_NUMBER(*MA);
    if (NARGS >= 2 && MB) FMTRACE_NUMBER(*MB);
}

void FMENTER_TRACE_INT(const char* name, FMNumber* MA, int IVAL) {
    FMNAME(name);
    if (!FMTRACE_ON(2)) return;
    FMTRACE_HEAD(2);
    if (MA) FMTRACE_NUMBER(*MA);
    FMTRACE_INTEGER(IVAL);
}

void FMENTER_TRACE_DOUBLE(const char* name, double X) {
    FMNAME(name);
    if (!FMTRACE_ON(2)) return;
    FMTRACE_HEAD(2);
    FMTRACE_DOUBLE(X);
}
