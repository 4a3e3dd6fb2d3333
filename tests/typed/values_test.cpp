// The value classes: the mixed-kind rule for every pair of kinds and every
// operator family, the comparisons with their special forms, conversions,
// text and the intrinsic-style functions.
#include <gtest/gtest.h>

#include <gmp.h>

#include <array>
#include <climits>
#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <type_traits>

#include "common/fixture.h"
#include "fm/special.h"
#include "typed/values.h"

namespace {

using namespace quillon;
using CF = std::complex<float>;
using CD = std::complex<double>;

// Every value test starts at setup(112), which gives 18 digits. TearDown checks that KLEVEL is 0
// and restores the set-up for the next test.
class Values : public testutil::FMFixture {
protected:
    void SetUp() override {
        FMFixture::SetUp();
        setup(112);
    }
    void TearDown() override {
        EXPECT_EQ(FM.KLEVEL, 0);
        FMFixture::TearDown();
        setup(112);
    }
};

// Maps a result type to the letter used in the pair labels. Any other type gives '?', so a result
// of a machine kind fails the kind check.
template <class T>
char kind_letter() {
    if constexpr (std::is_same_v<T, Real>) return 'F';
    if constexpr (std::is_same_v<T, Integer>) return 'M';
    if constexpr (std::is_same_v<T, Complex>) return 'Z';
    return '?';
}

// Each operand kind becomes a std::complex<double> to feed the reference. Real and Integer go
// through a double conversion, so only double-precision agreement can be checked.
CD value(int x) { return CD(x, 0); }
CD value(float x) { return CD(x, 0); }
CD value(double x) { return CD(x, 0); }
CD value(CF x) { return CD(x.real(), x.imag()); }
CD value(CD x) { return x; }
CD value(const Real& x) { return CD(static_cast<double>(x), 0); }
CD value(const Integer& x) { return CD(static_cast<double>(x), 0); }
CD value(const Complex& x) { return static_cast<CD>(x); }

// What the five operators must give for operands a and b, in double
// precision; integer results truncate the quotient toward zero.
CD reference(int op, CD a, CD b, bool integer) {
    switch (op) {
        case 0: return a + b;
        case 1: return a - b;
        case 2: return a * b;
        case 3: return integer ? CD(std::trunc(a.real() / b.real()), 0) : a / b;
        default: return integer ? CD(std::pow(a.real(), b.real()), 0) : std::pow(a, b);
    }
}

// One row of the table: the result kind of every operator family for the
// pair (A, B), and each operator's value.
template <class A, class B>
void check_pair(const char* pair, char kind, const A& a, const B& b) {
    using W = decltype(a + b);
    // At compile time, all five operators must give the same type for the pair. The kind letter of
    // that one type is then checked at run time.
    static_assert(std::is_same_v<W, decltype(a - b)> && std::is_same_v<W, decltype(a * b)> &&
                  std::is_same_v<W, decltype(a / b)> && std::is_same_v<W, decltype(pow(a, b))>);
    EXPECT_EQ(kind_letter<W>(), kind) << pair;
    const W results[5] = {a + b, a - b, a * b, a / b, pow(a, b)};
    for (int op = 0; op < 5; ++op) {
        // Only a pair whose result kind is M gets the truncating reference. F and Z pairs use
        // ordinary double or complex arithmetic.
        const CD want = reference(op, value(a), value(b), kind == 'M');
        const CD got = value(results[op]);
        // The tolerance is relative, plus 1e-15 absolute. The absolute part covers results that
        // are exactly zero, such as F F subtraction, where 1.25 - 1.25 = 0.
        EXPECT_LE(std::abs(got - want), 1e-13 * std::abs(want) + 1e-15)
            << pair << " operator " << "+-*/^"[op] << ": got " << got << " want " << want;
    }
}

// Operands of every kind: I, R, D, C, CD, F, M, Z.  Values exact in float.
struct Operands {
    // All values are exact in float, so the float and complex<float> operands give the same
    // reference values as their double forms.
    int i = 7;
    float r = 2.5f;
    double d = 0.5;
    CF c{1.0f, 2.0f};
    CD cd{0.5, -1.0};
    Real f = Real("1.25");
    Integer m = Integer(3);
    Complex z = Complex(Real(2), Real(-1));
};

TEST_F(Values, MixedKindTableForEveryPairAndOperator) {
    Operands o;
    // Typed with typed.
    check_pair("F F", 'F', o.f, o.f);
    check_pair("F M", 'F', o.f, o.m);
    check_pair("F Z", 'Z', o.f, o.z);
    check_pair("M F", 'F', o.m, o.f);
    check_pair("M M", 'M', o.m, o.m);
    check_pair("M Z", 'Z', o.m, o.z);
    check_pair("Z F", 'Z', o.z, o.f);
    check_pair("Z M", 'Z', o.z, o.m);
    check_pair("Z Z", 'Z', o.z, o.z);
    // Typed with machine kinds, both ways round.
    check_pair("F I", 'F', o.f, o.i);
    check_pair("I F", 'F', o.i, o.f);
    check_pair("F R", 'F', o.f, o.r);
    check_pair("R F", 'F', o.r, o.f);
    check_pair("F D", 'F', o.f, o.d);
    check_pair("D F", 'F', o.d, o.f);
    check_pair("F C", 'Z', o.f, o.c);
    check_pair("C F", 'Z', o.c, o.f);
    check_pair("F CD", 'Z', o.f, o.cd);
    check_pair("CD F", 'Z', o.cd, o.f);
    check_pair("M I", 'M', o.m, o.i);
    check_pair("I M", 'M', o.i, o.m);
    check_pair("M R", 'F', o.m, o.r);
    check_pair("R M", 'F', o.r, o.m);
    check_pair("M D", 'F', o.m, o.d);
    check_pair("D M", 'F', o.d, o.m);
    check_pair("M C", 'Z', o.m, o.c);
    check_pair("C M", 'Z', o.c, o.m);
    check_pair("M CD", 'Z', o.m, o.cd);
    check_pair("CD M", 'Z', o.cd, o.m);
    check_pair("Z I", 'Z', o.z, o.i);
    check_pair("I Z", 'Z', o.i, o.z);
    check_pair("Z R", 'Z', o.z, o.r);
    check_pair("R Z", 'Z', o.r, o.z);
    check_pair("Z D", 'Z', o.z, o.d);
    check_pair("D Z", 'Z', o.d, o.z);
    check_pair("Z C", 'Z', o.z, o.c);
    check_pair("C Z", 'Z', o.c, o.z);
    check_pair("Z CD", 'Z', o.z, o.cd);
    check_pair("CD Z", 'Z', o.cd, o.z);
    // No pair may write a warning. This includes the complex powers and the integer division 3 /
    // 7.
    EXPECT_TRUE(unit6.empty()) << unit6;
}

TEST_F(Values, AValueMadeBeforeAnySetUpSetsThePackageUp) {
    // FM is reset to a default FMSettings, so the package is not set up. Building a Real must set
    // it up, which leaves NDIG at 18.
    FM = FMSettings{};
    const Real x(3);
    EXPECT_EQ(FM.NDIG, 18);
    EXPECT_TRUE(x / 4 == 0.75);
    // The same holds for a default Complex. It must be a usable zero, since z + 2 equals 2.
    FM = FMSettings{};
    const Complex z;
    EXPECT_TRUE(z + Integer(2) == 2);
}

TEST_F(Values, IntegerArithmeticStaysExact) {
    Integer a("123456789012345678901234567890"), b("-987654321");
    EXPECT_EQ((a * b).text().view(), "-121932631124828532112482853211126352690");
    // Integer division truncates toward zero: a negative quotient is not rounded down.
    EXPECT_EQ((a / b).text().view(), "-124999998873437499901");  // truncated
    EXPECT_EQ((a / 7).text().view(), "17636684144620811271604938270");
    EXPECT_EQ((7 / Integer(2)).text().view(), "3");
    EXPECT_EQ(pow(Integer(2), 100).text().view(), "1267650600228229401496703205376");
    EXPECT_EQ(pow(3, Integer(4)).text().view(), "81");
    EXPECT_EQ((-Integer(5)).text().view(), "-5");
    // Integer with a machine real is real: 7 / 2.0 is 3.5, not 3.
    EXPECT_EQ(static_cast<double>(Integer(7) / 2.0), 3.5);
}

// Tells whether a < b compiles for the pair. The static_assert below uses it to prove that complex
// kinds have no ordering operators.
template <class A, class B>
concept Orderable = requires(const A& a, const B& b) { a < b; };

// Every pair of kinds that can be compared: 3 against 3 and against 4.
template <class A, class B, class B2>
void check_order(const char* pair, const A& three, const B& same, const B2& four) {
    EXPECT_TRUE(three == same) << pair;
    EXPECT_FALSE(three != same) << pair;
    EXPECT_FALSE(three == four) << pair;
    EXPECT_TRUE(three != four) << pair;
    if constexpr (requires { three < four; }) {
        EXPECT_TRUE(three < four) << pair;
        EXPECT_TRUE(three <= four) << pair;
        EXPECT_TRUE(three <= same) << pair;
        EXPECT_TRUE(three >= same) << pair;
        EXPECT_FALSE(three > four) << pair;
        EXPECT_FALSE(three >= four) << pair;
        EXPECT_TRUE(four > three) << pair;
    }
}

TEST_F(Values, ComparisonsForEveryPairOfKinds) {
    const Real f3(3), f4(4);
    const Integer m3(3), m4(4);
    const Complex z3(3), z4(4);
    const CF c3(3, 0), c4(4, 0);
    const CD cd3(3, 0), cd4(4, 0);
    check_order("F F", f3, f3, f4);
    check_order("F M", f3, m3, m4);
    check_order("M F", m3, f3, f4);
    check_order("M M", m3, m3, m4);
    check_order("F I", f3, 3, 4);
    check_order("I F", 3, f3, f4);
    check_order("F R", f3, 3.0f, 4.0f);
    check_order("R F", 3.0f, f3, f4);
    check_order("F D", f3, 3.0, 4.0);
    check_order("D F", 3.0, f3, f4);
    check_order("M I", m3, 3, 4);
    check_order("I M", 3, m3, m4);
    check_order("M R", m3, 3.0f, 4.0f);
    check_order("R M", 3.0f, m3, m4);
    check_order("M D", m3, 3.0, 4.0);
    check_order("D M", 3.0, m3, m4);
    check_order("Z Z", z3, z3, z4);
    check_order("Z F", z3, f3, f4);
    check_order("F Z", f3, z3, z4);
    check_order("Z M", z3, m3, m4);
    check_order("M Z", m3, z3, z4);
    check_order("Z I", z3, 3, 4);
    check_order("I Z", 3, z3, z4);
    check_order("Z R", z3, 3.0f, 4.0f);
    check_order("R Z", 3.0f, z3, z4);
    check_order("Z D", z3, 3.0, 4.0);
    check_order("D Z", 3.0, z3, z4);
    check_order("Z C", z3, c3, c4);
    check_order("C Z", c3, z3, z4);
    check_order("Z CD", z3, cd3, cd4);
    check_order("CD Z", cd3, z3, z4);
    check_order("F C", f3, c3, c4);
    check_order("C F", c3, f3, f4);
    check_order("F CD", f3, cd3, cd4);
    check_order("CD F", cd3, f3, f4);
    check_order("M C", m3, c3, c4);
    check_order("C M", c3, m3, m4);
    check_order("M CD", m3, cd3, cd4);
    check_order("CD M", cd3, m3, m4);
    static_assert(!Orderable<Complex, Complex> && !Orderable<Real, CF> && !Orderable<CD, Integer> &&
                      Orderable<int, Integer> && Orderable<Real, double>,
                  "complex kinds have no ordering");
}

TEST_F(Values, ComparisonSpecialForms) {
    // A complex value equals a real one only when its imaginary part is 0.
    EXPECT_FALSE(Complex(Real(3), Real(1)) == Real(3));
    EXPECT_TRUE(Complex(Real(3), Real(1)) != Integer(3));
    EXPECT_FALSE(CF(3, 1) == Real(3));
    EXPECT_TRUE(CD(3, 0) == Integer(3));

    // A machine real against an Integer is exact even at two digits:
    // the double nearest 1E30 is 1000000000000000019884624838656.
    FM.NDIG = 2;
    const Integer e30("1000000000000000000000000000001");
    EXPECT_TRUE(e30 < 1.0e30);
    EXPECT_TRUE(Integer("1000000000000000019884624838656") == 1.0e30);
    EXPECT_TRUE(Integer("1000000000000000019884624838657") > 1.0e30);
    EXPECT_EQ(FM.NDIG, 2);

    // A Real against an Integer: an Integer with more digits than NDIG is
    // not rounded into equality.
    const Real r30 = Real("1E30");
    EXPECT_FALSE(r30 == e30);
    EXPECT_TRUE(r30 != e30);
    EXPECT_TRUE(r30 < e30);
    EXPECT_TRUE(Real("1E30") == Integer("1000000000000000000000000000000"));
    // The comparisons must leave NDIG at the 2 that was set.
    EXPECT_EQ(FM.NDIG, 2);
    FM.NDIG = 18;
    // A Real that is not an integer never equals one.
    EXPECT_FALSE(Real("2.5") == Integer(2));
    EXPECT_TRUE(Real("2.5") > Integer(2));

    // UNKNOWN compares false whatever the relation.
    const Real u = Real(1) / Real(0);
    unit6.clear();
    EXPECT_FALSE(u == u);
    EXPECT_FALSE(u != u);
    EXPECT_FALSE(u < 1);
    EXPECT_FALSE(u >= 1.0);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_TRUE(unit6.empty());
}

TEST_F(Values, ConversionsToAndFromMachineKinds) {
    // Conversion to int truncates toward zero: -2.75 gives -2, and the complex 7.9 + 3i gives its
    // real part, 7.
    EXPECT_EQ(static_cast<int>(Real(-2.75)), -2);
    EXPECT_DOUBLE_EQ(static_cast<double>(Real(0.1)), 0.1);
    EXPECT_EQ(static_cast<float>(Real(0.1f)), 0.1f);
    const CD back = static_cast<CD>(Complex(CD(0.1, -0.3)));
    EXPECT_DOUBLE_EQ(back.real(), 0.1);
    EXPECT_DOUBLE_EQ(back.imag(), -0.3);
    EXPECT_EQ(static_cast<CF>(Complex(CF(1.5f, -2.25f))), CF(1.5f, -2.25f));
    EXPECT_EQ(static_cast<int>(Complex(CD(7.9, 3))), 7);
    EXPECT_DOUBLE_EQ(static_cast<double>(Integer("123456789012")), 123456789012.0);
    EXPECT_EQ(static_cast<int>(Integer(INT_MAX)), INT_MAX);
    // 3000000000 exceeds INT_MAX, so the conversion gives IUNKNV and KFLAG -4 instead of a wrapped
    // value.
    EXPECT_EQ(static_cast<int>(Integer("3000000000")), FM.IUNKNV);
    EXPECT_EQ(FM.KFLAG, -4);

    // Machine reals to Integer truncate, exactly, however large.
    EXPECT_EQ(Integer(-7.9).text().view(), "-7");
    // This double is just below 1, so truncation gives 0. A conversion that rounded first would
    // give 1.
    EXPECT_EQ(Integer(0.999999999999999889).text().view(), "0");
    EXPECT_EQ(Integer(1.0e30).text().view(), "1000000000000000019884624838656");
    // 2^1000 is about 1.07 × 10^301, so its exact decimal text has 302 digits.
    EXPECT_EQ(Integer(std::ldexp(1.0, 1000)).text().size(), 302);
    EXPECT_TRUE(Integer(std::nan("")).is_unknown());

    // Assignment from any of the eight kinds, to each typed kind.
    Real x;
    x = Integer(12);
    EXPECT_TRUE(x == 12);
    // Assigning a complex value to a Real keeps only the real part. Assigning to an Integer
    // truncates toward zero, so 9.99 gives 9, -3.5 gives -3 and 8.5 + i gives 8.
    x = CD(4.5, 9);
    EXPECT_TRUE(x == 4.5);
    Integer n;
    n = 9.99;
    EXPECT_TRUE(n == 9);
    n = Real("-3.5");
    EXPECT_TRUE(n == -3);
    n = Complex(CD(8.5, 1));
    EXPECT_TRUE(n == 8);
    Complex z;
    z = Integer(2);
    EXPECT_TRUE(z == 2);
    z = 1.5f;
    EXPECT_TRUE(z == CF(1.5f, 0));
    z = Real(-1);
    EXPECT_TRUE(z == -1);

    // Compound assignment converts the result to the target's kind.
    Integer k(10);
    // The sum is 10 + 2.75 = 12.75, stored back as the Integer 12. Then 12 / 5 gives 2. y *= 3 +
    // 4i leaves the real part 3.
    k += 2.75;
    EXPECT_TRUE(k == 12);
    k /= 5;
    EXPECT_TRUE(k == 2);
    Real y(1);
    y *= Complex(CD(3, 4));
    EXPECT_TRUE(y == 3);
    Complex w(CD(1, 1));
    w -= Integer(1);
    EXPECT_TRUE(w == CD(0, 1));
}

TEST_F(Values, Text) {
    // The exponent is written with M, and the returned text has no leading field padding, even
    // though the formats are wider than the text.
    EXPECT_EQ(Real("-1.5E-3").format("1PE12.4").view(), "-1.500M-3");
    EXPECT_EQ(Real(0.25).format("F8.3").view(), "0.250");
    EXPECT_EQ(Integer("-00012345678901234567890").text().view(), "-12345678901234567890");
    EXPECT_EQ(Integer(42).format("I6").view(), "42");
    // Complex text may be written with or without parentheses. One number alone gives a zero
    // imaginary part.
    EXPECT_EQ(Complex("(1.5, -2)").format("F5.1").view(), "(1.5, -2.0)");
    EXPECT_EQ(Complex(" 3 ").format("F4.1").view(), "(3.0, 0.0)");
    EXPECT_EQ(Complex("0.5, 4").imag().format("F4.1").view(), "4.0");
    std::ostringstream os;
    os << Integer(-17) << ' ' << Real(2).format("F4.1");
    EXPECT_EQ(os.str(), "-17 2.0");

    // The default form shows the digits asked for at set-up.
    setup(50);
    const Real third = Real(1) / 3;
    EXPECT_EQ(third.text().view(), "3." + std::string(49, '3') + "M-1");
    const Complex z = Complex(Real(2), Real(-7)) / 3;
    EXPECT_EQ(z.text().view(), "(6." + std::string(48, '6') + "7M-1, -2." + std::string(49, '3') + "M+0)");

    // Invalid text: UNKNOWN with KFLAG -7.
    EXPECT_TRUE(Real("1.2.3").is_unknown());
    EXPECT_EQ(FM.KFLAG, -7);
    EXPECT_TRUE(Integer("12x").is_unknown());
    EXPECT_EQ(FM.KFLAG, -7);
    EXPECT_TRUE(Real(Complex("(1, 2").real()).is_unknown());
}

TEST_F(Values, RoundingFunctions) {
    struct Case {
        const char* x;
        const char *ceiling, *floor, *aint, *anint;
        int integer, nint;
    } cases[] = {
        {"2.5", "3", "2", "2", "3", 2, 3},     {"-2.5", "-2", "-3", "-2", "-3", -2, -3},
        {"7", "7", "7", "7", "7", 7, 7},       {"-0.25", "0", "-1", "0", "0", 0, 0},
        {"0.75", "1", "0", "0", "1", 0, 1},    {"1E-40", "1", "0", "0", "0", 0, 0},
        {"-9999999.5", "-9999999", "-10000000", "-9999999", "-10000000", -9999999, -10000000},
    };
    // aint and integer truncate. anint and nint round halves away from zero, so -2.5 gives -3.
    // ceiling and floor go toward plus and minus infinity, so 1E-40 has ceiling 1 and -0.25 has
    // floor -1.
    for (const Case& c : cases) {
        const Real x(c.x);
        EXPECT_TRUE(ceiling(x) == Real(c.ceiling)) << c.x << " ceiling " << ceiling(x);
        EXPECT_TRUE(floor(x) == Real(c.floor)) << c.x << " floor " << floor(x);
        EXPECT_TRUE(aint(x) == Real(c.aint)) << c.x;
        EXPECT_TRUE(anint(x) == Real(c.anint)) << c.x;
        EXPECT_TRUE(integer(x) == c.integer) << c.x;
        EXPECT_TRUE(nint(x) == c.nint) << c.x;
    }
    // Complex: each part.
    const Complex z(Real("2.5"), Real("-2.5"));
    // ceiling and floor act on each part: (2.5, -2.5) gives (3, -2) and (2, -3). nint of a complex
    // value uses only the real part.
    EXPECT_TRUE(ceiling(z) == Complex(Real(3), Real(-2)));
    EXPECT_TRUE(floor(z) == Complex(Real(2), Real(-3)));
    EXPECT_TRUE(nint(z) == 3);
    // Special values pass through without a warning.
    const Real big = huge(Real(0));
    unit6.clear();
    EXPECT_TRUE(ceiling(big) == big);
    EXPECT_TRUE(unit6.empty()) << unit6;
}

TEST_F(Values, ModelNumbers) {
    const Real one(1);
    // epsilon is the step from 1 to the next number up.
    EXPECT_TRUE(nearest(one, one) - one == epsilon(one));
    EXPECT_TRUE(spacing(one) == epsilon(one));
    // nearest across a power of the radix: 1 down is 0.99...9 (all digits).
    const Real below = nearest(one, Real(-1));
    EXPECT_TRUE(below < one);
    // Just below 1, the step is one base digit finer than epsilon. The base is 10^7, so 1 - below
    // equals epsilon / 10^7.
    EXPECT_TRUE(one - below == epsilon(one) / 10000000);
    EXPECT_TRUE(nearest(below, one) == one);
    EXPECT_TRUE(nearest(Real(-1), one) == -below);
    EXPECT_TRUE(nearest(Real(0), one) == tiny(one));
    EXPECT_TRUE(nearest(Real(0), Real(-2)) == -tiny(one));
    EXPECT_TRUE(nearest(tiny(one), Real(-1)) == 0);
    // A direction of 0 gives UNKNOWN. Going up from huge gives a special value with KFLAG -5.
    EXPECT_TRUE(nearest(one, Real(0)).is_unknown());
    const Real top = nearest(huge(one), one);
    EXPECT_TRUE(top.is_special());
    EXPECT_EQ(FM.KFLAG, -5);

    const Real x("-1234.5");
    // -1234.5 is -0.00012345 × (10^7)^1, so the exponent is 1 and the fraction is -0.00012345.
    // Setting the exponent to 2 gives -0.00012345 × 10^14 = -12345000000.
    EXPECT_EQ(exponent(x), 1);
    EXPECT_TRUE(fraction(x) == Real("-0.00012345"));
    EXPECT_TRUE(scale(fraction(x), exponent(x)) == x);
    EXPECT_TRUE(set_exponent(x, 2) == Real("-12345000000"));
    EXPECT_TRUE(rrspacing(x) * spacing(x) == abs(x));
    // Scaling 1 up to maxexponent overflows, with KFLAG -5. Scaling it down to minexponent - 2
    // underflows, with KFLAG -6.
    EXPECT_TRUE(scale(one, maxexponent(one)).is_special());
    EXPECT_EQ(FM.KFLAG, -5);
    EXPECT_TRUE(scale(one, minexponent(one) - 2).is_special());
    EXPECT_EQ(FM.KFLAG, -6);
    EXPECT_EQ(exponent(huge(one)), maxexponent(one));
    EXPECT_EQ(exponent(tiny(one)), minexponent(one));

    // These are the model values at the fixture's set-up. radix for an Integer is the same 10^7
    // base seen in the spacing check.
    EXPECT_EQ(digits(one), 18);
    EXPECT_EQ(radix(Integer(1)), 10000000);
    EXPECT_EQ(precision(Complex()), 119);
    EXPECT_EQ(range(Integer()), 1792);
    // One past the largest Integer is no Integer.
    EXPECT_TRUE((huge(Integer()) + 1).is_unknown());
    EXPECT_EQ(FM.KFLAG, -4);
}

TEST_F(Values, IntegerFunctions) {
    const Integer n("123456789012345678901234567890");
    struct Case {
        int pos;
        bool bit;
    } bits[] = {{0, false}, {1, true}, {2, false}, {96, true}, {97, false}, {5000, false}, {-1, false}};
    // Bit positions beyond the value's length, like 5000, and negative positions, like -1, give
    // false and no error.
    for (const Case& c : bits) EXPECT_EQ(btest(n, c.pos), c.bit) << c.pos;
    EXPECT_EQ(btest(-n, 1), true);

    // modulo takes the divisor's sign and mod takes the dividend's, as with the typed routines: -7
    // and 3 give 2 and -1.
    EXPECT_TRUE(modulo(Integer(-7), Integer(3)) == 2);
    EXPECT_TRUE(modulo(Integer(7), Integer(-3)) == -2);
    EXPECT_TRUE(modulo(Integer(6), Integer(-3)) == 0);
    EXPECT_TRUE(mod(Integer(-7), Integer(3)) == -1);
    EXPECT_TRUE(modulo(Real(-7), Real(3)) == 2);
    EXPECT_TRUE(sign(Integer(4), Integer(-1)) == -4);
    EXPECT_TRUE(dim(Integer(4), Integer(9)) == 0);
    EXPECT_TRUE(max(Integer(4), Integer(9), Integer(-2), Integer(7)) == 9);
    EXPECT_TRUE(min(Real(4), Real("-2.5"), Real(7)) == -2.5);
    EXPECT_TRUE(abs(Integer(-4)) == 4);
    EXPECT_TRUE(tiny(Integer()) == 1);
    EXPECT_TRUE(abs(Complex(Real(3), Real(-4))) == 5);
    EXPECT_TRUE(cmplx(Integer(2), Integer(-1)) == Complex(CD(2, -1)));
    EXPECT_TRUE(cmplx(Real(2)) == CD(2, 0));
    EXPECT_TRUE(conjg(Complex(CD(2, -1))) == CD(2, 1));
    EXPECT_TRUE(aimag(Complex(CD(2, -1))) == -1);
    EXPECT_TRUE(dble(Integer(5)) == 5.0);
    EXPECT_TRUE(real(Complex(CD(2, -1))) == 2);
}

TEST_F(Values, Arrays) {
    const std::array<Real, 3> a = {Real(1), Real(2), Real(3)};
    const std::array<Real, 3> b = {Real("0.5"), Real(-1), Real(4)};
    EXPECT_TRUE(dot_product(std::span<const Real>(a), std::span<const Real>(b)) == Real("10.5"));
    const std::array<Integer, 6> m = {1, 2, 3, 4, 5, 6};  // 2 x 3
    const std::array<Integer, 6> k = {7, 8, 9, 10, 11, 12};  // 3 x 2
    std::array<Integer, 4> c;
    // The arrays are row-major. The 2×3 matrix times the 3×2 matrix gives 2×2, and c[0] = 1·7 +
    // 2·9 + 3·11 = 58. Dimensions that do not fit the spans make matmul return false.
    ASSERT_TRUE(matmul(std::span<const Integer>(m), std::span<const Integer>(k), std::span<Integer>(c), 2, 3, 2));
    EXPECT_TRUE(c[0] == 58 && c[1] == 64 && c[2] == 139 && c[3] == 154);
    EXPECT_FALSE(matmul(std::span<const Integer>(m), std::span<const Integer>(k), std::span<Integer>(c), 3, 3, 2));
    const std::array<Complex, 2> z = {Complex(CD(0, 1)), Complex(CD(1, 1))};
    // i·i + (1+i)(1+i) = -1 + 2i, so the complex dot product does not conjugate its first
    // argument. Conjugating would give 3.
    EXPECT_TRUE(dot_product(std::span<const Complex>(z), std::span<const Complex>(z)) == CD(-1, 2));
}

TEST_F(Values, FunctionsOfRealAndComplexValues) {
    // The test runs at setup(60), with identities checked to within a few spacings or epsilons
    // rather than exact equality. These include exp(iπ) = -1 and i^i = exp(-π/2).
    setup(60);
    const Real two(2);
    EXPECT_TRUE(abs(sqrt(two) * sqrt(two) - two) <= spacing(two));
    EXPECT_TRUE(abs(exp(log(two)) - two) <= 2 * spacing(two));
    EXPECT_TRUE(abs(sin(two) * sin(two) + cos(two) * cos(two) - 1) <= 2 * epsilon(two));
    EXPECT_TRUE(abs(atan2(Real(1), Real(1)) * 4 - acos(Real(-1))) <= 4 * epsilon(two));
    EXPECT_TRUE(abs(log10(Real(1000)) - 3) <= epsilon(two));
    const Complex i(CD(0, 1));
    const Real pi = acos(Real(-1));
    EXPECT_TRUE(abs(exp(i * pi) + 1) <= 4 * epsilon(two));
    EXPECT_TRUE(abs(pow(i, i) - exp(-pi / 2)) <= 4 * epsilon(two));
    EXPECT_TRUE(abs(tanh(Complex(CD(0.5, 0.25))) - sinh(Complex(CD(0.5, 0.25))) / cosh(Complex(CD(0.5, 0.25)))) <=
                4 * epsilon(two));
    EXPECT_TRUE(unit6.empty()) << unit6;
}

}  // namespace
