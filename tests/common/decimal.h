// Exact decimal references for the text conversions, through GMP integers.
// Both assume radix 10**7 (the calculator's base).
#pragma once

#include <string>

#include "fm/fmnumber.h"

namespace testutil {

// The exact decimal value of x rounded half away from zero to d significant
// digits, as "1PEw.d" lays it out: right-justified in w columns, letter M;
// w asterisks when it does not fit.
std::string exact_1pe(const FMNumber& x, int w, int d);

// True when got is the value of text ([-]digits.digitsE[-]exponent) rounded
// to NDIG words, to nearest with ties to an even last word.
bool rounds_exactly(const std::string& text, const FMNumber& got);

}  // namespace testutil
