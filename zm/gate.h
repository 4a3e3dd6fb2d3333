// The entry and exit steps that the complex routines share: the fast entry,
// the full entry check ZMGATE, the exits ZMDONE (complex result) and ZMDONR
// (real result) and the warning routine.  Internal to zm/, but public so that
// other layers may build routines of the same pattern.
#pragma once

#include "fm/fmnumber.h"

// What the entry step saves of the caller's state and hands to the exit.
struct ZMFrame {
    const char* NAME = nullptr;  // the routine's name
    int KRESLT = 0;              // 0 = compute, 12 = result already UNKNOWN
    int NDSAVE = 0;              // caller's NDIG
    int MXSAVE = 0;              // caller's MEXPMX
    int KASAVE = 0;              // caller's KACCTR
    int KOVUN = 0;               // 1 when an input part was overflow or underflow
    int KTSAVE = 0;              // caller's KTRACE (the fast path turns tracing off)
    int KWSAVE = 0;              // caller's KWMODE
    int KGSAVE = 0;              // caller's KANGLE
    double ACC = 0;              // smallest accuracy word of the input parts
};

// The full entry check.  NARGS is 1 or 2 (MB is not looked at for 1; pass MA
// twice).  Raises KLEVEL, sets KFLAG = 0, pushes NAME, traces, checks the
// settings and the inputs (at call level 1 or with KCHECK on), adds guard
// digits.  KRESLT = 0: the frame is open with NDIG raised, KACCTR = 1 and
// MEXPMX = MEXPIN.  Otherwise MC is UNKNOWN, everything is restored and KLEVEL
// is back where it was.
void ZMGATE(const char* NAME, ZMNumber& MA, ZMNumber& MB, int NARGS, ZMNumber& MC,
            int& KRESLT, int& NDSAVE, int& MXSAVE, int& KASAVE, int& KOVUN);
// The same for a routine with a real result.
void ZMGATR(const char* NAME, ZMNumber& MA, FMNumber& MC, int& KRESLT, int& NDSAVE,
            int& MXSAVE, int& KASAVE, int& KOVUN);

// The common entry step: the fast path when KCHECK is 0 and every input part's
// exponent is within MEXFST, ZMGATE otherwise; then guard digits (when
// `guard` is true) as in ZMGATE.  Fills F; returns false when the routine is
// done (MC already UNKNOWN, or KFLAG = -9).
bool ZMENTR(ZMFrame& F, const char* NAME, ZMNumber& MA, ZMNumber& MB, int NARGS,
            ZMNumber& MC, bool guard);

// Exit with a complex result: MA (working precision) rounded into MB at
// NDSAVE digits, settings restored, KFLAG from the result, warning, trace,
// KLEVEL - 1.  MA may be MB.
void ZMDONE(ZMNumber& MA, ZMNumber& MB, int NDSAVE, int MXSAVE, int KASAVE, int KOVUN);
// Exit with a real result (the -4 of an UNKNOWN result only when KFLAG is not
// already negative).
void ZMDONR(FMNumber& MA, FMNumber& MB, int NDSAVE, int MXSAVE, int KASAVE, int KOVUN);

// True when ZMENTR would take its fast path with tracing off: sound settings,
// KCHECK and KTRACE 0, every input part within MEXFST.  A routine that
// computes at the caller's precision from such inputs has nothing to check
// or settle at its exit.
bool ZMQUICK(const ZMNumber& MA, const ZMNumber& MB, int NARGS);

// Exits of a frame opened by ZMENTR: KTRACE, KWMODE and KANGLE back to the
// caller's, each result part's accuracy word lowered to F.ACC, then ZMDONE or
// ZMDONR.
void ZMEXIT(ZMFrame& F, ZMNumber& MA, ZMNumber& MB);
void ZMEXITR(ZMFrame& F, FMNumber& MA, FMNumber& MB);
// Exit of a routine that computed straight into its result at the caller's
// precision (ZMADD, ZMMPYI, ...): KFLAG from the result, warning, trace,
// settings back, KLEVEL - 1.
void ZMFINISH(ZMFrame& F, ZMNumber& MC);
// Puts back the caller's KTRACE, KWMODE, KANGLE, NDIG, MEXPMX and KACCTR.
void ZMRESTORE(const ZMFrame& F);

// Raises NDIG by `digits` inside an open frame.  At NDG2MX or beyond:
// KFLAG = -9, the warning, MC = UNKNOWN and false.
bool ZMRAISE(int digits, ZMNumber& MC);

// True for UNKNOWN, +-OVERFLOW and +-UNDERFLOW.
inline bool ZMSPECIAL(const FMNumber& MA) { return MA[0] >= FM.MEXOVF || MA[0] <= -FM.MEXOVF; }

// Writes the FM warning for the current KFLAG under the name on top of the
// name stack, when KWMODE > 0, KFLAG < 0 and KLEVEL = 1.
void ZMWARN();

// Builds UNKNOWN in both parts (words -1..NDIG), accuracy NINT(NDIG*ALG2MB).
void ZMST2U(ZMNumber& MA);
