// The vector variants of the product kernels (four doubles with fused
// multiply-add) and the choice of variant for the processor.
#include "fm/kernel_mpy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "fm/arith.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fm_core {

#if defined(__x86_64__)

bool avx2_fma_usable() {
    static const bool usable = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return usable;
}

#define AVX2_FMA __attribute__((target("avx2,fma"), always_inline)) inline

// Lanes hold the words c + 1, c, c - 1, c - 2 (from the back): what passes
// into a lane comes from the lane before it, the first lane's from the last
// lane of the group behind.
AVX2_FMA __m256d from_behind(__m256d behind, __m256d q) {
    return _mm256_shuffle_pd(_mm256_permute2f128_pd(behind, q, 0x21), q, 0x5);
}

// The column sums as the generic kernel forms them: four neighbouring columns
// c .. c - 3 per pass over X, four digits of X per step, so that a pass over
// 18 digits is five steps of four fused multiply-adds.
//
// The normalization is not one carry chain (a division in every link) but
// two splits of every word at once, to the nearest multiple of MBASE = 10**7,
// then one borrow.  A column sum S <= DPIMAX < 2**53 is q MBASE + r with
// q <= 9.01e8 and |r| <= MBASE / 2 + 2 (q, the product with the rounded
// reciprocal rounded to a whole number, is within 2e-7 of S / MBASE; the
// remainder, a small whole number, is exact); r plus the q of the word behind
// is again split into q' <= 91 and r'; u = r' plus the q' behind lies in
// (-MBASE / 2 - 3, MBASE / 2 + 94).  A negative u borrows one from the word
// in front.  Two things are left for a last pass, both rare: a word with
// u = 0 and a borrow from behind is -1, and a spare word of MBASE - 1 may
// come out as -1 with its MBASE in column 0.  The words come out of the sums
// four at a time from the back, so each group needs only what the group
// behind passes on.  For the radix 10**7 only.
AVX2_FMA void columns_avx2(const FMNumber& X, const FMNumber& Y, int na, int nb, int last, double* w) {
    // xb[i] = |X digit i| for i = 1..na, zero from na + 1 on (a step may read
    // three words past the pass).  yr[m] = |Y digit nb + 1 - m|, zero outside
    // 1..nb: a step of the group of column c reads yr from
    // nb + 1 - c + ilo >= -2 up to nb + 9.
    alignas(32) double xb[NDG2MX + 8];
    alignas(32) double yb[NDG2MX + 24];
    const __m256d zero = _mm256_setzero_pd();
    int i = 1;
    for (; i + 3 <= na; i += 4) _mm256_storeu_pd(xb + i, _mm256_loadu_pd(&X[i]));
    for (; i <= na; ++i) xb[i] = X[i];
    _mm256_storeu_pd(xb + na + 1, zero);
    _mm256_storeu_pd(xb + na + 5, zero);
    xb[1] = std::fabs(X[1]);
    double* yr = yb + 8;
    _mm256_storeu_pd(yr - 7, zero);
    _mm256_storeu_pd(yr - 3, zero);
    int m = 1;
    for (; m + 3 <= nb; m += 4) _mm256_storeu_pd(yr + m, _mm256_permute4x64_pd(_mm256_loadu_pd(&Y[nb - 2 - m]), 0x1B));
    for (; m <= nb; ++m) yr[m] = Y[nb + 1 - m];
    yr[nb] = std::fabs(Y[1]);
    _mm256_storeu_pd(yr + nb + 1, zero);
    _mm256_storeu_pd(yr + nb + 5, zero);
    yr[nb + 9] = 0;

    const __m256d base = _mm256_set1_pd(1.0e7), inv = _mm256_set1_pd(1.0e-7), one = _mm256_set1_pd(1.0);
    const __m256d magic = _mm256_set1_pd(6755399441055744.0);  // 1.5 * 2**52
    __m256d q1_behind = zero, q2_behind = zero, borrow_behind = zero, below = zero, word = zero;
    // Groups down to the one that holds column 1 (word 2, the spare word).
    int c = last - 1;
    for (; c >= 1; c -= 4) {
        const int ilo = std::max(1, c - 3 - nb), ihi = std::min(na, c - 1);
        const double* yd = yr + (nb + 1 - c);
        __m256d s = zero, t = zero, u = zero, v = zero;
        for (int i = ilo; i <= ihi; i += 4) {
            const __m256d a = _mm256_loadu_pd(xb + i);
            s = _mm256_fmadd_pd(a, _mm256_loadu_pd(yd + i), s);
            t = _mm256_fmadd_pd(a, _mm256_loadu_pd(yd + i + 1), t);
            u = _mm256_fmadd_pd(a, _mm256_loadu_pd(yd + i + 2), u);
            v = _mm256_fmadd_pd(a, _mm256_loadu_pd(yd + i + 3), v);
        }
        // Lanes summed: [s, t, u, v] as one vector.
        const __m256d st = _mm256_hadd_pd(s, t), uv = _mm256_hadd_pd(u, v);
        const __m256d sums = _mm256_add_pd(_mm256_permute2f128_pd(st, uv, 0x20), _mm256_permute2f128_pd(st, uv, 0x31));
        const __m256d q1 = _mm256_sub_pd(_mm256_fmadd_pd(sums, inv, magic), magic);
        const __m256d r1 = _mm256_add_pd(_mm256_fnmadd_pd(q1, base, sums), from_behind(q1_behind, q1));
        const __m256d q2 = _mm256_sub_pd(_mm256_fmadd_pd(r1, inv, magic), magic);
        const __m256d r2 = _mm256_add_pd(_mm256_fnmadd_pd(q2, base, r1), from_behind(q2_behind, q2));
        const __m256d borrow = _mm256_cmp_pd(r2, zero, _CMP_LT_OQ);
        word = _mm256_sub_pd(_mm256_add_pd(r2, _mm256_and_pd(borrow, base)),
                             _mm256_and_pd(from_behind(borrow_behind, borrow), one));
        q1_behind = q1;
        q2_behind = q2;
        borrow_behind = borrow;
        if (c < 5) break;
        below = _mm256_or_pd(below, word);  // the sign bit of a negative word
        // Words c - 2 .. c + 1 in memory order.
        _mm256_storeu_pd(w + c - 2, _mm256_permute4x64_pd(word, 0x1B));
    }
    // The last group: columns c .. 1 are words c + 1 .. 2.  What passes from
    // column 1 (lane c - 1) beyond the spare word is its q' less its borrow.
    alignas(32) double out[4], beyond[4];
    _mm256_store_pd(out, word);
    _mm256_store_pd(beyond, _mm256_sub_pd(q2_behind, _mm256_and_pd(borrow_behind, one)));
    const double spill = beyond[c - 1];
    bool fix = _mm256_movemask_pd(below) != 0 || spill != 0;
    for (int k = 0; k < c; ++k) {
        w[c + 1 - k] = out[k];
        fix |= out[k] < 0;
    }
    if (fix) {
        carry_down(w, 3, last);
        w[2] += spill * 1.0e7;
    }
}

// The mask of lanes 0 .. count - 1 (none for count <= 0, all for count >= 4).
AVX2_FMA __m256i first_lanes(int count) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), _mm256_set_epi64x(3, 2, 1, 0));
}

// Lanes in memory order (lane l + 1 holds the word after lane l's): what
// passes into lane l comes from lane l + 1, into lane 3 from lane 0 of the
// next vector.
AVX2_FMA __m256d from_ahead(__m256d a, __m256d b) {
    return _mm256_shuffle_pd(a, _mm256_permute2f128_pd(a, b, 0x21), 0x5);
}

// v with lane `lane` (0..3) taken from s.  The blend needs its mask as an
// immediate, which only a constant lane gives; the unrolled loops make it one
// when optimizing, and the switch keeps an unoptimized build compiling.
AVX2_FMA __m256d with_lane(__m256d v, __m256d s, int lane) {
    switch (lane) {
        case 0: return _mm256_blend_pd(v, s, 1);
        case 1: return _mm256_blend_pd(v, s, 2);
        case 2: return _mm256_blend_pd(v, s, 4);
        default: return _mm256_blend_pd(v, s, 8);
    }
}

// The lanes l of a vector whose l-th word is Y digit j0 + l that hold
// digits 1..N (all bits), with digit 1's sign bit cleared.
template <int N>
AVX2_FMA __m256d digit_lanes(int j0) {
    auto lane = [](int j) -> long long { return j < 1 || j > N ? 0 : j == 1 ? 0x7fffffffffffffffLL : -1LL; };
    return _mm256_castsi256_pd(_mm256_set_epi64x(lane(j0 + 3), lane(j0 + 2), lane(j0 + 1), lane(j0)));
}
// The same lanes as a load mask (sign bits set).
template <int N>
AVX2_FMA __m256i load_lanes(int j0) {
    auto lane = [](int j) -> long long { return j < 1 || j > N ? 0 : -1LL; };
    return _mm256_set_epi64x(lane(j0 + 3), lane(j0 + 2), lane(j0 + 1), lane(j0));
}

// The column sums of columns_fixed or square_fixed (S sets of K vectors)
// normalized into w[2..L] as the comment of columns_fixed says.
template <int K, int S, int L>
AVX2_FMA void finish_columns(__m256d (&sums)[S][K], double* w) {
    const __m256d zero = _mm256_setzero_pd();
    __m256d col[K + 1];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) col[k] = S == 2 ? _mm256_add_pd(sums[0][k], sums[S - 1][k]) : sums[0][k];
    if constexpr (L % 4 != 0) {  // columns L .. 4K - 1 are not part of the product
        constexpr int keep = L % 4;
        col[K - 1] = _mm256_blend_pd(zero, col[K - 1], (1 << keep) - 1);
    }
    col[K] = zero;

    const __m256d base = _mm256_set1_pd(1.0e7), inv = _mm256_set1_pd(1.0e-7), one = _mm256_set1_pd(1.0);
    const __m256d magic = _mm256_set1_pd(6755399441055744.0);  // 1.5 * 2**52
    __m256d q[K + 1], r[K];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) {
        q[k] = _mm256_sub_pd(_mm256_fmadd_pd(col[k], inv, magic), magic);
        r[k] = _mm256_fnmadd_pd(q[k], base, col[k]);
    }
    q[K] = zero;
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) r[k] = _mm256_add_pd(r[k], from_ahead(q[k], q[k + 1]));
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) {
        q[k] = _mm256_sub_pd(_mm256_fmadd_pd(r[k], inv, magic), magic);
        r[k] = _mm256_fnmadd_pd(q[k], base, r[k]);
    }
    __m256d borrow[K + 1];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) {
        r[k] = _mm256_add_pd(r[k], from_ahead(q[k], q[k + 1]));
        borrow[k] = _mm256_cmp_pd(r[k], zero, _CMP_LT_OQ);
    }
    borrow[K] = zero;
    __m256d below = zero;
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) {
        r[k] = _mm256_sub_pd(_mm256_add_pd(r[k], _mm256_and_pd(borrow[k], base)),
                             _mm256_and_pd(from_ahead(borrow[k], borrow[k + 1]), one));
        below = _mm256_or_pd(below, r[k]);  // the sign bit of a negative word
    }
    // Column c is word c + 1: vector k goes to words 4k + 1 .. 4k + 4, but
    // for word 1 (the exponent; column 0 holds what passed beyond the spare
    // word) and the words past L.
    alignas(32) double first[4];
    _mm256_store_pd(first, r[0]);
    w[2] = first[1];
    w[3] = first[2];
    w[4] = first[3];
#pragma GCC unroll 16
    for (int k = 1; k < K; ++k) {
        if (4 * k + 4 <= L) {
            _mm256_storeu_pd(w + 4 * k + 1, r[k]);
        } else {
            constexpr int words = L % 4;  // words 4k + 1 .. L
            _mm256_maskstore_pd(w + 4 * k + 1, _mm256_set_epi64x(0, words > 2 ? -1 : 0, words > 1 ? -1 : 0, -1), r[k]);
        }
    }
    const double spill = first[0];
    if (_mm256_movemask_pd(below) != 0 || spill != 0) {
        carry_down(w, 3, L);
        w[2] += spill * 1.0e7;
    }
}

// The sizes of the calculator's products (NDIG about 18 from outside, 20 to
// 21 inside the functions, with two or three guard digits) at fixed sizes,
// where every loop unrolls into straight code, in another arrangement: the
// column sums stay in registers, four columns to a vector (lane l of sums[k]
// is column 4k + l), and each digit x_i of X adds x_i times the digits
// y_(4k + l - i) of Y, read from Y itself; a vector that reaches past Y's
// digits is loaded under a mask, and digit 1 loses its sign.  No copy of
// the operands is made: a copy read back at other offsets than it was written
// waits until it has reached the cache.  Words 1..N of both numbers are
// digits (zero past na or nb), so N = max(na, nb) serves both.  Columns from
// L on are formed as far as a vector reaches, then cleared.  The
// normalization is the one above, with the lanes in the other order.
template <int N, int L>
__attribute__((target("avx2,fma"))) void columns_fixed(const FMNumber& X, const FMNumber& Y, double* w) {
    constexpr int K = (L + 3) / 4;
    constexpr int S = K <= 6 ? 2 : 1;  // two sets of sums halve the chains while registers last
    const __m256d zero = _mm256_setzero_pd();
    __m256d sums[S][K];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) {
        sums[0][k] = zero;
        sums[S - 1][k] = zero;
    }
    const double* y = Y.w + 1;  // y[j] = Y digit j
#pragma GCC unroll 32
    for (int i = 1; i <= N; ++i) {
        const __m256d xi = _mm256_set1_pd(i == 1 ? std::fabs(X[1]) : X[i]);
        __m256d* set = sums[(i - 1) % S];
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) {
            const int j0 = 4 * k - i;  // digit of Y in lane 0
            if (j0 + 3 < 1 || j0 > N) continue;
            __m256d v;
            if (j0 >= 2 && j0 + 3 <= N) {
                v = _mm256_loadu_pd(y + j0);
            } else {
                // y + j0 may lie up to one word before the number; lanes outside
                // digits 1..N are not read.
                v = _mm256_and_pd(_mm256_maskload_pd(y + j0, load_lanes<N>(j0)), digit_lanes<N>(j0));
            }
            set[k] = _mm256_fmadd_pd(xi, v, set[k]);
        }
    }
    finish_columns<K, S, L>(sums, w);
}

// The lanes l of a vector whose l-th word is X digit j0 + l that hold
// digits lo..N, as a load mask.
template <int N>
AVX2_FMA __m256i range_lanes(int j0, int lo) {
    auto lane = [lo](int j) -> long long { return j < lo || j > N ? 0 : -1LL; };
    return _mm256_set_epi64x(lane(j0 + 3), lane(j0 + 2), lane(j0 + 1), lane(j0));
}

// The square of |X| at the fixed sizes, as columns_fixed arranges the sums,
// each cross product once: digit x_i adds 2 x_i times the digits x_j, j > i,
// and x_i times itself into column 2i (the vector that reaches digit i takes
// digits i..N, with the lane of digit i multiplied by x_i instead of 2 x_i).
// The same column sums as the product of X with itself; 2 x_i is exact.
template <int N, int L>
__attribute__((target("avx2,fma"))) void square_fixed(const FMNumber& X, double* w) {
    constexpr int K = (L + 3) / 4;
    constexpr int S = K <= 6 ? 2 : 1;
    const __m256d zero = _mm256_setzero_pd();
    __m256d sums[S][K];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) {
        sums[0][k] = zero;
        sums[S - 1][k] = zero;
    }
    const double* x = X.w + 1;  // x[j] = X digit j
#pragma GCC unroll 32
    for (int i = 1; i <= N; ++i) {
        const double xi = i == 1 ? std::fabs(X[1]) : X[i];
        const __m256d twice = _mm256_set1_pd(2 * xi);
        __m256d* set = sums[(i - 1) % S];
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) {
            const int j0 = 4 * k - i;  // digit of X in lane 0
            if (j0 + 3 < i || j0 > N) continue;
            if (j0 > i) {
                // Cross products only (digit 1 is never among them).
                const __m256d v = j0 + 3 <= N ? _mm256_loadu_pd(x + j0) : _mm256_maskload_pd(x + j0, range_lanes<N>(j0, 1));
                set[k] = _mm256_fmadd_pd(twice, v, set[k]);
            } else {
                // Digits i..N, digit i in lane i - j0; x + j0 may lie before the
                // number, in lanes that are not read.
                const __m256d v = _mm256_and_pd(_mm256_maskload_pd(x + j0, range_lanes<N>(j0, i)), digit_lanes<N>(j0));
                const __m256d by = with_lane(twice, _mm256_set1_pd(xi), i - j0);
                set[k] = _mm256_fmadd_pd(by, v, set[k]);
            }
        }
    }
    finish_columns<K, S, L>(sums, w);
}

constexpr int kFixedLow = 2, kFixedHigh = 26;
using FixedColumns = void (*)(const FMNumber&, const FMNumber&, double*);
template <int... K>
constexpr auto fixed_table(std::integer_sequence<int, K...>) {
    return std::array<FixedColumns, sizeof...(K)>{columns_fixed<kFixedLow + K / 2, kFixedLow + K / 2 + 5 + K % 2>...};
}
constexpr auto kFixed = fixed_table(std::make_integer_sequence<int, 2 * (kFixedHigh - kFixedLow + 1)>());
using FixedSquare = void (*)(const FMNumber&, double*);
template <int... K>
constexpr auto square_table(std::integer_sequence<int, K...>) {
    return std::array<FixedSquare, sizeof...(K)>{square_fixed<kFixedLow + K / 2, kFixedLow + K / 2 + 5 + K % 2>...};
}
constexpr auto kFixedSquare = square_table(std::make_integer_sequence<int, 2 * (kFixedHigh - kFixedLow + 1)>());

__attribute__((target("avx2,fma"))) void square_columns_avx2(const FMNumber& X, int na, int last, double* w) {
    if (FM.MBASE == 1.0e7) {
        const int n = std::max(na, FM.NDIG <= kFixedHigh ? FM.NDIG : 0), extra = last - n - 5;
        if (n >= kFixedLow && n <= kFixedHigh && (extra == 0 || extra == 1)) {
            kFixedSquare[2 * (n - kFixedLow) + extra](X, w);
            return;
        }
    }
    product_columns_avx2(X, X, na, na, last, w);
}

__attribute__((target("avx2,fma"))) void product_columns_avx2(const FMNumber& X, const FMNumber& Y, int na, int nb,
                                                              int last, double* w) {
    if (FM.MBASE != 1.0e7) {
        product_columns_generic(X, Y, na, nb, last, w);
        return;
    }
    // Operands with trailing zero digits still take the code of their
    // precision: words na + 1 .. NDIG (nb + 1 .. NDIG) are zero.
    const int n = std::max({na, nb, FM.NDIG <= kFixedHigh ? FM.NDIG : 0}), extra = last - n - 5;
    if (n >= kFixedLow && n <= kFixedHigh && (extra == 0 || extra == 1)) {
        kFixed[2 * (n - kFixedLow) + extra](X, Y, w);
        return;
    }
    columns_avx2(X, Y, na, nb, last, w);
}

// The words t = 0 .. front + n (word t is w[2 + t]) in vectors of four from
// the back: digit t - front of MA times iv, each below DPIMAX, normalized as
// the product columns are (two rounded splits of every word, then one
// borrow).  Word 0 (w[2]) takes nothing, since iv < MBASE**front; a word
// left at -1, or anything in word 0, goes to carry_down.
__attribute__((target("avx2,fma"))) void integer_product_avx2(const FMNumber& MA, double iv, int n, int front,
                                                              double* w) {
    if (FM.MBASE != 1.0e7) {
        integer_product_generic(MA, iv, n, front, w);
        return;
    }
    const __m256d zero = _mm256_setzero_pd(), base = _mm256_set1_pd(1.0e7), inv = _mm256_set1_pd(1.0e-7);
    const __m256d one = _mm256_set1_pd(1.0), magic = _mm256_set1_pd(6755399441055744.0);  // 1.5 * 2**52
    const __m256d times = _mm256_set1_pd(iv);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const int top = front + n;
    __m256d q1_ahead = zero, q2_ahead = zero, borrow_ahead = zero, below = zero, word = zero;
    for (int t = top & ~3; t >= 0; t -= 4) {
        // Lane l: digit t + l - front, where 1 <= that <= n.
        const int d = t - front;
        const __m256i digits = _mm256_and_si256(first_lanes(n + 1 - d), _mm256_xor_si256(first_lanes(1 - d), _mm256_set1_epi64x(-1)));
        const __m256d x = _mm256_and_pd(_mm256_maskload_pd(MA.w + 1 + d, digits), magnitude);
        const __m256d p = _mm256_mul_pd(x, times);
        const __m256d q1 = _mm256_sub_pd(_mm256_fmadd_pd(p, inv, magic), magic);
        const __m256d r1 = _mm256_add_pd(_mm256_fnmadd_pd(q1, base, p), from_ahead(q1, q1_ahead));
        const __m256d q2 = _mm256_sub_pd(_mm256_fmadd_pd(r1, inv, magic), magic);
        const __m256d r2 = _mm256_add_pd(_mm256_fnmadd_pd(q2, base, r1), from_ahead(q2, q2_ahead));
        const __m256d borrow = _mm256_cmp_pd(r2, zero, _CMP_LT_OQ);
        word = _mm256_sub_pd(_mm256_add_pd(r2, _mm256_and_pd(borrow, base)),
                             _mm256_and_pd(from_ahead(borrow, borrow_ahead), one));
        below = _mm256_or_pd(below, word);  // the sign bit of a negative word
        q1_ahead = q1;
        q2_ahead = q2;
        borrow_ahead = borrow;
        // Words past the top are zero and are cleared by the caller.
        _mm256_storeu_pd(w + 2 + t, word);
    }
    if (_mm256_movemask_pd(below) != 0 || w[2] != 0) carry_down(w, 3, 2 + top);
}

#endif

void square_columns_generic(const FMNumber& X, int na, int last, double* w) {
    product_columns_generic(X, X, na, na, last, w);
}

SquareColumns square_columns_kernel() {
#if defined(__x86_64__)
    if (avx2_fma_usable()) return square_columns_avx2;
#endif
    return square_columns_generic;
}

IntegerProduct integer_product_kernel() {
#if defined(__x86_64__)
    if (avx2_fma_usable()) return integer_product_avx2;
#endif
    return integer_product_generic;
}

ProductColumns product_columns_kernel() {
#if defined(__x86_64__)
    if (avx2_fma_usable()) return product_columns_avx2;
#endif
    return product_columns_generic;
}

}  // namespace fm_core
