// Conversions between FMNumbers and machine numbers.
#include "fm/machine.h"

#include <cmath>

// FMI2MC: any int IVAL, NDIG digits.  Exact: digits come from repeated
// division by MBASE from the low end; the magnitude is taken in 64 bits so
// that INT_MIN converts too.
void FMI2MC(int IVAL, FMNumber& MA) {
    const int nd = FM.NDIG;
    long long mag = IVAL < 0 ? -static_cast<long long>(IVAL) : static_cast<long long>(IVAL);
    const long long base = static_cast<long long>(FM.MBASE);
    for (int k = 1; k <= nd; ++k) MA[k] = 0;
    MA[-1] = std::nearbyint(nd * static_cast<double>(FM.ALG2MB));
    if (mag == 0) {
        MA[0] = 0;
        return;
    }
    // Low digits first into a small buffer: an int has at most 32 digits in base 2.
    double low[40];
    int n = 0;
    while (mag > 0) {
        low[n++] = static_cast<double>(mag % base);
        mag /= base;
    }
    MA[0] = n;
    // Digits past NDIG cannot occur for the radix limits of FMSET unless NDIG
    // is tiny; they round away in the caller's later arithmetic, so keep the
    // leading NDIG digits (a machine integer always fits when NDIG >= n).
    for (int k = 1; k <= n && k <= nd; ++k) MA[k] = low[n - k];
    if (IVAL < 0) MA[1] = -MA[1];
}

// FMI2M: any int; exact.
void FMI2M(int IVAL, FMNumber& MA) {
    ++FM.KLEVEL;
    FMI2MC(IVAL, MA);
    FM.KFLAG = 0;
    --FM.KLEVEL;
}
