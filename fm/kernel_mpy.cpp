// The four-double variant of the product columns and the choice of variant.
#include "fm/kernel_mpy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// As the generic kernel: four neighbouring columns c .. c - 3 per pass over
// X, here four digits of X per step, so that one pass of 18 digits is five
// steps of four fused multiply-adds.  The columns are taken from the back
// into the carry chain as soon as they are summed.
__attribute__((target("avx2,fma"))) void product_columns_avx2(const FMNumber& X, const FMNumber& Y, int na, int nb,
                                                              int last, double* w) {
    // xb[i] = |X digit i| for i = 1..na, zero from na + 1 on (a step may read
    // three words past the pass).  yr[m] = |Y digit nb + 1 - m|, zero outside
    // 1..nb: a step of column c reads yr from nb + 1 - c + ilo - ... >= -2 up
    // to nb + 9.
    alignas(32) double xb[NDG2MX + 8];
    alignas(32) double yb[NDG2MX + 24];
    xb[0] = 0;
    xb[1] = std::fabs(X[1]);
    for (int i = 2; i <= na; ++i) xb[i] = X[i];
    _mm256_storeu_pd(xb + na + 1, _mm256_setzero_pd());
    _mm256_storeu_pd(xb + na + 5, _mm256_setzero_pd());
    double* yr = yb + 8;
    _mm256_storeu_pd(yr - 7, _mm256_setzero_pd());
    _mm256_storeu_pd(yr - 3, _mm256_setzero_pd());
    yr[nb] = std::fabs(Y[1]);
    for (int m = 1; m < nb; ++m) yr[m] = Y[nb + 1 - m];
    _mm256_storeu_pd(yr + nb + 1, _mm256_setzero_pd());
    _mm256_storeu_pd(yr + nb + 5, _mm256_setzero_pd());
    yr[nb + 9] = 0;

    const bool radix7 = FM.MBASE == 1.0e7;
    const double base = FM.MBASE, inv = 1.0 / base;
    std::uint64_t carry = 0;
    double fcarry = 0;
    auto settle = [&](int c, double sum) {
        if (radix7) {
            const std::uint64_t u = static_cast<std::uint64_t>(static_cast<std::int64_t>(sum)) + carry;
            carry = u / 10000000;
            w[c + 1] = static_cast<double>(static_cast<std::int64_t>(u - carry * 10000000));
        } else {
            fcarry = floor_divide(sum + fcarry, base, inv, w[c + 1]);
        }
    };
    int c = last - 1;
    for (; c >= 5; c -= 4) {
        const int ilo = std::max(1, c - 3 - nb), ihi = std::min(na, c - 1);
        const double* yd = yr + (nb + 1 - c);
        __m256d s = _mm256_setzero_pd(), t = s, u = s, v = s;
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
        alignas(32) double col[4];
        _mm256_store_pd(col, sums);
        settle(c, col[0]);
        settle(c - 1, col[1]);
        settle(c - 2, col[2]);
        settle(c - 3, col[3]);
    }
    for (; c >= 2; --c) {
        const int ilo = std::max(1, c - nb), ihi = std::min(na, c - 1);
        const double* yd = yr + (nb + 1 - c);
        double s = 0;
        for (int i = ilo; i <= ihi; ++i) s += xb[i] * yd[i];
        settle(c, s);
    }
    w[2] = radix7 ? static_cast<double>(static_cast<std::int64_t>(carry)) : fcarry;
}

#endif

ProductColumns product_columns_kernel() {
#if defined(__x86_64__)
    if (avx2_fma_usable()) return product_columns_avx2;
#endif
    return product_columns_generic;
}

}  // namespace fm_core
