// Square root.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/protocol.h"

namespace {

// R = (R + Q) / 2 for R, Q > 0 of p words whose exponents differ by at
// most one (a Newton step's root and quotient), truncated: the lost unit in
// the last word is far below the step's own error.  One pass for the sum,
// one for the halving, instead of a general addition and a division.
inline bool average(FMNumber& R, FMNumber& Q, int p) {
    if (!(R[1] > 0 && Q[1] > 0) || std::fabs(R[0] - Q[0]) > 1) return false;
    const double base = FM.MBASE;
    FMNumber& A = R[0] >= Q[0] ? R : Q;  // the larger exponent
    FMNumber& B = R[0] >= Q[0] ? Q : R;
    const int d = static_cast<int>(A[0] - B[0]);
    const double ex = A[0];
    double t[NDG2MX + 2];
    t[0] = 0;
    for (int k = 1; k <= d; ++k) t[k] = A[k];
    for (int k = d + 1; k <= p; ++k) t[k] = A[k] + B[k - d];
    for (int k = p; k >= 1; --k) {  // no branch: carries come at random
        const double c = t[k] >= base ? 1.0 : 0.0;
        t[k] -= c * base;
        t[k - 1] += c;
    }
    const int first = t[0] != 0 ? 0 : 1;
    double carry = 0;
    if (base * 0.5 == std::floor(base * 0.5)) {  // an even radix
        // Each word's half plus half a base for an odd word above it: no
        // chain from word to word.
        const double half = base * 0.5;
        double odd = 0;
        for (int k = first; k <= p; ++k) {
            const double v = t[k];
            const double h = static_cast<double>(static_cast<std::int64_t>(v) >> 1);  // v >= 0, whole
            t[k] = h + odd * half;
            odd = v - 2 * h;
        }
        carry = odd;
    } else {
        for (int k = first; k <= p; ++k) {
            const double v = t[k] + carry * base;
            const double h = std::floor(v * 0.5);
            t[k] = h;
            carry = v - 2 * h;
        }
    }
    // A carry out of the sum left t[0] = 0 after the halving and the root
    // in t[1..p] at A's exponent; otherwise t[1] may have become 0.
    if (t[1] == 0) {
        for (int k = 1; k < p; ++k) R[k] = t[k + 1];
        R[p] = std::floor(carry * base * 0.5);
        R[0] = ex - 1;
    } else {
        for (int k = 1; k <= p; ++k) R[k] = t[k];
        R[0] = ex;
    }
    return true;
}

}  // namespace

// FMSQRT: MA >= 0 (negative, UNKNOWN, overflow and +UNDERFLOW give UNKNOWN).
// Method: a double-precision root of the leading digits as the first guess,
// then Newton steps R = (W / R + R) / 2 on the precision ladder, the last at
// the raised precision NDIG + 2 (radix 10**7).  Accuracy: the rounded result
// is within one unit in the last digit, almost always correctly rounded.
void FMSQRT(FMNumber& MA, FMNumber& MB) {
    FMFrame F;
    const bool careful = MA[1] <= 0 || std::fabs(MA[0]) > FM.MEXFST;
    if (!FMENTR(F, "FMSQRT", careful, MA, MB)) return;

    FMNumber W, R;
    FMARGW(F, MA, W);
    // First guess: the double root of the leading words, split into words
    // directly (the guess needs no exact conversion).  W = s * MBASE**(e-1)
    // with 1 <= s < MBASE; an odd e-1 moves one MBASE under the root, so the
    // root y of s or s*MBASE is in [1, MBASE) and R's exponent is whole.
    const int nd = FM.NDIG;
    const double base = FM.MBASE;
    const int kept = std::min(nd, static_cast<int>(FM.DDIGDP) + 2);
    const double e = W[0];
    double s = 0;
    for (int k = kept; k >= 1; --k) s = s / base + W[k];
    double h = e - 1;
    if (h * 0.5 != std::floor(h * 0.5)) {  // odd: h is a whole number
        s *= base;
        h -= 1;
    }
    double y = std::min(std::sqrt(s), std::nextafter(base, 0.0));
    R[-1] = W[-1];
    R[0] = h / 2 + 1;
    for (int k = 1; k <= kept; ++k) {
        const double d = std::min(std::floor(y), base - 1);
        R[k] = d;
        y = (y - d) * base;
    }
    for (int k = kept + 1; k <= nd; ++k) R[k] = 0;
    if (R[1] < 1) R[1] = 1;  // y rounded just below 1

    int ladder[LADRMX];
    int steps = 0;
    FMLADR(ladder, steps);
    FMNumber Q;
    int held = kept;  // words of R that may be nonzero
    for (int j = 0; j < steps; ++j) {
        const int p = ladder[j];
        for (int k = held + 1; k <= p; ++k) R[k] = 0;
        FM.NDIG = p;
        FMDIV(W, R, Q);
        if (!average(R, Q, p)) {
            FMADD(Q, R, R);
            FMDIVI(R, 2, R);
        }
        held = p;
    }
    FM.NDIG = nd;

    R[-1] = F.ACCA;
    if (F.KASAVE == 1) {
        const float bits = static_cast<float>(nd - 1) * FM.ALG2MB +
                           std::log(static_cast<float>(std::fabs(R[1])) + 1.0f) / 0.6931472f;
        R[-1] = std::min(R[-1], static_cast<double>(std::nearbyint(bits)));
    }
    FMEXIT(F, R, MB);
}
