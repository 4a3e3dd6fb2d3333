// The column kernel of the truncated product in its instruction-set variants.
// Each variant gives the same words: the digit products and the column sums
// are whole numbers below DPIMAX, so the order and width of the sums (and a
// fused multiply-add) change nothing.
#pragma once

#include "fm/fmnumber.h"

namespace fm_core {

// |X| x |Y| into w[2..last], normalized: column c (word c + 1) sums the digit
// products x_i y_j with i + j = c, for c = 2 .. last - 1 only.  na and nb are
// the last nonzero digits of X and Y; min(na, nb) <= KROWS, so no column sum
// passes DPIMAX before the carries are taken.  Words 1 .. max(na, nb, NDIG)
// of both numbers may be read: zero past na or nb, as in numbers of the
// current precision.
using ProductColumns = void (*)(const FMNumber& X, const FMNumber& Y, int na, int nb, int last, double* w);

// Plain x86-64 (two-double vectors), any processor.
void product_columns_generic(const FMNumber& X, const FMNumber& Y, int na, int nb, int last, double* w);
#if defined(__x86_64__)
// Four-double vectors with fused multiply-add; only where avx2_fma_usable().
void product_columns_avx2(const FMNumber& X, const FMNumber& Y, int na, int nb, int last, double* w);
bool avx2_fma_usable();
#endif

// The variant for this processor, chosen once.
ProductColumns product_columns_kernel();

// |X| squared: the same words as the product columns of X with itself.
using SquareColumns = void (*)(const FMNumber& X, int na, int last, double* w);
void square_columns_generic(const FMNumber& X, int na, int last, double* w);
#if defined(__x86_64__)
// Each cross product once at the calculator's sizes; only where
// avx2_fma_usable().
void square_columns_avx2(const FMNumber& X, int na, int last, double* w);
#endif
SquareColumns square_columns_kernel();

// |MA| x iv for a whole number 2 <= iv <= DPIMAX / MBASE, exact: digit j of
// MA (j = 1..n) lands on w[2 + front + j], the carry out of digit 1 in the
// front words w[3 .. 2 + front]; all normalized.  iv < MBASE**front.
using IntegerProduct = void (*)(const FMNumber& MA, double iv, int n, int front, double* w);
void integer_product_generic(const FMNumber& MA, double iv, int n, int front, double* w);
#if defined(__x86_64__)
// Four-double vectors; only where avx2_fma_usable().
void integer_product_avx2(const FMNumber& MA, double iv, int n, int front, double* w);
#endif
IntegerProduct integer_product_kernel();

}  // namespace fm_core
