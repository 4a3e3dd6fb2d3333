// Exact checking of the core operations, shared by the arithmetic tests and
// the core sweep: operands that reach the hard paths, the operation called
// from outside the package, and the exact result through GMP rationals.
#pragma once

#include <gmp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <string>

#include "common/oracle.h"
#include "fm/arith.h"

namespace arith_cases {

// A number with exponent e and the given leading digits (the first carrying
// the sign), the rest zero up to NDIG, and the accuracy word of a fresh value.
inline FMNumber number(int e, std::initializer_list<double> digits) {
    FMNumber x{};
    x[-1] = std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB));
    x[0] = e;
    int k = 1;
    for (double d : digits) x[k++] = d;
    return x;
}

// Words 0..NDIG equal (exponent and digits).
inline bool same_value(const FMNumber& a, const FMNumber& b) {
    for (int k = 0; k <= FM.NDIG; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

enum class Op { ADD, SUB, MPY, DIV, SQR, MPYI, DIVI };

inline const char* op_name(Op op) {
    switch (op) {
        case Op::ADD: return "FMADD";
        case Op::SUB: return "FMSUB";
        case Op::MPY: return "FMMPY";
        case Op::DIV: return "FMDIV";
        case Op::SQR: return "FMSQR";
        case Op::MPYI: return "FMMPYI";
        default: return "FMDIVI";
    }
}

// How a result relates to the exact value.
enum class Verdict {
    CORRECT,         // the exact value rounded to nearest, ties to even
    NEAR_HALF,       // one unit off, the exact value within 1e-6 unit of a half:
                     // decided by the guard digits the accumulator kept
    TIE_HEURISTIC,   // the same, where the kept digits were MBASE/2 and the
                     // heuristic digit trunc(0.687783 MBASE + 0.5)
    WRONG,           // anything else: a fault
};

struct Checked {
    Verdict verdict = Verdict::WRONG;
    std::string detail;  // for failure messages
};

// x as an exact rational.
inline void to_mpq(const FMNumber& x, int ndig, mpq_t out) {
    mpz_t N, P;
    mpz_inits(N, P, nullptr);
    long E = 0;
    oracle::fm_to_mpz(x, ndig, N, E);
    mpz_ui_pow_ui(P, static_cast<unsigned long>(FM.MBASE), static_cast<unsigned long>(E < 0 ? -E : E));
    mpq_set_z(out, N);
    if (E >= 0) {
        mpz_mul(mpq_numref(out), mpq_numref(out), P);
    } else {
        mpz_set(mpq_denref(out), P);
        mpq_canonicalize(out);
    }
    mpz_clears(N, P, nullptr);
}

// Operands for op at ndig digits, drawn to reach the paths where rounding is
// hard: every exponent gap from 0 to past NDIG + 2, mixed signs, digits near
// 0, MBASE/2 and MBASE - 1, cancellation of leading digits, carries into a new
// leading digit, exact quotients and single-digit operands.
inline void make_case(oracle::FMRandom& rng, Op op, int ndig, FMNumber& a, FMNumber& b, int& ival) {
    const double base = FM.MBASE;
    rng.number(a, ndig, -3, 3);
    ival = 0;
    switch (op) {
        case Op::ADD:
        case Op::SUB: {
            const int gap = rng.uniform(0, ndig + 3);
            const int sign = rng.chance(0.5) ? 1 : -1;
            rng.number_at(b, ndig, static_cast<int>(a[0]) - gap, sign);
            const int kind = rng.uniform(0, 5);
            if (kind == 0 && gap <= 1) {
                // Cancellation: b repeats a's leading digits (one place lower when
                // gap = 1), so a sum of opposite signs loses them.
                const int same = rng.uniform(1, ndig);
                for (int j = 1 + gap; j <= same; ++j) {
                    const double d = std::fabs(a[j - gap]);
                    b[j] = j == 1 ? std::copysign(d, b[1]) : d;
                }
            } else if (kind == 1) {
                // Carry into a new leading digit: a run of MBASE - 1.
                for (int k = 1; k <= ndig; ++k) a[k] = k == 1 ? std::copysign(base - 1, a[1]) : base - 1;
                b[1] = std::copysign(std::fabs(b[1]), a[1]);
            } else if (kind == 2) {
                // Near a half unit of a: MB starts with MBASE/2 on the first guard
                // digit, then the tie heuristic's digit, a zero or a small one.
                static const double next[] = {0, 6877830, 1, 9999999};
                rng.number_at(b, ndig, static_cast<int>(a[0]) - ndig, sign);
                b[1] = std::copysign(base / 2, b[1]);
                b[2] = next[rng.uniform(0, 3)];
                for (int k = 3; k <= ndig; ++k) b[k] = rng.chance(0.7) ? 0 : b[k];
            }
            if (rng.chance(0.5)) std::swap(a, b);
            break;
        }
        case Op::MPY:
            rng.number(b, ndig, -3, 3);
            if (rng.chance(0.2)) {
                // Sparse digits from 0, 1, 2, MBASE/2: the product's columns are
                // often exact halves, and some past the formed columns are not zero.
                const double pick[] = {0, 0, 0, 0, 0, 0, 1, 2, base / 2};
                for (FMNumber* x : {&a, &b}) {
                    for (int k = 2; k <= ndig; ++k) (*x)[k] = pick[rng.uniform(0, 8)];
                    (*x)[1] = std::copysign(1, (*x)[1]);
                }
            } else if (rng.chance(0.3)) {
                // Small leading digits: the product loses a leading digit.
                a[1] = std::copysign(rng.uniform(1, 40), a[1]);
                b[1] = std::copysign(rng.uniform(1, 40), b[1]);
            }
            break;
        case Op::DIV: {
            rng.number(b, ndig, -3, 3);
            const int kind = rng.uniform(0, 4);
            if (kind == 0) {
                // A divisor close to the dividend.
                for (int k = 1; k <= ndig - 1; ++k) b[k] = k == 1 ? std::copysign(std::fabs(a[1]), b[1]) : a[k];
                b[0] = a[0];
            } else if (kind == 1) {
                // A one-digit divisor.
                for (int k = 2; k <= ndig; ++k) b[k] = 0;
            } else if (kind == 2) {
                // An exact quotient: b and q of at most ndig / 2 digits, a = b x q.
                const int half = std::max(1, ndig / 2);
                FMNumber q;
                rng.number(q, ndig, -1, 1);
                for (int k = half + 1; k <= ndig; ++k) q[k] = b[k] = 0;
                FMMPY(b, q, a);
            }
            break;
        }
        case Op::SQR:
            break;
        case Op::MPYI:
        case Op::DIVI: {
            static const int special_ivals[] = {2, 3, 7, 10, 9999999, 10000000, 10000001, 99999999, 900719925,
                                                900719926, 2000000000, INT_MAX, INT_MIN + 1};
            const int kind = rng.uniform(0, 2);
            if (kind == 0) ival = special_ivals[rng.uniform(0, 12)];
            else if (kind == 1) ival = rng.uniform(2, 1000);
            else ival = rng.uniform(2, INT_MAX);
            if (rng.chance(0.5)) ival = -ival;
            break;
        }
    }
}

// The operation as a caller outside the package makes it.
inline void run(Op op, FMNumber& a, FMNumber& b, int ival, FMNumber& c) {
    switch (op) {
        case Op::ADD: FMADD(a, b, c); break;
        case Op::SUB: FMSUB(a, b, c); break;
        case Op::MPY: FMMPY(a, b, c); break;
        case Op::DIV: FMDIV(a, b, c); break;
        case Op::SQR: FMSQR(a, c); break;
        case Op::MPYI: FMMPYI(a, ival, c); break;
        case Op::DIVI: FMDIVI(a, ival, c); break;
    }
}

// Compares c with the exact value of op(a, b or ival) at ndig digits.
inline Checked check(Op op, const FMNumber& a, const FMNumber& b, int ival, const FMNumber& c, int ndig) {
    Checked out;
    mpq_t x, y, ref, got, s, half, diff, unit;
    mpq_inits(x, y, ref, got, s, half, diff, unit, nullptr);
    to_mpq(a, ndig, x);
    if (op == Op::MPYI || op == Op::DIVI) mpq_set_si(y, ival, 1);
    else to_mpq(op == Op::SQR ? a : b, ndig, y);
    switch (op) {
        case Op::ADD: mpq_add(ref, x, y); break;
        case Op::SUB: mpq_sub(ref, x, y); break;
        case Op::MPY:
        case Op::SQR:
        case Op::MPYI: mpq_mul(ref, x, y); break;
        default: mpq_div(ref, x, y); break;
    }
    const double base = FM.MBASE;
    if (oracle::is_special(c)) {
        out.detail = "special result";
    } else if (mpq_sgn(ref) == 0) {
        out.verdict = c[1] == 0 && c[0] == 0 ? Verdict::CORRECT : Verdict::WRONG;
        out.detail = "exact zero expected";
    } else {
        to_mpq(c, ndig, got);
        // e with MBASE**(e-1) <= |ref| < MBASE**e, then s = |ref| * MBASE**(ndig - e).
        mpq_abs(s, ref);
        const double lg = (static_cast<double>(mpz_sizeinbase(mpq_numref(s), 2)) -
                           static_cast<double>(mpz_sizeinbase(mpq_denref(s), 2))) /
                          std::log2(base);
        long e = static_cast<long>(std::floor(lg)) + 1;
        mpz_t p, lo, hi, k;
        mpz_inits(p, lo, hi, k, nullptr);
        mpz_ui_pow_ui(lo, static_cast<unsigned long>(base), static_cast<unsigned long>(ndig - 1));
        mpz_ui_pow_ui(hi, static_cast<unsigned long>(base), static_cast<unsigned long>(ndig));
        for (int tries = 0; tries < 6; ++tries) {
            mpq_abs(s, ref);
            const long shift = ndig - e;
            mpz_ui_pow_ui(p, static_cast<unsigned long>(base), static_cast<unsigned long>(shift < 0 ? -shift : shift));
            mpq_set_z(unit, p);
            if (shift >= 0) mpq_mul(s, s, unit);
            else mpq_div(s, s, unit);
            mpz_fdiv_q(k, mpq_numref(s), mpq_denref(s));
            if (mpz_cmp(k, lo) < 0) --e;
            else if (mpz_cmp(k, hi) >= 0) ++e;
            else break;
        }
        // The same scale for the result.
        mpq_abs(diff, got);
        const long shift = ndig - e;
        mpz_ui_pow_ui(p, static_cast<unsigned long>(base), static_cast<unsigned long>(shift < 0 ? -shift : shift));
        mpq_set_z(unit, p);
        if (shift >= 0) mpq_mul(got, diff, unit);
        else mpq_div(got, diff, unit);
        // Correct rounding of s: k = floor(s), fraction f.
        mpq_t f, correct;
        mpq_inits(f, correct, nullptr);
        mpq_set_z(f, k);
        mpq_sub(f, s, f);
        mpq_set_ui(half, 1, 2);
        const int c_half = mpq_cmp(f, half);
        const bool up = c_half > 0 || (c_half == 0 && mpz_odd_p(k));
        mpq_set_z(correct, k);
        if (up) {
            mpq_set_ui(unit, 1, 1);
            mpq_add(correct, correct, unit);
        }
        const bool sign_ok = (mpq_sgn(ref) < 0) == (c[1] < 0);
        mpq_sub(diff, got, s);
        mpq_abs(diff, diff);
        mpq_set_ui(unit, 1, 1);
        const bool within = mpq_cmp(diff, unit) <= 0;
        if (sign_ok && mpq_equal(got, correct)) {
            out.verdict = Verdict::CORRECT;
        } else if (sign_ok && within && c_half == 0 && op != Op::MPY && op != Op::SQR && op != Op::DIV) {
            // Sums and the integer operations keep every digit a tie depends on:
            // an exact tie must go to even.
            out.detail = "exact tie not rounded to even";
        } else if (sign_ok && within) {
            mpq_sub(diff, f, half);
            mpq_abs(diff, diff);
            mpq_set_ui(unit, 1, 1000000);
            if (mpq_cmp(diff, unit) < 0) {
                // The first two digits after the kept ones.
                mpq_set_d(unit, base);
                mpq_mul(diff, f, unit);
                mpz_t g1, g2;
                mpz_inits(g1, g2, nullptr);
                mpz_fdiv_q(g1, mpq_numref(diff), mpq_denref(diff));
                mpq_set_z(half, g1);
                mpq_sub(diff, diff, half);
                mpq_mul(diff, diff, unit);
                mpz_fdiv_q(g2, mpq_numref(diff), mpq_denref(diff));
                const bool heuristic = base >= 1000 && mpz_cmp_d(g1, base / 2) == 0 &&
                                       mpz_cmp_d(g2, std::trunc((base < 1.0e6 ? 0.6883 : 0.687783) * base + 0.5)) == 0;
                out.verdict = heuristic ? Verdict::TIE_HEURISTIC : Verdict::NEAR_HALF;
                mpz_clears(g1, g2, nullptr);
            } else {
                out.detail = "one unit off, not near a half";
            }
        } else {
            out.detail = sign_ok ? "more than one unit off" : "wrong sign";
        }
        mpq_clears(f, correct, nullptr);
        mpz_clears(p, lo, hi, k, nullptr);
    }
    mpq_clears(x, y, ref, got, s, half, diff, unit, nullptr);
    if (out.verdict == Verdict::WRONG) {
        out.detail = std::string(op_name(op)) + " " + out.detail + "\n  a = " + oracle::words(a, ndig) +
                     "\n  b = " + oracle::words(b, ndig) + "\n  ival = " + std::to_string(ival) +
                     "\n  c = " + oracle::words(c, ndig);
    }
    return out;
}

}  // namespace arith_cases
