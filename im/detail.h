// Pieces shared by the files of im/: the magnitude form the arithmetic runs
// on, reading and writing IMNumbers, the routine frame and the warnings.
// Internal to im/.
#pragma once

#include <cstdint>

#include "fm/fmnumber.h"
#include "im/im.h"

namespace im_detail {

using u64 = std::uint64_t;

// A magnitude in radix MBASE, least significant digit first.  Room for the
// product of two IMDMAX-digit numbers and the extra word of the division.
inline constexpr int MAGCAP = 2 * IMDMAX + 4;
struct Magnitude {
    int n = 0;  // digit count; 0 for zero
    u64 d[MAGCAP];
};

// MBASE as an integer; valid while the frame says the settings are usable.
u64 radix();

// ---- Magnitude arithmetic (exact; MBASE <= MBSMAX < 2**27) ----

// Drops leading zero digits.
void trim(Magnitude& a);
void set_small(Magnitude& a, u64 value);                 // value < 2**63
int compare(const Magnitude& a, const Magnitude& b);     // -1, 0, 1
void add(const Magnitude& a, const Magnitude& b, Magnitude& r);       // r may alias
void subtract(const Magnitude& a, const Magnitude& b, Magnitude& r);  // a >= b; r may alias
// r = a * b; r must not alias a or b; a.n + b.n <= MAGCAP.
void multiply(const Magnitude& a, const Magnitude& b, Magnitude& r);
// r = a * s for s < 2**32; r may alias a.
void multiply_small(const Magnitude& a, u64 s, Magnitude& r);
// q = a / s, returns a mod s; 0 < s < 2**32; q may alias a.
u64 divide_small(const Magnitude& a, u64 s, Magnitude& q);
// q = a / b, r = a mod b for b != 0; q and r distinct from each other (either
// may alias a or b).
void divide(const Magnitude& a, const Magnitude& b, Magnitude& q, Magnitude& r);
// The value when it is below 2**63, else false.
bool to_u64(const Magnitude& a, u64& value);

// ---- IMNumbers ----

enum class Kind { finite, unknown, overflow, underflow, invalid };

// What MA holds.  A finite value must have an integral exponent in
// 0..IMDMAX and whole digits below MBASE; leading zero digits are allowed.
Kind classify(const IMNumber& MA);
// Reads a finite MA (classify gave finite): sign -1, 0 or 1 and magnitude.
void load(const IMNumber& MA, int& sign, Magnitude& m);
// Writes sign * m into MB.  False (MB untouched) when m has more than IMDMAX
// digits.
bool store(int sign, const Magnitude& m, IMNumber& MB);
// MB = UNKNOWN: exponent MEXUNK, first digit 1, word 2 = 0.
void store_unknown(IMNumber& MB);
// The accuracy word of every IM result.
double fresh_accuracy();
// The words of MA that carry its value: max(2, N), or 2 for a special value
// or an exponent beyond NDG2MX.
int used_words(const IMNumber& MA);

// ---- Frame ----

// Raises KLEVEL, KFLAG = 0, names the routine and traces the arguments (IM
// numbers, then at most one machine integer when has_int).  Returns false
// when MBASE is unusable: KFLAG = -2 has then been set and reported, and the
// caller stores UNKNOWN and leaves.
bool enter(const char* name, IMNumber* a, IMNumber* b, IMNumber* c, bool has_int = false,
           int ival = 0);
// Traces the result and lowers KLEVEL.
void leave(IMNumber& result);
void leave(IMNumber& r1, IMNumber& r2);
void leave_int(int value);
void leave_plain();
// UNKNOWN into MB with KFLAG = -4 and the warning under the routine's name.
void fail(const char* name, IMNumber& MB);
// The warning for the current negative KFLAG under NAME (call level 1 only).
void report(const char* name);
// An IM number on the trace: decimal with KTRACE > 0, raw words below 0.
void trace_number(IMNumber& MA);

// ---- Decimal text ----

// The decimal digits of a magnitude into out (no sign, no terminator);
// returns their count.  out needs IMTEXT characters.
inline constexpr int IMTEXT = 2600;
int decimal_digits(const Magnitude& m, char* out);

}  // namespace im_detail
