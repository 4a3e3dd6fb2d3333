// The product kernels, each variant called directly (the program picks one
// by processor, so the others would go untested): the normalized words of
// the truncated product against an exact sum of the same digit products, and
// the exact product by a machine integer.
#include <gmp.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/kernel_mpy.h"

namespace {

struct Variant {
    const char* name;
    fm_core::ProductColumns kernel;
    bool usable;
};

struct SquareVariant {
    const char* name;
    fm_core::SquareColumns kernel;
    bool usable;
};

std::vector<SquareVariant> square_variants() {
    std::vector<SquareVariant> v = {{"generic square", fm_core::square_columns_generic, true}};
#if defined(__x86_64__)
    v.push_back({"avx2 square", fm_core::square_columns_avx2, fm_core::avx2_fma_usable()});
#endif
    return v;
}

std::vector<Variant> variants() {
    std::vector<Variant> v = {{"generic", fm_core::product_columns_generic, true}};
#if defined(__x86_64__)
    v.push_back({"avx2", fm_core::product_columns_avx2, fm_core::avx2_fma_usable()});
#endif
    return v;
}

// Words 2..last of the truncated product: T = sum of x_i y_j MBASE**(last -
// 1 - i - j) over i + j <= last - 1, written in radix MBASE from word last
// back to word 2.
std::vector<double> expected_words(const FMNumber& x, const FMNumber& y, int na, int nb, int last) {
    const unsigned long base = static_cast<unsigned long>(FM.MBASE);
    mpz_t t, term;
    mpz_init(t);
    mpz_init(term);
    for (int i = 1; i <= na; ++i)
        for (int j = 1; j <= nb && i + j <= last - 1; ++j) {
            mpz_set_ui(term, static_cast<unsigned long>(std::fabs(x[i])));
            mpz_mul_ui(term, term, static_cast<unsigned long>(std::fabs(y[j])));
            mpz_t scale;
            mpz_init(scale);
            mpz_ui_pow_ui(scale, base, static_cast<unsigned long>(last - 1 - i - j));
            mpz_mul(term, term, scale);
            mpz_clear(scale);
            mpz_add(t, t, term);
        }
    std::vector<double> w(last + 1, 0.0);
    for (int k = last; k >= 2; --k) w[k] = static_cast<double>(mpz_fdiv_q_ui(t, t, base));
    EXPECT_EQ(mpz_sgn(t), 0) << "the product passed the spare word";
    mpz_clear(t);
    mpz_clear(term);
    return w;
}

// The kernels may read the numbers up to NDIG (zero past na and nb): NDIG is
// max(na, nb) unless a case sets it.
struct KernelCase {
    std::string what;
    FMNumber x, y;
    int na, nb, last;
    int ndig = 0;
};

bool same_digits(const KernelCase& t) {
    if (t.na != t.nb) return false;
    for (int k = 1; k <= t.na; ++k)
        if (t.x[k] != t.y[k]) return false;
    return true;
}

class ProductKernels : public ::testing::Test {
protected:
    void SetUp() override {
        oracle::init();
        FMSET(112);
    }
    void TearDown() override { FMSET(112); }

    // Every usable variant on every case (the square variants on the cases
    // of a number with itself); words 1 and last + 1 must stay as they were
    // (the exponent word, and the word past the product).
    void check_all(const std::vector<KernelCase>& cases) {
        for (const KernelCase& t : cases) {
            const std::vector<double> want = expected_words(t.x, t.y, t.na, t.nb, t.last);
            FM.NDIG = t.ndig != 0 ? t.ndig : std::max(t.na, t.nb);
            auto check = [&](const char* name, const FMAccumulator& acc) {
                for (int k = 2; k <= t.last; ++k)
                    ASSERT_EQ(acc[k], want[k]) << name << ", " << t.what << ": word " << k << " (na " << t.na << ", nb "
                                               << t.nb << ", last " << t.last << ", NDIG " << FM.NDIG << ")";
                ASSERT_EQ(acc[1], -7) << name << ", " << t.what;
                ASSERT_EQ(acc[t.last + 1], -7) << name << ", " << t.what;
            };
            for (const Variant& v : variants()) {
                if (!v.usable) continue;
                FMAccumulator acc;
                for (double& word : acc.w) word = -7;
                v.kernel(t.x, t.y, t.na, t.nb, t.last, acc.w);
                check(v.name, acc);
            }
            if (!same_digits(t)) continue;
            for (const SquareVariant& v : square_variants()) {
                if (!v.usable) continue;
                FMAccumulator acc;
                for (double& word : acc.w) word = -7;
                v.kernel(t.x, t.na, t.last, acc.w);
                check(v.name, acc);
            }
        }
    }
};

FMNumber digits(std::initializer_list<double> d) {
    FMNumber x{};
    int k = 1;
    for (double v : d) x[k++] = v;
    return x;
}

// Small cases where the normalization takes its rare turns: a word of
// MBASE - 1 that a borrow from behind takes below zero, and a spare word of
// MBASE - 1 whose rounded split passes a unit beyond it.
TEST_F(ProductKernels, CarriesThatRunThroughWordsOfNines) {
    const double n = 9999999;
    std::vector<KernelCase> cases = {
        {"spare word MBASE - 1", digits({n, n}), digits({n, n}), 2, 2, 6},
        {"a word MBASE - 1 before a borrow", digits({1}), digits({n, 6000000}), 1, 2, 7},
        {"a run of words MBASE - 1 before a borrow", digits({1}), digits({n, n, n, n, n, 6000000}), 1, 6, 10},
        {"negative first digits", digits({-n, n, 3}), digits({-5000000, 1}), 3, 2, 8},
        {"one digit each", digits({3}), digits({-2}), 1, 1, 5},
    };
    // The same at the sizes of the calculator's products, which have their
    // own code.
    for (int len : {16, 18, 21, 23}) {
        FMNumber all{}, borrow{};
        for (int k = 1; k <= len; ++k) all[k] = n;
        borrow[1] = n;
        borrow[2] = 6000000;
        borrow[len] = 1;
        const std::string size = ", " + std::to_string(len) + " digits";
        cases.push_back({"spare word MBASE - 1" + size, all, all, len, len, len + 5});
        cases.push_back({"spare word MBASE - 1, three guard digits" + size, all, all, len, len, len + 6});
        cases.push_back({"a word MBASE - 1 before a borrow" + size, digits({1}), borrow, 1, len, len + 5});
    }
    FMNumber nines{};
    for (int k = 1; k <= 90; ++k) nines[k] = n;
    // KROWS digits of MBASE - 1: the column sums reach their bound.
    cases.push_back({"largest column sums", nines, nines, 90, 90, 95});
    cases.push_back({"largest column sums, long multiplier", nines, nines, 90, 90, 120});
    check_all(cases);
}

// Random digits, drawn toward 0, MBASE / 2 and MBASE - 1, over the lengths and
// truncation points the operations use, including operands of unequal length.
TEST_F(ProductKernels, TruncatedProductsOfRandomDigits) {
    std::mt19937_64 gen(20261212);
    auto digit = [&] {
        switch (gen() % 6) {
            case 0: return 0.0;
            case 1: return 9999999.0;
            case 2: return 5000000.0;
            default: return static_cast<double>(gen() % 10000000);
        }
    };
    std::vector<KernelCase> cases;
    std::vector<int> sizes;
    for (int ndig = 2; ndig <= 27; ++ndig) sizes.push_back(ndig);  // each size with code of its own, and one past
    for (int ndig : {33, 64, 90}) sizes.push_back(ndig);
    for (int ndig : sizes) {
        for (int r = 0; r < 40; ++r) {
            KernelCase t{"random, NDIG " + std::to_string(ndig), {}, {}, 0, 0, 0, ndig};
            t.na = r % 3 == 0 ? 1 + static_cast<int>(gen() % ndig) : ndig;
            t.nb = r % 5 == 0 ? 1 + static_cast<int>(gen() % ndig) : ndig;
            for (int k = 1; k <= t.na; ++k) t.x[k] = digit();
            for (int k = 1; k <= t.nb; ++k) t.y[k] = digit();
            t.x[1] = std::max(1.0, t.x[1]);
            t.y[1] = std::max(1.0, t.y[1]);
            t.x[t.na] = std::max(1.0, t.x[t.na]);
            t.y[t.nb] = std::max(1.0, t.y[t.nb]);
            t.last = ndig + 2 + static_cast<int>(gen() % 5);  // NDIG + guard digits + 3, 1..4 guard digits
            if (r % 4 == 1) {  // a square
                t.y = t.x;
                t.nb = t.na;
            }
            cases.push_back(t);
        }
    }
    check_all(cases);
}

// Radices other than 10**7 (which FMSET never sets, but a caller may): the
// vector variants hand these to the generic kernel.
TEST_F(ProductKernels, OtherRadices) {
    std::mt19937_64 gen(7);
    std::vector<KernelCase> cases;
    for (double base : {2.0, 10.0, 65536.0, 1.0e6}) {
        FM.MBASE = base;
        FMBCON();
        const int ndig = 12;
        KernelCase t{"radix " + std::to_string(base), {}, {}, ndig, ndig, ndig + 5, ndig};
        for (int k = 1; k <= ndig; ++k) {
            t.x[k] = static_cast<double>(gen() % static_cast<unsigned long>(base));
            t.y[k] = base - 1;
        }
        t.x[1] = base - 1;
        t.x[ndig] = 1;
        KernelCase square = t;
        square.what += ", square";
        square.y = square.x;
        std::vector<KernelCase> one = {t, square};
        check_all(one);
    }
}

struct IntegerVariant {
    const char* name;
    fm_core::IntegerProduct kernel;
    bool usable;
};

// Products by a machine integer: the digits of iv x |MA| in the front words
// and the words of MA's digits, for multipliers at the edges of one and two
// front words and at the largest allowed, DPIMAX / MBASE.
TEST_F(ProductKernels, IntegerProducts) {
    std::vector<IntegerVariant> kernels = {{"generic", fm_core::integer_product_generic, true}};
#if defined(__x86_64__)
    kernels.push_back({"avx2", fm_core::integer_product_avx2, fm_core::avx2_fma_usable()});
#endif
    const double largest = std::trunc(FM.DPIMAX / FM.MBASE);
    std::mt19937_64 gen(99);
    for (const IntegerVariant& v : kernels) {
        if (!v.usable) continue;
        for (int n : {2, 3, 5, 18, 21, 64, 326}) {
            for (double iv : {2.0, 3.0, 9999999.0, 10000000.0, 10000001.0, 123456789.0, largest}) {
                for (bool nines : {false, true}) {
                    FMNumber x{};
                    for (int k = 1; k <= n; ++k) x[k] = nines ? 9999999.0 : static_cast<double>(gen() % 10000000);
                    x[1] = -std::max(1.0, x[1]);  // the sign of digit 1 is not the product's concern
                    const int front = iv < FM.MBASE ? 1 : 2;
                    mpz_t t;
                    mpz_init(t);
                    for (int k = 1; k <= n; ++k) {
                        mpz_mul_ui(t, t, 10000000);
                        mpz_add_ui(t, t, static_cast<unsigned long>(std::fabs(x[k])));
                    }
                    mpz_mul_ui(t, t, static_cast<unsigned long>(iv));
                    FMAccumulator acc;
                    for (double& word : acc.w) word = -7;
                    v.kernel(x, iv, n, front, acc.w);
                    for (int k = 2 + front + n; k >= 3; --k) {
                        const double want = static_cast<double>(mpz_fdiv_q_ui(t, t, 10000000));
                        ASSERT_EQ(acc[k], want) << v.name << ": n " << n << ", iv " << iv << ", word " << k;
                    }
                    EXPECT_EQ(mpz_sgn(t), 0);
                    mpz_clear(t);
                }
            }
        }
    }
}

}  // namespace
