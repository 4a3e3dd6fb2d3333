// The typed operations the calculator calls: their edge cases, results stored
// into an operand, bad input and the set-up.
#include <gtest/gtest.h>

#include <climits>
#include <complex>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>

#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/arith.h"
#include "fm/machine.h"
#include "fm/special.h"
#include "fm/textio.h"
#include "im/im.h"
#include "typed/typed.h"

namespace {

// Fixture for the typed members: every test begins from the same precision set-up, and TearDown
// requires KLEVEL back at 0, so a routine that leaves its call level raised fails whichever test
// ran it.
class Members : public testutil::FMFixture {
protected:
    void SetUp() override {
        FMFixture::SetUp();
        // SETUP_FM(112) and SETUP_ZM(112) together give NDIG 18 and base 1e7, as the first test
        // checks; the complex set-up also resets both complex output styles.
        SETUP_FM(112);
        SETUP_ZM(112);
    }
    void TearDown() override {
        EXPECT_EQ(FM.KLEVEL, 0);
        // Redoing the set-up after the base teardown undoes any precision or style a test changed,
        // such as FM.NDIG or SETUP_FM(40), before the next test runs.
        FMFixture::TearDown();
        SETUP_FM(112);
        SETUP_ZM(112);
    }
};

// Reads a number from text with CONV_FS, passing the text's length. Text that CONV_FS refuses
// gives UNKNOWN with KFLAG -7 rather than an error here.
FMNumber F(const char* text) {
    FMNumber x;
    CONV_FS(x, text, static_cast<int>(std::strlen(text)));
    return x;
}

// Builds a complex value from two texts. The imaginary part is passed by pointer, which is the
// two-part form of CMPLX_FF.
ZMNumber Z(const char* re, const char* im) {
    ZMNumber z;
    FMNumber a = F(re), b = F(im);
    CMPLX_FF(z, a, &b);
    return z;
}

IMNumber M(int v) {
    IMNumber x;
    CONV_MI(x, v);
    return x;
}

using testutil::special;

// Same value, digit for digit, at NDIG.
using testutil::same;

// True only for a zero that is exact word for word. The exponent word must be 0, and every digit
// from 1 to NDIG must be 0 and not -0.0, since -0.0 == 0 holds and only signbit tells them apart.
bool exact_zero(const FMNumber& x) {
    if (x[0] != 0) return false;
    for (int k = 1; k <= FM.NDIG; ++k)
        if (x[k] != 0 || std::signbit(x[k])) return false;
    return true;
}

// Converts through ASSIGN_IM. A value too large for an int gives FM.IUNKNV with KFLAG -4, as
// BadInputGivesUnknownAndTheMessages checks.
int as_int(IMNumber& x) {
    int v = 0;
    ASSIGN_IM(v, x);
    return v;
}

// Formats with "1PE40.25" into a 40-character field and strips the right-justifying blanks. It is
// used only to show a value in failure messages.
std::string text(FMNumber& x) {
    char out[60];
    FORM_F("1PE40.25", 8, x, out, 40);
    std::string s(out, 40);
    return s.substr(s.find_first_not_of(' '));
}

TEST_F(Members, SetUpLeavesEighteenDigitsAndComplexOutputSettings) {
    // The output styles are set to other values first, and an intermediate SETUP_FM(40) is run, so
    // the checks prove that the last set-up restores everything rather than that nothing changed.
    FM.ZFORM_STYLE = 7;
    FM.ZPRINT_STYLE = 9;
    SETUP_FM(40);
    SETUP_FM(112);
    SETUP_ZM(112);
    EXPECT_EQ(FM.NDIG, 18);
    EXPECT_EQ(FM.MBASE, 1.0e7);
    EXPECT_EQ(FM.ZFORM_STYLE, 1);
    EXPECT_EQ(FM.ZPRINT_STYLE, 1);
}

TEST_F(Members, ComplexFromOneRealHasAnExactlyZeroImaginaryPart) {
    ZMNumber z;
    FMNumber a = F("2.5"), b = F("-4");
    // The imaginary words are filled with 9 first, so exact_zero proves that the one-argument
    // CMPLX_FF writes the imaginary part and does not leave old words behind.
    for (double& w : z.im.w) w = 9;
    CMPLX_FF(z, a);
    EXPECT_TRUE(same(z.re, a));
    EXPECT_TRUE(exact_zero(z.im));
    CMPLX_FF(z, a, &b);
    EXPECT_TRUE(same(z.im, b));
    ASSIGN_ZF(z, a);
    EXPECT_TRUE(exact_zero(z.im));
    IMNumber m = M(-12);
    ASSIGN_ZM(z, m);
    FMNumber want = F("-12");
    EXPECT_TRUE(same(z.re, want));
    EXPECT_TRUE(exact_zero(z.im));
}

TEST_F(Members, RemaindersTakeTheSignsTheyShould) {
    struct Case {
        const char *a, *b, *modulo, *mod;
    } cases[] = {
        {"-7", "3", "2", "-1"},   {"7", "-3", "-2", "1"},    {"7", "3", "1", "1"},
        {"-7", "-3", "-1", "-1"}, {"5.5", "2", "1.5", "1.5"}, {"-5.5", "2", "0.5", "-1.5"},
        {"6", "-3", "0", "0"},    {"2", "7", "2", "2"},      {"-2", "7", "5", "-2"},
    };
    // MODULO takes the divisor's sign and MOD takes the dividend's. For example, for -7 and 3,
    // MODULO gives -7 - 3*floor(-7/3) = -7 + 9 = 2, and MOD gives -7 - 3*trunc(-7/3) = -7 + 6 =
    // -1. For -5.5 and 2 they give 0.5 and -1.5.
    for (const Case& c : cases) {
        FMNumber a = F(c.a), b = F(c.b), r, want;
        MODULO_FF(r, a, b);
        want = F(c.modulo);
        EXPECT_TRUE(same(r, want)) << "MODULO(" << c.a << ", " << c.b << ") = " << text(r);
        // A zero first digit means the remainder is zero. The case 6 mod -3 must then give +0.0 in
        // that digit, not -0.0.
        if (r[1] == 0) {
            EXPECT_FALSE(std::signbit(r[1])) << "no negative zero";
        }
        MOD_FF(r, a, b);
        want = F(c.mod);
        EXPECT_TRUE(same(r, want)) << "MOD(" << c.a << ", " << c.b << ") = " << text(r);
    }
    // A zero divisor: UNKNOWN with the warning of the remainder routine.
    FMNumber a = F("7"), zero = F("0"), r;
    // unit6 collects the warning text the package writes, so the check can require the message to
    // name the routine that failed.
    MODULO_FF(r, a, zero);
    EXPECT_EQ(r[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_NE(unit6.find("routine FMMOD"), std::string::npos) << unit6;

    // Integer MOD_MM follows the dividend's sign like MOD_FF: -7 mod 2 is -1, and 7 mod -2 is 1.
    IMNumber m7 = M(-7), m2 = M(2), p7 = M(7), n2 = M(-2), q;
    MOD_MM(q, m7, m2);
    EXPECT_EQ(as_int(q), -1);
    MOD_MM(q, p7, n2);
    EXPECT_EQ(as_int(q), 1);
}

TEST_F(Members, IntegerPartsOfComplexValuesIgnoreTheImaginaryPart) {
    struct Case {
        const char *re, *im;
        int nint, toward_zero;
    } cases[] = {
        {"2.6", "9", 3, 2},   {"-2.7", "1", -3, -2}, {"-2.5", "0", -3, -2},
        {"2.5", "-1E30", 3, 2}, {"0.4", "5", 0, 0},  {"-0.4", "5", 0, 0},
    };
    // NINT rounds halves away from zero, so -2.5 gives -3 and 2.5 gives 3. INT truncates toward
    // zero. The imaginary part, even -1E30, changes neither result.
    for (const Case& c : cases) {
        ZMNumber z = Z(c.re, c.im);
        IMNumber n;
        NINT_Z(n, z);
        EXPECT_EQ(as_int(n), c.nint) << c.re;
        INT_Z(n, z);
        EXPECT_EQ(as_int(n), c.toward_zero) << c.re;
    }
    // Too large for any integer: UNKNOWN with KFLAG -4 and a warning.
    ZMNumber huge = Z("1E2000", "0");
    IMNumber n;
    INT_Z(n, huge);
    EXPECT_EQ(n[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -4);
    EXPECT_NE(unit6.find("routine IMFM2I"), std::string::npos) << unit6;
}

TEST_F(Members, UnaryMinus) {
    struct Case {
        FMNumber in;
        FMNumber want;
    } cases[] = {
        {special(KSP_UNKNOWN), special(KSP_UNKNOWN)},
        {special(KSP_POS_OVERFLOW), special(KSP_NEG_OVERFLOW)},
        {special(KSP_NEG_UNDERFLOW), special(KSP_POS_UNDERFLOW)},
        {F("1.5"), F("-1.5")},
        {F("-3"), F("3")},
    };
    // UNKNOWN stays UNKNOWN, while overflow and underflow keep their kind and flip their sign.
    for (Case& c : cases) {
        FMNumber r;
        NEG_F(r, c.in);
        EXPECT_TRUE(same(r, c.want)) << text(c.in);
        // Negating a value into its own storage must give the same result as negating into
        // separate storage.
        NEG_F(c.in, c.in);
        EXPECT_TRUE(same(c.in, c.want)) << "into the operand";
    }
    // Negating zero must still pass exact_zero, so no -0.0 digit may appear.
    FMNumber zero = F("0"), r;
    NEG_F(r, zero);
    EXPECT_TRUE(exact_zero(r));
}

TEST_F(Members, ComparisonsWithMachineIntegersAreExact) {
    struct Case {
        const char* a;
        int i;
        bool gt, lt, ne;
    } cases[] = {
        {"0.5", 0, true, false, true},
        {"-0.5", 0, false, true, true},
        {"0", 0, false, false, false},
        {"2147483647.5", INT_MAX, true, false, true},
        {"2147483647", INT_MAX, false, false, false},
        {"-2147483648", INT_MIN, false, false, false},
        {"-2147483648.25", INT_MIN, false, true, true},
        {"1E-300", 0, true, false, true},
    };
    // The cases at INT_MAX + 0.5 and INT_MIN - 0.25 would compare equal if the real were truncated
    // to an int first. 1E-300 > 0 shows a tiny value is not rounded to zero.
    for (const Case& c : cases) {
        FMNumber a = F(c.a);
        EXPECT_EQ(GT_FI(a, c.i), c.gt) << c.a;
        EXPECT_EQ(LT_FI(a, c.i), c.lt) << c.a;
        EXPECT_EQ(NE_FI(a, c.i), c.ne) << c.a;
    }
    IMNumber big;
    // An integer of 30 digits, far beyond INT_MAX, still compares correctly against a machine int.
    IMST2M("123456789012345678901234567890", big);
    EXPECT_TRUE(GT_MI(big, INT_MAX));
    IMNumber m = M(-5);
    EXPECT_FALSE(GT_MI(m, -5));
    EXPECT_TRUE(GT_MI(m, -6));

    FMNumber a = F("2"), b = F("2"), c = F("3");
    EXPECT_TRUE(GE_FF(a, b));
    EXPECT_TRUE(LE_FF(a, b));
    EXPECT_FALSE(GE_FF(a, c));
    // UNKNOWN makes GE, LE and even NE false, and it leaves KFLAG at -4.
    FMNumber u = special(KSP_UNKNOWN);
    EXPECT_FALSE(GE_FF(u, a));
    EXPECT_FALSE(LE_FF(u, a));
    EXPECT_FALSE(NE_FI(u, 0));
    EXPECT_EQ(FM.KFLAG, -4);
}

TEST_F(Members, ResultStoredIntoAnOperand) {
    // Each case runs once into fresh storage and once into an operand; the
    // two results must agree.
    ZMNumber z0 = Z("1.25", "-2"), w0 = Z("0.5", "3");
    FMNumber x0 = F("2.75"), y0 = F("-0.125");
    IMNumber m0 = M(1000003), k0 = M(17);
    struct Case {
        const char* name;
        std::function<void(ZMNumber&, ZMNumber&)> complex;  // (result, operand)
    } complex_cases[] = {
        {"ADD_ZZ", [&](ZMNumber& r, ZMNumber& z) { ADD_ZZ(r, z, w0); }},
        {"SUB_ZZ", [&](ZMNumber& r, ZMNumber& z) { SUB_ZZ(r, w0, z); }},
        {"MPY_ZZ", [&](ZMNumber& r, ZMNumber& z) { MPY_ZZ(r, z, z); }},
        {"DIV_ZZ", [&](ZMNumber& r, ZMNumber& z) { DIV_ZZ(r, z, w0); }},
        {"POW_ZZ", [&](ZMNumber& r, ZMNumber& z) { POW_ZZ(r, z, w0); }},
        {"SQRT_Z", [&](ZMNumber& r, ZMNumber& z) { SQRT_Z(r, z); }},
        {"LOG_Z", [&](ZMNumber& r, ZMNumber& z) { LOG_Z(r, z); }},
        {"CONJG_Z", [&](ZMNumber& r, ZMNumber& z) { CONJG_Z(r, z); }},
        {"ASSIGN_ZZ", [&](ZMNumber& r, ZMNumber& z) { ASSIGN_ZZ(r, z); }},
    };
    // Each case starts again from z0. The fresh result must be computed first, because the second
    // call overwrites z, which is the operand. In MPY_ZZ the second call makes result and both
    // operands the same object.
    for (const Case& c : complex_cases) {
        ZMNumber fresh, z = z0;
        c.complex(fresh, z);
        c.complex(z, z);
        EXPECT_TRUE(same(z.re, fresh.re) && same(z.im, fresh.im)) << c.name;
    }
    struct RealCase {
        const char* name;
        std::function<void(FMNumber&, FMNumber&)> call;
    } real_cases[] = {
        {"ADD_FF", [&](FMNumber& r, FMNumber& x) { ADD_FF(r, x, x); }},
        {"SUB_FM", [&](FMNumber& r, FMNumber& x) { SUB_FM(r, x, m0); }},
        {"MPY_FI", [&](FMNumber& r, FMNumber& x) { MPY_FI(r, x, -7); }},
        {"DIV_FI", [&](FMNumber& r, FMNumber& x) { DIV_FI(r, x, 3); }},
        {"POW_FI", [&](FMNumber& r, FMNumber& x) { POW_FI(r, x, 5); }},
        {"MODULO_FF", [&](FMNumber& r, FMNumber& x) { MODULO_FF(r, x, y0); }},
        {"MOD_FF", [&](FMNumber& r, FMNumber& x) { MOD_FF(r, y0, x); }},
        {"SIGN_FF", [&](FMNumber& r, FMNumber& x) { SIGN_FF(r, x, y0); }},
        {"ATAN2_FF", [&](FMNumber& r, FMNumber& x) { ATAN2_FF(r, y0, x); }},
        {"EXP_F", [&](FMNumber& r, FMNumber& x) { EXP_F(r, x); }},
        {"ACOS_F", [&](FMNumber& r, FMNumber& x) { FMNumber h = F("0.3"); ACOS_F(r, h); (void)x; }},
        {"ASSIGN_FF", [&](FMNumber& r, FMNumber& x) { ASSIGN_FF(r, x); }},
    };
    // This works like the complex loop: x is reset from x0, fresh is computed before x is
    // overwritten, and in ADD_FF the second call aliases all three arguments.
    for (const RealCase& c : real_cases) {
        FMNumber fresh, x = x0;
        c.call(fresh, x);
        c.call(x, x);
        EXPECT_TRUE(same(x, fresh)) << c.name;
    }
    IMNumber m = m0;
    // Integer division truncates, so 1000003 / 10 gives 100000. Both operands of the next MOD_MM
    // are positive, so C++ % gives the expected value.
    DIV_MI(m, m, 10);
    EXPECT_EQ(as_int(m), 100000);
    m = m0;
    MOD_MM(m, m, k0);
    EXPECT_EQ(as_int(m), 1000003 % 17);
    m = m0;
    ASSIGN_MM(m, m);
    EXPECT_EQ(as_int(m), 1000003);
}

TEST_F(Members, BadInputGivesUnknownAndTheMessages) {
    struct Case {
        const char* name;
        std::function<double()> call;  // exponent word of the result
        int kflag;
        const char* routine;  // named in the warning ("" for none)
    } cases[] = {
        {"integer divided by 0", [] { IMNumber a = M(5), r; DIV_MI(r, a, 0); return r[0]; }, -4, "IMDIVI"},
        {"integer mod 0", [] { IMNumber a = M(5), z = M(0), r; MOD_MM(r, a, z); return r[0]; }, -4, "IMMOD"},
        {"real divided by 0", [] { FMNumber a = F("5"), r; DIV_FI(r, a, 0); return r[0]; }, -4, "FMDIVI"},
        {"complex divided by 0", [] { ZMNumber a = Z("1", "1"), z = Z("0", "0"), r; DIV_ZZ(r, a, z);
                                       return r.re[0]; }, -4, "ZMDIV"},
        {"integer beyond 256 digits", [] { FMNumber a = F("-1E1800"); IMNumber r; CONV_MF(r, a); return r[0]; },
         -4, "IMFM2I"},
        {"invalid text", [] { FMNumber r; CONV_FS(r, "1..5", 4); return r[0]; }, -7, "FMINP"},
        {"UNKNOWN operand", [] { FMNumber u = special(KSP_UNKNOWN), a = F("1"), r; ADD_FF(r, u, a); return r[0]; },
         -4, ""},
        {"UNKNOWN complex operand", [] { ZMNumber u, a = Z("1", "2"), r;
                                          FMNumber x = special(KSP_UNKNOWN); CMPLX_FF(u, x, &x);
                                          ADD_ZZ(r, u, a); return r.re[0]; }, -4, ""},
    };
    for (const Case& c : cases) {
        // unit6 is cleared for each case, so a warning left by an earlier case cannot satisfy this
        // case's check, or spoil the check that no warning was written.
        unit6.clear();
        // Every bad input, whether a zero divisor, an out-of-range value, bad text or an UNKNOWN
        // operand, must give the UNKNOWN exponent word. Only KFLAG and the warning tell them
        // apart.
        EXPECT_EQ(c.call(), FM.MEXUNK) << c.name;
        EXPECT_EQ(FM.KFLAG, c.kflag) << c.name;
        if (*c.routine) {
            EXPECT_NE(unit6.find(std::string("in routine ") + c.routine), std::string::npos) << c.name << "\n" << unit6;
        } else {
            EXPECT_TRUE(unit6.empty()) << c.name << "\n" << unit6;
        }
    }
    // A machine integer that cannot hold the value.
    IMNumber big;
    // 99999999999 fits an IMNumber but not an int, so ASSIGN_IM gives IUNKNV rather than a wrapped
    // value.
    IMST2M("99999999999", big);
    int v = 0;
    ASSIGN_IM(v, big);
    EXPECT_EQ(v, FM.IUNKNV);
    EXPECT_EQ(FM.KFLAG, -4);
}

// A text read again must give what a fresh reading gives, whatever changed
// in between: the precision, a flag left by another routine, a bad text.
TEST_F(Members, TextsReadAgainGiveAFreshReading) {
    // This is the reference reading. It calls FMST2M directly, while F goes through CONV_FS, so
    // each comparison sets the two paths against each other.
    auto fresh = [](const char* t) {
        FMNumber x;
        FMST2M(t, static_cast<int>(std::strlen(t)), x);
        return x;
    };
    // Compares words -1 through NDIG, so the word at -1 and the exponent word are included along
    // with the digits.
    auto digits_equal = [](const FMNumber& a, const FMNumber& b) {
        for (int k = -1; k <= FM.NDIG; ++k)
            if (a[k] != b[k]) return false;
        return true;
    };
    const char* texts[] = {"0.1", "1000", "  2.5E-3 ", "OVFL", "0"};
    // The second pass reads every text again, after all four precisions have been used. A reading
    // that depended on an earlier one would show up here.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* t : texts) {
            // The list returns to 18 after 3, so a text read at a low precision is then read again
            // at the starting one.
            for (int ndig : {18, 25, 3, 18}) {
                FM.NDIG = ndig;
                // KFLAG is preset to -4. A good text must then leave it at 0, which proves the
                // reading clears a flag left by someone else.
                FM.KFLAG = -4;  // left by some earlier routine
                FMNumber kept = F(t);
                EXPECT_EQ(FM.KFLAG, 0) << t << " at " << ndig;
                EXPECT_TRUE(digits_equal(kept, fresh(t))) << t << " at " << ndig;
                // CMBUFF must hold the text as given, leading and trailing blanks included, for
                // the first strlen(t) characters.
                EXPECT_EQ(std::string(CMBUFF, std::strlen(t)), t);
            }
        }
    }
    // NDIG goes back to 18, because the loop left it at 18 only through the list's last value.
    FM.NDIG = 18;
    // A text the reading refuses is reported every time it is read.
    for (int pass = 0; pass < 2; ++pass) {
        unit6.clear();
        EXPECT_EQ(F("1..5")[0], FM.MEXUNK);
        EXPECT_EQ(FM.KFLAG, -7);
        EXPECT_NE(unit6.find("in routine FMINP"), std::string::npos) << pass;
    }
    // A new set-up changes what the same text means.
    FMNumber at_112 = F("0.3");
    // After SETUP_FM(40), the word at -1 of the same text differs from the reading under the
    // fixture's set-up. The new reading still matches FMST2M.
    SETUP_FM(40);
    FMNumber at_40 = F("0.3");
    EXPECT_TRUE(digits_equal(at_40, fresh("0.3")));
    EXPECT_NE(at_40[-1], at_112[-1]);
}

// FORM_F_IS_PLAIN says when the formatted text holds digits only, so that the
// calculator's check for special values cannot fire.
TEST_F(Members, PlainFormattedValues) {
    const struct {
        const char* name;
        FMNumber value;
        bool plain;
    } cases[] = {
        {"number", F("-123.456"), true},
        {"zero", F("0"), true},
        {"largest exponent", F("9.9E+100000"), true},
        {"UNKNOWN", special(KSP_UNKNOWN), false},
        {"+OVERFLOW", special(KSP_POS_OVERFLOW), false},
        {"-UNDERFLOW", special(KSP_NEG_UNDERFLOW), false},
    };
    // Each value is checked two ways: FORM_F_IS_PLAIN must agree with whether the full
    // 120-character text contains "FLOW" or "UNKNOWN".
    for (const auto& c : cases) {
        FMNumber v = c.value;
        EXPECT_EQ(FORM_F_IS_PLAIN(v), c.plain) << c.name;
        char out[120];
        FORM_F("1PE120.100", 10, v, out, 120);
        const std::string s(out, 120);
        EXPECT_EQ(s.find("FLOW") == std::string::npos && s.find("UNKNOWN") == std::string::npos, c.plain) << c.name;
    }
    // A digit out of range is no number: the output reports it.
    FMNumber broken = F("1.5");
    // Setting the second word to MBASE makes a digit no valid number can hold, so the value must
    // not count as plain.
    broken[2] = FM.MBASE;
    EXPECT_FALSE(FORM_F_IS_PLAIN(broken));
}

TEST_F(Members, TheBaseConversionPathIsExact) {
    // The steps the calculator takes to write an integer part in another
    // base: integer part, remainder and quotient by the base, digit by digit.
    FMNumber x = F("123456789012345678901234567890.75");
    IMNumber i, digit, base;
    // CONV_MF truncates, so subtracting the integer part leaves exactly 0.75. Any rounding in the
    // conversion would fail the next check.
    CONV_MF(i, x);
    FMNumber fraction;
    SUB_FM(fraction, x, i);
    FMNumber quarter = F("0.75");
    EXPECT_TRUE(same(fraction, quarter));
    CONV_MI(base, 16);
    std::string hex;
    // Hex digits come out least significant first, through a remainder by 16 and a quotient by 16.
    // Each digit is put at the front of the string, and the loop stops when the quotient reaches
    // 0.
    while (GT_MI(i, 0)) {
        MOD_MM(digit, i, base);
        DIV_MI(i, i, 16);
        // The digit is 0 to 15, which indexes the literal's characters 0-9 and A-F.
        hex.insert(hex.begin(), "0123456789ABCDEF"[as_int(digit)]);
    }
    EXPECT_EQ(hex, "18EE90FF6C373E0EE4E3F0AD2");
}

TEST_F(Members, FormatOfTheResultsDialog) {
    FMNumber x = F("-3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706798");
    char out[120];
    FORM_F("1PE120.100", 10, x, out, 120);
    const std::string s(out, 120);
    // Sign, one digit, point, 99 digits and M+0: 105 characters, right-justified.
    EXPECT_EQ(s.find_first_not_of(' '), 15u);
    // A field of 120 characters holding 105 leaves 15 blanks, so the sign is at index 15.
    // substr(117) is the last three characters, the exponent.
    EXPECT_EQ(s.substr(15, 8), "-3.14159");
    EXPECT_EQ(s.substr(117), "M+0");
}

TEST_F(Members, FunctionsReachTheirRoutines) {
    ZMNumber z = Z("0.5", "0.25"), r;
    FMNumber t, want;
    // |0.5 + 0.25i| is sqrt(0.25 + 0.0625) = sqrt(0.3125), so the modulus must match FMSQRT of
    // 0.3125 digit for digit. FMSQRT takes its input first and its output second.
    ABS_Z(t, z);
    FMNumber s = F("0.3125");
    FMSQRT(s, want);
    EXPECT_TRUE(same(t, want));
    REAL_Z(t, z);
    want = F("0.5");
    EXPECT_TRUE(same(t, want));
    IMAG_Z(t, z);
    want = F("0.25");
    EXPECT_TRUE(same(t, want));

    // Each complex member against the same function in double precision.
    using C = std::complex<double>;
    const C zd(0.5, 0.25);
    struct Case {
        const char* name;
        ZMNumber& (*member)(ZMNumber&, ZMNumber&);
        C expected;
    } cases[] = {
        {"ACOS_Z", ACOS_Z, std::acos(zd)}, {"ASIN_Z", ASIN_Z, std::asin(zd)}, {"ATAN_Z", ATAN_Z, std::atan(zd)},
        {"COS_Z", COS_Z, std::cos(zd)},    {"COSH_Z", COSH_Z, std::cosh(zd)}, {"SIN_Z", SIN_Z, std::sin(zd)},
        {"SINH_Z", SINH_Z, std::sinh(zd)}, {"TAN_Z", TAN_Z, std::tan(zd)},    {"TANH_Z", TANH_Z, std::tanh(zd)},
        {"SQRT_Z", SQRT_Z, std::sqrt(zd)}, {"EXP_Z", EXP_Z, std::exp(zd)},    {"LOG_Z", LOG_Z, std::log(zd)},
        {"LOG10_Z", LOG10_Z, std::log10(zd)}, {"CONJG_Z", CONJG_Z, std::conj(zd)},
    };
    // Each member writes r from z. The result is converted to double with FMM2DP and must be
    // within 1e-14 of std::complex at the same point, with KFLAG 0.
    for (const Case& c : cases) {
        c.member(r, z);
        EXPECT_EQ(FM.KFLAG, 0) << c.name;
        double re = 0, im = 0;
        FMM2DP(r.re, re);
        FMM2DP(r.im, im);
        EXPECT_LT(std::abs(C(re, im) - c.expected), 1e-14) << c.name;
    }
    FMNumber a = F("0.5"), b = F("-2");
    ACOS_F(t, a);
    double v = 0;
    FMM2DP(t, v);
    EXPECT_NEAR(v, std::acos(0.5), 1e-15);
    EXP_F(t, b);
    FMM2DP(t, v);
    EXPECT_NEAR(v, std::exp(-2.0), 1e-16);
    // ATAN2_FF takes y first, so a=0.5 is y and b=-2 is x, which matches std::atan2(0.5, -2.0).
    ATAN2_FF(t, a, b);  // the angle of (x, y) = (-2, 0.5)
    FMM2DP(t, v);
    EXPECT_NEAR(v, std::atan2(0.5, -2.0), 1e-15);
    ZMNumber w = Z("2", "0"), p;
    // Raising to the complex power 2 + 0i must give z*z exactly, not just close to it.
    POW_ZZ(p, z, w);
    MPY_ZZ(r, z, z);
    EXPECT_TRUE(same(p.re, r.re) && same(p.im, r.im));
}

}  // namespace
