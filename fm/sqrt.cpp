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
// The even-radix average without a chain from word to word.  The sums s of
// the words are below 2 MBASE - 1, so a word gives a carry exactly when
// s >= MBASE, unless s = MBASE - 1 meets a carry from below: that case
// (rare) returns false for the serial pass.  Each word of the half is then
// its own word's half plus half a base for an odd word above it.
inline bool average_even(double* t, FMNumber& A, FMNumber& B, int d, int p, FMNumber& R) {
    using fm_core::DoublePair;
    using fm_core::MaskPair;
    const double base = FM.MBASE, half = base * 0.5, edge = base - 1;
    const double ex = A[0];
    double s[NDG2MX + 6];
    s[0] = 0;
    MaskPair hit{0, 0};
    const DoublePair vedge{edge, edge};
    if (d == 1) {
        s[1] = A[1];
        if (s[1] == edge) hit[0] = -1;
    }
    int k = d + 1;
    for (; k < p; k += 2) {
        const DoublePair v = fm_core::load_pair(&A[k]) + fm_core::load_pair(&B[k - d]);
        hit |= v == vedge;
        fm_core::store_pair(s + k, v);
    }
    if (k == p) {
        s[p] = A[p] + B[p - d];
        if (s[p] == edge) hit[0] = -1;
    }
    if ((hit[0] | hit[1]) != 0) {
        for (int j = 1; j <= p; ++j) t[j] = s[j];
        return false;
    }
    s[p + 1] = s[p + 2] = s[p + 3] = 0;
    // Word k of the normalized sum from s[k] and the carry of s[k + 1]; its
    // half rounded down as v / 2 - 1/4 rounded to whole (v < 2**51).  The
    // word above a pair's first is the previous pair's second.
    constexpr double magic = 6755399441055744.0;  // 1.5 * 2**52
    const DoublePair vbase{base, base}, one{1, 1}, vhalf{half, half}, quarter{0.25, 0.25}, vmagic{magic, magic},
        pointfive{0.5, 0.5}, two{2, 2};
    const MaskPair above{1, 2};
    const double t0 = s[1] >= base ? 1.0 : 0.0;
    const double t1 = (s[1] - t0 * base) + (s[2] >= base ? 1.0 : 0.0);
    // Without a carry out of the sum, a top word of 1 halves to 0 and the
    // root moves a word up.
    const int shift = t0 == 0 && t1 <= 1 ? 1 : 0;
    const double tu = shift ? t1 : t0;
    DoublePair tprev{tu, tu}, hprev;
    hprev = ((tprev * pointfive - quarter) + vmagic) - vmagic;
    const auto halves = [&](const double* at) {
        const DoublePair x = fm_core::load_pair(at), x1 = fm_core::load_pair(at + 1);
        const MaskPair c = x >= vbase, c1 = x1 >= vbase;
        const DoublePair t = (x - reinterpret_cast<DoublePair>(c & reinterpret_cast<MaskPair>(vbase))) +
                             reinterpret_cast<DoublePair>(c1 & reinterpret_cast<MaskPair>(one));
        const DoublePair h = ((t * pointfive - quarter) + vmagic) - vmagic;
        const DoublePair tup = __builtin_shuffle(tprev, t, above), hup = __builtin_shuffle(hprev, h, above);
        tprev = t;
        hprev = h;
        return h + (tup - two * hup) * vhalf;
    };
    k = 1 + shift;
    for (; k < p + shift; k += 2) fm_core::store_pair(&R[k - shift], halves(s + k));
    if (k == p + shift) R[p] = halves(s + k)[0];
    R[0] = ex - shift;
    return true;
}

inline bool average(FMNumber& R, FMNumber& Q, int p, bool even) {
    if (!(R[1] > 0 && Q[1] > 0) || std::fabs(R[0] - Q[0]) > 1) return false;
    const double base = FM.MBASE;
    FMNumber& A = R[0] >= Q[0] ? R : Q;  // the larger exponent
    FMNumber& B = R[0] >= Q[0] ? Q : R;
    const int d = static_cast<int>(A[0] - B[0]);
    const double ex = A[0];
    double t[NDG2MX + 4];
    t[0] = 0;
    if (even) {
        if (average_even(t, A, B, d, p, R)) return true;
    } else {
        for (int k = 1; k <= d; ++k) t[k] = A[k];
        for (int k = d + 1; k <= p; ++k) t[k] = A[k] + B[k - d];
    }
    for (int k = p; k >= 1; --k) {  // no branch: carries come at random
        const double c = t[k] >= base ? 1.0 : 0.0;
        t[k] -= c * base;
        t[k - 1] += c;
    }
    const int first = t[0] != 0 ? 0 : 1;
    double carry = 0;
    if (even) {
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
    static double below_base = 0, below_of = 0;
    if (below_of != base) {
        below_base = std::nextafter(base, 0.0);
        below_of = base;
    }
    double y = std::min(std::sqrt(s), below_base);
    R[-1] = W[-1];
    R[0] = h / 2 + 1;
    for (int k = 1; k <= kept; ++k) {
        const double d = std::min(std::floor(y), base - 1);
        R[k] = d;
        y = (y - d) * base;
    }
    // (Words past `kept` are cleared by the ladder's steps as they come in.)
    if (R[1] < 1) R[1] = 1;  // y rounded just below 1

    // The ladder depends only on NDIG and DDIGDP: kept from the last call.
    static int ladder[LADRMX];
    static int steps = 0, ladder_nd = -1;
    static double ladder_base = 0;  // the DDIGDP it was made for
    if (nd != ladder_nd || FM.DDIGDP != ladder_base) {
        FMLADR(ladder, steps);
        ladder_nd = nd;
        ladder_base = FM.DDIGDP;
    }
    const bool even = base * 0.5 == std::floor(base * 0.5);
    FMNumber Q;
    int held = kept;  // words of R that may be nonzero
    for (int j = 0; j < steps; ++j) {
        const int p = ladder[j];
        for (int k = held + 1; k <= p; ++k) R[k] = 0;
        FM.NDIG = p;
        FMDIV(W, R, Q);
        if (!average(R, Q, p, even)) {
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
