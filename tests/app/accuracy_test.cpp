// 100-digit results of whole programs against MPFR and MPC references, in
// exponential form and in positional form in several bases.
#include "calculator_fixture.h"

#include <cmath>
#include <functional>

namespace calc_test {
namespace {

// 2000 bits is about 602 decimal digits, far more than the 100 digits compared, so rounding in the
// reference itself cannot reach the shown digits.
constexpr mpfr_prec_t REFERENCE_BITS = 2000;

// Sets up one complex number at the reference precision and clears it when the scope ends.
struct Reference {
    mpc_t z;
    Reference() { mpc_init2(z, REFERENCE_BITS); }
    ~Reference() { mpc_clear(z); }
};

// The positional text of v in `base` by the results dialog's rule, from the
// reference: half a unit of the last digit that fits is added to |v|, then
// the digits are truncated.  102 characters at most, trailing blanks removed.
std::string positional_text(const mpfr_t v, int base) {
    // Zero gives an empty text, with neither sign nor point.
    if (mpfr_zero_p(v)) return "";
    mpfr_t a, half;
    mpfr_inits2(REFERENCE_BITS, a, half, nullptr);
    mpfr_abs(a, v, MPFR_RNDN);
    mpz_t integer;
    mpz_init(integer);
    mpfr_get_z(integer, a, MPFR_RNDZ);
    const int integer_digits = mpz_sgn(integer) == 0 ? 0 : static_cast<int>(mpz_sizeinbase(integer, base));
    // Integer digits are counted exactly: mpz_sizeinbase may be one too many.
    int counted = integer_digits;
    // `mpz_sizeinbase` may give one digit too many for bases that are not powers of two. The count
    // is checked against base^(count-1). For example, 8 in base 3 is "22". A count of 3 would give
    // 3^2 = 9, which is above 8, so the count drops to 2.
    if (counted > 0) {
        mpz_t power;
        mpz_init(power);
        mpz_ui_pow_ui(power, base, counted - 1);
        if (mpz_cmp(integer, power) < 0) --counted;
        mpz_clear(power);
    }
    // The text holds a sign character, the integer digits, the point and then fraction digits up
    // to BASE_WIDTH characters. The last fraction digit therefore has the unit
    // base^(counted+2-BASE_WIDTH), and half of that unit is added before truncating.
    const int e = 1 + counted + 1 - BASE_WIDTH;
    mpfr_set_ui(half, base, MPFR_RNDN);
    mpfr_pow_si(half, half, e, MPFR_RNDN);
    mpfr_div_ui(half, half, 2, MPFR_RNDN);
    mpfr_add(a, a, half, MPFR_RNDN);
    mpfr_get_z(integer, a, MPFR_RNDZ);
    const char* digit_chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // A positive value starts with a blank where the minus sign would go.
    std::string text(1, mpfr_sgn(v) < 0 ? '-' : ' ');
    if (mpz_sgn(integer) != 0) {
        char* digits = mpz_get_str(nullptr, base, integer);
        // `mpz_get_str` writes letters in lower case for bases above 10. The table maps each digit
        // value to the upper-case character.
        for (char* c = digits; *c; ++c) text += digit_chars[std::isdigit(*c) ? *c - '0' : std::tolower(*c) - 'a' + 10];
        free(digits);
    }
    // The point and fraction are written only if the integer part left room for them.
    if (static_cast<int>(text.size()) < BASE_WIDTH) {
        text += '.';
        // The fraction after rounding is used. Each step multiplies by the base and peels off the
        // integer part as the next digit. Because half a unit was already added, truncating here
        // gives the rounded digits.
        mpfr_frac(a, a, MPFR_RNDN);
        while (static_cast<int>(text.size()) < BASE_WIDTH) {
            mpfr_mul_ui(a, a, base, MPFR_RNDN);
            const long d = mpfr_get_si(a, MPFR_RNDZ);
            text += digit_chars[d];
            mpfr_sub_si(a, a, d, MPFR_RNDN);
        }
    }
    mpz_clear(integer);
    mpfr_clears(a, half, nullptr);
    return text;
}

// The characters of a positional text that the ~125 correct decimal digits
// of the value decide, with a margin: up to the first significant digit and
// 110 decimal digits' worth after it.
std::size_t decided_length(const std::string& text, int base) {
    // Skips the sign, blank, point and leading zeros to reach the first significant digit.
    const std::size_t first = text.find_first_not_of(" -.0");
    if (first == std::string::npos) return text.size();
    // About 110 decimal digits' worth of characters after that digit. In base 16 this is 110/1.204
    // ≈ 91 characters, and in base 3 it is about 230. The result is capped at the text's length.
    return std::min(text.size(), first + static_cast<std::size_t>(110 / std::log10(base)));
}

struct AccuracyCase {
    const char* program;
    std::function<void(mpc_t)> reference;
};

// Makes gtest print a failing case as its program text.
void PrintTo(const AccuracyCase& c, std::ostream* os) { *os << '"' << c.program << '"'; }

class Accuracy : public Calculator, public ::testing::WithParamInterface<AccuracyCase> {};

// z = a + bi from decimal texts, exact to the reference precision.
void set(mpc_t z, const char* a, const char* b) {
    mpfr_set_str(mpc_realref(z), a, 10, MPFR_RNDN);
    mpfr_set_str(mpc_imagref(z), b, 10, MPFR_RNDN);
}

TEST_P(Accuracy, HundredDigitsAndPositionalForms) {
    const AccuracyCase& c = GetParam();
    Reference ref;
    c.reference(ref.z);
    // The one results dialog gets its bar moved four times, and each move records a snapshot.
    // Position k is read back as base `bases[k]`, which the loop below relies on.
    backend.scroll_moves.push_back({16, 3, 36, 10});
    const Outcome outcome = run(c.program);
    // A program that shows an error has no results to compare, so the test stops here.
    ASSERT_EQ(outcome.error, "");

    const std::pair<mpfr_ptr, const std::string*> parts[] = {{mpc_realref(ref.z), &outcome.re},
                                                             {mpc_imagref(ref.z), &outcome.im}};
    for (const auto& [value, got] : parts) {
        bool near_tie = false;
        // Within a rounding tie the calculator may land one unit off in the last digit, so only
        // the first 90 characters are compared in that case.
        const std::string expected = exponential_text(value, &near_tie);
        if (!near_tie) EXPECT_EQ(*got, expected);
        else EXPECT_EQ(got->substr(0, 90), expected.substr(0, 90)) << "near a rounding boundary";
    }

    const platform::DialogRecord* dialog = backend.last(platform::TEMPLATE_RESULTS);
    ASSERT_NE(dialog, nullptr);
    // One snapshot per scripted move, in the same order as the bases below.
    ASSERT_EQ(dialog->after_moves.size(), 4u);
    const int bases[] = {16, 3, 36, 10};
    for (int k = 0; k < 4; ++k) {
        const auto& texts = dialog->after_moves[static_cast<std::size_t>(k)];
        const std::pair<mpfr_ptr, int> controls[] = {{mpc_realref(ref.z), platform::RESULTS_BASE_RE},
                                                     {mpc_imagref(ref.z), platform::RESULTS_BASE_IM}};
        for (const auto& [value, control] : controls) {
            const std::string expected = positional_text(value, bases[k]);
            const std::string got = texts.at(control);
            // Only the characters the reference can decide must match. The full length must match
            // as well, since the text width does not depend on the digits.
            const std::size_t n = decided_length(expected, bases[k]);
            EXPECT_EQ(got.substr(0, n), expected.substr(0, n)) << "base " << bases[k];
            EXPECT_EQ(got.size(), expected.size()) << "base " << bases[k];
        }
    }
}

// Wraps the statements in a capture-less lambda that writes the reference value into `r`.
#define REF(...) [](mpc_t r) { __VA_ARGS__; }
// Rounds to nearest in both the real and the imaginary part.
constexpr mpc_rnd_t N = MPC_RNDNN;

INSTANTIATE_TEST_SUITE_P(Programs, Accuracy, ::testing::Values(
    AccuracyCase{"SIN(1)", REF(mpc_set_ui(r, 1, N); mpc_sin(r, r, N))},
    AccuracyCase{"x = exp((0.5, 0.25))", REF(set(r, "0.5", "0.25"); mpc_exp(r, r, N))},
    AccuracyCase{"LOG((3, -4))", REF(set(r, "3", "-4"); mpc_log(r, r, N))},
    AccuracyCase{"SQRT(2)", REF(mpc_set_ui(r, 2, N); mpc_sqrt(r, r, N))},
    AccuracyCase{"(1,2)**(0.5,3)", REF(Reference b; set(b.z, "0.5", "3"); set(r, "1", "2"); mpc_pow(r, r, b.z, N))},
    AccuracyCase{"ATAN((0.3, 0.7))", REF(set(r, "0.3", "0.7"); mpc_atan(r, r, N))},
    AccuracyCase{"ASIN((0.5, 0.5))", REF(set(r, "0.5", "0.5"); mpc_asin(r, r, N))},
    AccuracyCase{"ACOS((0.2, -0.3))", REF(set(r, "0.2", "-0.3"); mpc_acos(r, r, N))},
    AccuracyCase{"TANH((1, 1))", REF(set(r, "1", "1"); mpc_tanh(r, r, N))},
    AccuracyCase{"SINH((-1, 2))", REF(set(r, "-1", "2"); mpc_sinh(r, r, N))},
    AccuracyCase{"COS((1, 2))", REF(set(r, "1", "2"); mpc_cos(r, r, N))},
    AccuracyCase{"TAN((0.5, -0.5))", REF(set(r, "0.5", "-0.5"); mpc_tan(r, r, N))},
    AccuracyCase{"COSH(2.5)", REF(set(r, "2.5", "0"); mpc_cosh(r, r, N))},
    AccuracyCase{"LOG10(7)", REF(mpc_set_ui(r, 7, N); mpc_log10(r, r, N))},
    AccuracyCase{"ATAN2(1, 2)", REF(mpc_set_ui(r, 0, N); Reference p; set(p.z, "1", "2");
                                    mpc_arg(mpc_realref(r), p.z, MPFR_RNDN))},
    AccuracyCase{"ABS((1, 1)) * PI", REF(mpfr_sqrt_ui(mpc_realref(r), 2, MPFR_RNDN); Reference p; mpfr_const_pi(mpc_realref(p.z), MPFR_RNDN); mpfr_mul(mpc_realref(r), mpc_realref(r), mpc_realref(p.z), MPFR_RNDN); mpfr_set_ui(mpc_imagref(r), 0, MPFR_RNDN))},
    AccuracyCase{"X = (1.5, -2)\nY = X**3 - 2*X + 1/X\nY",
                 REF(Reference x; Reference t; set(x.z, "1.5", "-2"); mpc_pow_ui(r, x.z, 3, N);
                     mpc_mul_ui(t.z, x.z, 2, N); mpc_sub(r, r, t.z, N); mpc_ui_div(t.z, 1, x.z, N);
                     mpc_add(r, r, t.z, N))},
    AccuracyCase{"S = 0\nDO I = 1, 50\nS = S + 1/I**2\nEND DO\nS",
                 REF(mpc_set_ui(r, 0, N); Reference t; for (int i = 1; i <= 50; ++i) {
                     // i*i is formed exactly as an unsigned long and then inverted at the
                     // reference precision, as 1/I**2 in the program.
                     mpc_set_ui(t.z, static_cast<unsigned long>(i) * i, N); mpc_ui_div(t.z, 1, t.z, N);
                     mpc_add(r, r, t.z, N); })},
    AccuracyCase{"Z = (0.5, 0.25)\nS = 0\nDO I = 1, 200\nS = S + EXP(Z*I/1000) * SIN(Z) / (I + (1,1))\nEND DO\nS",
                 REF(Reference z; Reference s; Reference t; Reference u; set(z.z, "0.5", "0.25");
                     mpc_sin(s.z, z.z, N); mpc_set_ui(r, 0, N);
                     for (int i = 1; i <= 200; ++i) {
                         mpc_mul_ui(t.z, z.z, static_cast<unsigned long>(i), N); mpc_div_ui(t.z, t.z, 1000, N);
                         mpc_exp(t.z, t.z, N); mpc_mul(t.z, t.z, s.z, N);
                         // I + (1,1) is the complex number (I+1) + 1i.
                         mpc_set_ui_ui(u.z, static_cast<unsigned long>(i) + 1, 1, N); mpc_div(t.z, t.z, u.z, N);
                         mpc_add(r, r, t.z, N); })}));

}  // namespace
}  // namespace calc_test
