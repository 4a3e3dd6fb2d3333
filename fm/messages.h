// Warnings, overflow/underflow limits, trace output and the frame every public
// routine of the package wears (one call level deeper on entry, trace, one
// level back on exit).
#pragma once

#include "fm/fmnumber.h"

// Writes the warning for the current negative KFLAG on unit 6 under the name
// in CNAMES(1).  Only when KWMODE >= 1 and KLEVEL = 1, so a failure inside a
// nested call is reported once, by the routine the caller called.  With
// KWMODE >= 2 the program stops afterwards (FMSTOP).
void FMWMSG();

// Writes the same warning lines as FMWMSG under the same conditions, but never
// stops.  Used where a routine adds its own lines after the warning and stops
// later itself.  Returns true when something was written.
bool FMWMSG_BODY();

// Applied to a result just moved out of the accumulator, only when KLEVEL >= 1:
// an exponent above MEXPMX + 1 makes it +-OVERFLOW (KFLAG = -5), one below
// -MEXPMX makes it +-UNDERFLOW (KFLAG = -6), the sign taken from the first
// digit; the accuracy word of the replacement is NINT(NDIG * ALG2MB).
// UNKNOWN is left as it is.
void FMLIMT(FMNumber& MA);

// Trace.  All of these write only when KTRACE != 0 and KLEVEL <= KTRLVL;
// KIND 2 (arguments, " Input to " name) needs |KTRACE| >= 2, KIND 1 (result,
// the call-level line) any KTRACE != 0.  The name is CNAMES(KLEVEL).
// FMTRCN: the header, then NARGS (0, 1 or 2) numbers, in decimal when
// KTRACE > 0, as raw words (FMTRCR) when KTRACE < 0.
void FMTRCN(int KIND, FMNumber& MA, FMNumber& MB, int NARGS);
// FMTRCI: the header, then one machine integer (one blank, 18 columns).
void FMTRCI(int KIND, int N);
// FMTRCD: the header, then one double in a 30-column exponential field.
void FMTRCD(int KIND, double X);
// Raw words: exponent and digits 1..ND of MA, unconditionally.
void FMTRCR(FMNumber& MA, int ND);

// Pieces of the above for routines with mixed argument lists (an FMNumber and
// a machine integer, a relation, ...): whether a trace of KIND is due now,
// the header line alone, and single values without a header.
bool FMTRACE_ON(int KIND);
void FMTRACE_HEAD(int KIND);
void FMTRACE_NUMBER(FMNumber& MA);
void FMTRACE_INTEGER(int N);
void FMTRACE_DOUBLE(double X);

// The frame of a public routine.  FMENTER raises KLEVEL; with trace on it also
// names the routine in CNAMES(KLEVEL) and traces the arguments.  FMLEAVE traces
// the result (with trace on) and lowers KLEVEL.  With KTRACE = 0 each is one
// increment or decrement and one test.
void FMENTER_TRACE(const char* name, FMNumber* MA, FMNumber* MB, int NARGS);
void FMENTER_TRACE_INT(const char* name, FMNumber* MA, int IVAL);
void FMENTER_TRACE_DOUBLE(const char* name, double X);

inline void FMENTER(const char* name) {
    ++FM.KLEVEL;
    if (FM.KTRACE != 0) FMENTER_TRACE(name, nullptr, nullptr, 0);
}
inline void FMENTER(const char* name, FMNumber& MA) {
    ++FM.KLEVEL;
    if (FM.KTRACE != 0) FMENTER_TRACE(name, &MA, nullptr, 1);
}
inline void FMENTER(const char* name, FMNumber& MA, FMNumber& MB) {
    ++FM.KLEVEL;
    if (FM.KTRACE != 0) FMENTER_TRACE(name, &MA, &MB, 2);
}
// An FMNumber and a machine integer (FMMPYI, FMDIVI, FMIPWR, ...).
inline void FMENTER(const char* name, FMNumber& MA, int IVAL) {
    ++FM.KLEVEL;
    if (FM.KTRACE != 0) FMENTER_TRACE_INT(name, &MA, IVAL);
}
// A machine integer alone (FMI2M).
inline void FMENTER(const char* name, int IVAL) {
    ++FM.KLEVEL;
    if (FM.KTRACE != 0) FMENTER_TRACE_INT(name, nullptr, IVAL);
}
// A double alone (FMDP2M, FMSP2M).
inline void FMENTER(const char* name, double X) {
    ++FM.KLEVEL;
    if (FM.KTRACE != 0) FMENTER_TRACE_DOUBLE(name, X);
}

// Exit with no result to trace (the routine traced it itself).
inline void FMLEAVE() { --FM.KLEVEL; }
inline void FMLEAVE(FMNumber& MC) {
    if (FM.KTRACE != 0) FMTRCN(1, MC, MC, 1);
    --FM.KLEVEL;
}
// Two results (FMMPYD, FMDIVD, ...).
inline void FMLEAVE(FMNumber& MC, FMNumber& MD) {
    if (FM.KTRACE != 0) FMTRCN(1, MC, MD, 2);
    --FM.KLEVEL;
}
inline void FMLEAVE(int N) {
    if (FM.KTRACE != 0) FMTRCI(1, N);
    --FM.KLEVEL;
}
inline void FMLEAVE(double X) {
    if (FM.KTRACE != 0) FMTRCD(1, X);
    --FM.KLEVEL;
}

// A whole number right-justified in `width` columns, or `width` asterisks when
// it does not fit (or is not finite).  Writes `width` characters and a NUL.
void FMFORMAT_INT(double value, int width, char* out);
