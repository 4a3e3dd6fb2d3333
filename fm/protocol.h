// The calling protocol shared by the elementary functions and FMSQRT, the
// series helpers (negligible-term stop, shrinking term precision) and the
// precision ladder of the Newton iterations.
//
// A public routine follows this pattern:
//
//   void FMLN(FMNumber& MA, FMNumber& MB) {
//       FMFrame F;
//       bool careful = MA[1] <= 0 || std::fabs(MA[0]) > FM.MEXFST;
//       if (!FMENTR(F, "FMLN", careful, MA, MB)) return;  // special result or -9: done
//       FMNumber& X = ...work number...;
//       FMARGW(F, MA, X);                  // the argument at working precision
//       ... compute the result into a work number R at the raised NDIG ...
//       FMEXIT(F, R, MB);               // round back once, restore, warn, KLEVEL - 1
//   }
//
// Between FMENTR (returning true) and FMEXIT the frame is open: KLEVEL has
// been raised, NDIG carries the guard digits (outermost call only), KACCTR
// is 0 and MEXPMX is MEXPIN.  Inside, the routine may change NDIG (extra
// digits) and suppress warnings (FMWOFF()): the exit restores NDIG, MEXPMX,
// KACCTR and KWMODE from the frame.  Every path out of the routine after a true
// FMENTR must go through FMEXIT (or FMEXITU for an early UNKNOWN/-9 exit),
// exactly once.  The result may be the same object as an argument: FMENTR
// reads everything it needs from the arguments before anything is written.
#pragma once

#include <cstdint>

#include "fm/fmnumber.h"

// Saved state of one protocol frame: what the caller had, restored at exit.
struct FMFrame {
    const char* NAME = nullptr;  // the routine's name, for warnings
    int NDSAVE = 0;              // caller's NDIG
    int KASAVE = 0;              // caller's KACCTR
    int MXSAVE = 0;              // caller's MEXPMX
    int KWSAVE = 0;              // caller's KWMODE (for routines that suppress warnings)
    int NARGS = 0;               // FMNumber arguments: 1 or 2
    double ACCA = 0;             // accuracy word of the first argument
    double ACCB = 0;             // accuracy word of the second argument (2 args)
    bool KOVUN = false;          // an argument was an overflow or underflow value
    int KSPCAS = 0;              // special-case code from FMCHKA (0 = compute)
};

// Protocol steps 1-4 for a routine of one argument MA and result MB.
//   careful: the routine's own careful-path condition (zero, sign,
//            |exponent| > MEXFST ...); KCHECK != 0 forces it as well.
// Returns false when the routine is finished: a special result has been
// stored in MB (codes 1-8, 11, 12 by FMSPRS), or the precision could not be
// raised (MB = UNKNOWN, KFLAG = -9, warning).  KLEVEL is then back where it
// was.  Returns true when the routine is to compute: the frame is open.
// F.KSPCAS is 0, or one of the pi codes 9, 10, 13, 14, 15 that FMASIN,
// FMACOS and FMATAN build themselves (frame open, then FMEXIT as usual).
bool FMENTR(FMFrame& F, const char* name, bool careful, FMNumber& MA, FMNumber& MB);
// The same for a routine of two arguments MA, MB and result MC.
bool FMENTR(FMFrame& F, const char* name, bool careful, FMNumber& MA, FMNumber& MB,
            FMNumber& MC);

// Protocol step 5: W = MA (held at the caller's F.NDSAVE digits) moved to
// the working precision NDIG, W's accuracy word nint(NDIG x ALG2MB).  W may
// be MA.
void FMARGW(FMFrame& F, FMNumber& MA, FMNumber& W);

// Protocol step 6: MR holds the result at the current NDIG (the working
// precision, possibly grown by the routine).  Bound its
// accuracy word, round it into MB at the caller's NDIG (warnings suppressed),
// restore NDIG, MEXPMX, KACCTR, turn KFLAG = 1 into 0, warn (under F.NAME)
// when the result is OVERFLOW/UNDERFLOW and no argument was, or UNKNOWN and
// KFLAG != -9, trace the result and lower KLEVEL.  MR may be MB.
void FMEXIT(FMFrame& F, FMNumber& MR, FMNumber& MB);

// Early exit from an open frame with no result: MB = UNKNOWN, KFLAG = kflag
// (-4 or -9), then as FMEXIT (the warning is issued for -9 too).
void FMEXITU(FMFrame& F, int kflag, FMNumber& MB);

// Exit without rounding for a result that is already final (an early
// OVERFLOW/UNDERFLOW such as FMEXP's overflow test): store MR in MB as it
// is, restore, warn when KFLAG < 0, lower KLEVEL.
void FMEXITS(FMFrame& F, FMNumber& MR, FMNumber& MB);

// Raise NDIG by the guard digits of an outermost call: max(NGRDB - 1, 2) at
// KLEVEL = 1, nothing at inner calls.  Returns false (NDIG unchanged) when
// the result would pass NDG2MX.  FMENTR uses it; exposed for routines with
// their own entry (FMNINT, FMDP2M ...).
bool FMGRDR(int extra_when_outermost);

// Warning-suppression helpers: "warnings suppressed" = KWMODE 0 for a while.
inline int FMWOFF() { int k = FM.KWMODE; FM.KWMODE = 0; return k; }
inline void FMWON(int saved) { FM.KWMODE = saved; }

// ---- Series helpers -------------------------------------------------------
//
// A series sums at full working precision P while each new term is formed at
// a shrinking precision.  Pattern:
//
//   int P = FM.NDIG;
//   ... SUM = first term, TERM = first term ...
//   for (;;) {
//       FMSTRM(SUM, TERM, P);            // NDIG = precision for the next term
//       ... form the next TERM at the current NDIG ...
//       if (FMSADD(SUM, TERM, P)) break; // NDIG = P; true: term was negligible
//   }
//
// FMSTRM sets NDIG = max(P - (exponent of SUM - exponent of TERM), 2), never
// above P: digits the sum cannot use are not computed.
void FMSTRM(FMNumber& SUM, FMNumber& TERM, int P);
// SUM = SUM + TERM at precision P.  TERM was formed at the current NDIG; its
// words past that are cleared first (the value is unchanged) so that it can
// be read at P.  Leaves NDIG = P.  Returns true when FMADD reported KFLAG = 1
// (the term did not change the sum): the negligible-term stop.  KFLAG is
// left as FMADD set it.  A term a word or more below the sum is added in
// place over the words it reaches, with the same words and flags as FMADD.
bool FMSADD(FMNumber& SUM, FMNumber& TERM, int P);

// TERM = TERM / (n (n + 1)), the two factors of a series term: one short
// division when their product is below MBSMAX, two otherwise.
void series_divide_by_pair(FMNumber& TERM, std::int64_t n);
// Y = S[0] + X (S[1] + X (S[2] + ... + X S[J - 1])) at precision P (NDIG is
// left at P): J concurrent sums, sum i holding every J-th term without its
// factor X**i, combined by Horner's rule.
void series_horner(FMNumber* S, int J, FMNumber& X, FMNumber& Y, int P);

// ---- Precision ladder -----------------------------------------------------

// Capacity a ladder list must have.
inline constexpr int LADRMX = 40;
// LIST(1..COUNT) in LIST[0..COUNT-1]: the precisions of a Newton iteration in
// increasing order, ending with the current NDIG.
void FMLADR(int* LIST, int& COUNT);
