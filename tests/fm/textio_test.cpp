// Text input and output: reading (valid and invalid texts, the special-value
// words, exponents at the limits, rounding), writing in forms 0, 1 and 2 and
// through edit descriptors (checked against the exact decimal value from
// GMP), round trips, the file and unit-6 writers, and hostile input.
#include <gtest/gtest.h>

#include "common/decimal.h"
#include "common/fixture.h"
#include "common/oracle.h"
#include "fm/textio.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testutil::exact_1pe;
using testutil::rounds_exactly;

// Fixture for the text tests; `lines` holds what the FM writers print, and the message tests clear
// it before each call so each check sees only that call's output.
class TextIO : public testutil::FMLinesFixture {
protected:
    // The oracle is initialised before the base fixture's own SetUp runs, so the MPFR helpers used
    // by `reference` and the random generators are ready for every test.
    void SetUp() override {
        oracle::init();
        FMLinesFixture::SetUp();
    }
    // Matches a fragment anywhere in any captured line, so a message is found whatever leading
    // text or line split surrounds it; with no captured lines it is false.
    bool printed(const std::string& piece) const {
        for (const auto& l : lines)
            if (l.find(piece) != std::string::npos) return true;
        return false;
    }
};

// The accuracy word a freshly read value is expected to carry: NDIG * ALG2MB, computed in float
// and rounded to the nearest integer.
int accuracy_of_fresh_value() {
    return static_cast<int>(std::lround(static_cast<float>(FM.NDIG) * FM.ALG2MB));
}

// Words 0..NDIG of a and b agree.
::testing::AssertionResult same_number(const FMNumber& a, const FMNumber& b) {
    // Word -1 (the accuracy) is not compared, so values that differ only in their recorded
    // accuracy still count as the same; the first differing word is reported with both numbers
    // dumped.
    for (int k = 0; k <= FM.NDIG; ++k)
        if (a[k] != b[k])
            return ::testing::AssertionFailure() << "word " << k << "\n got  " << oracle::words(a, FM.NDIG)
                                                 << "\n want " << oracle::words(b, FM.NDIG);
    return ::testing::AssertionSuccess();
}

// The decimal text read through MPFR at far higher precision, rounded to
// NDIG words (ties to even).
void reference(const std::string& decimal, FMNumber& out) {
    mpfr_t v;
    // 40000 bits is about 12000 decimal digits, far beyond every text handed to it here, so the
    // only rounding that matters is the final one to NDIG words.
    mpfr_init2(v, 40000);
    mpfr_set_str(v, decimal.c_str(), 10, MPFR_RNDN);
    oracle::mpfr_to_fm(v, FM.NDIG, out);
    mpfr_clear(v);
}

// Starts from an all-zero number so that words FMST2M does not write hold 0 rather than leftovers.
FMNumber read(const std::string& text) {
    FMNumber x{};
    FMST2M(text, x);
    return x;
}

// KOUTFM and KOUTDG are global settings; they stay set after the call, and several tests check
// FMOUT left them unchanged. The vector starts as all '\0', so any position FMOUT leaves unwritten
// shows up as '\0', which `rtrim` does not remove.
std::string out(FMNumber& x, int form, int digits, int lb) {
    std::vector<char> line(static_cast<size_t>(lb));
    FM.KOUTFM = form;
    FM.KOUTDG = digits;
    FMOUT(x, line.data(), lb);
    return std::string(line.data(), line.size());
}

// Removes trailing blanks only; the special-value tests compare untrimmed lines, so leading and
// trailing blanks there are part of the expected text.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Returns all `width` characters, so leading blanks from right-justification are kept for
// comparison.
std::string form(const char* descriptor, FMNumber& x, int width) {
    std::vector<char> s(static_cast<size_t>(width));
    FMFORM(descriptor, x, s.data(), width);
    return std::string(s.data(), s.size());
}

// Serves as both the text read and its own reference, so reading it must round exactly like MPFR
// does to NDIG words.
const char* const PI_TEXT =
    "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706798"
    "214808651328230664709384460955058223172535940812848111745028410270193852110555964462294895493038196";

}  // namespace

// ---------------------------------------------------------------- reading

TEST_F(TextIO, ReadsTheWrittenForms) {
    // `text` is what FMST2M reads; `value` is a plain decimal MPFR can parse. The texts cover
    // blanks inside the number, the exponent letters E, D, Q and M in either case, a missing
    // mantissa before the exponent letter (read as 1), a missing integer or fraction part, and
    // leading zeros.
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"  -1.5e-3", "-0.0015"},
        {"12 345", "12345"},
        {"1 2 . 5 E 1", "125"},
        {"E5", "1e5"},
        {"-e-2", "-0.01"},
        {"5.", "5"},
        {".5", "0.5"},
        {"+.5", "0.5"},
        {"1.5D2", "150"},
        {"1.5q+2", "150"},
        {"1.5M2", "150"},
        {"1.5d-2", "0.015"},
        {"00012.5000", "12.5"},
        {"1234567.1234567", "1234567.1234567"},
        {"0.00000000000001234567890123", "1.234567890123e-14"},
        {"12345678901234567890123456789", "12345678901234567890123456789"},
        {"-9999999", "-9999999"},
        {"10000000", "1e7"},
        {"1E-7", "1e-7"},
        {"1E-8", "1e-8"},
        {"1E+0013", "1e13"},
        {"3.25E-100000", "3.25e-100000"},
        {"7E+123456", "7e123456"},
        {PI_TEXT, PI_TEXT},
    };
    // Each text must read without a flag, match MPFR's rounding word for word and carry the
    // accuracy of a fresh value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FMNumber want{};
        reference(c.value, want);
        FMNumber got = read(c.text);
        EXPECT_EQ(FM.KFLAG, 0);
        EXPECT_TRUE(same_number(got, want));
        EXPECT_EQ(got[-1], accuracy_of_fresh_value());
    }
    // A valid text prints nothing.
    EXPECT_TRUE(lines.empty());
}

// Every spelling of zero, signed or with an exponent far outside the range, gives all-zero words
// 0..NDIG with no flag: there is no negative zero and the exponent is dropped.
TEST_F(TextIO, ZeroInAnySpellingIsPlainZero) {
    for (const char* text : {"0", "-0", "-0.000", ".0", "0.", "-0E5", "0E-999", "+0000000000000000000",
                             "0E99999999999999999"}) {
        SCOPED_TRACE(text);
        FMNumber x = read(text);
        EXPECT_EQ(FM.KFLAG, 0);
        for (int k = 0; k <= FM.NDIG; ++k) EXPECT_EQ(x[k], 0) << "word " << k;
    }
}

// With the switch at 0 a bare "E5" is not an error but reads as zero, unlike the "E5" case read as
// 1e5 in ReadsTheWrittenForms.
TEST_F(TextIO, ExponentLetterAloneNeedsTheSwitch) {
    FM.KEXPSW = 0;
    FMNumber x = read("E5");
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(x[1], 0);
}

// Each word holds seven decimal digits, so with NDIG 2 the value keeps fourteen and the eighth
// fractional digit onward is rounded once. Trace: "9999999.99999995" is 9999999 | 9999999 with a
// tie left over; the odd last word rounds up, both words carry over and the result is exponent 2
// with words 1, 0.
TEST_F(TextIO, RoundsTheDigitsBeyondPrecisionOnceToNearestEven) {
    FM.NDIG = 2;
    struct Case {
        const char* text;
        int e;
        double d1, d2;
    } cases[] = {
        {"1234567.12345675", 1, 1234567, 1234568},           // tie, odd last word: up
        {"1234567.12345685", 1, 1234567, 1234568},           // tie, even: stays
        {"1234567.123456850000000000001", 1, 1234567, 1234569},  // above the tie
        {"1234567.1234568499999999999", 1, 1234567, 1234568},
        {"-1234567.12345675", 1, -1234567, 1234568},
        {"9999999.99999995", 2, 1, 0},                        // carry out of the first word
        {"99999999999999.5", 3, 1, 0},
        {"0.000000099999999999999999", 0, 1, 0},  // rounds up to 10**-7
    };
    // The sign is kept only in the first word (the negative case expects -1234567 then a positive
    // 1234568).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FMNumber x = read(c.text);
        EXPECT_EQ(FM.KFLAG, 0);
        EXPECT_EQ(x[0], c.e);
        EXPECT_EQ(x[1], c.d1);
        EXPECT_EQ(x[2], c.d2);
    }
}

// Random texts: optional minus, up to 159 integer and 199 fraction digits, a point always present
// and a decimal exponent in -1000..1000. When both digit runs are empty a '7' is appended so the
// text is ".7E..." rather than a bare point.
TEST_F(TextIO, LongRandomTextsAreCorrectlyRounded) {
    std::mt19937_64 gen(7);
    const int n = oracle::sample(300);
    for (int i = 0; i < n; ++i) {
        std::string text = gen() % 2 ? "-" : "";
        const int int_digits = static_cast<int>(gen() % 160);
        const int frac_digits = static_cast<int>(gen() % 200);
        for (int k = 0; k < int_digits; ++k) text += static_cast<char>('0' + gen() % 10);
        text += '.';
        for (int k = 0; k < frac_digits; ++k) text += static_cast<char>('0' + gen() % 10);
        if (int_digits + frac_digits == 0) text += '7';
        text += "E" + std::to_string(static_cast<int>(gen() % 2001) - 1000);
        FMNumber got = read(text);
        ASSERT_EQ(FM.KFLAG, 0);
        // ASSERT stops at the first misrounded text so its words are printed once.
        ASSERT_TRUE(rounds_exactly(text, got)) << text << "\n" << oracle::words(got, FM.NDIG);
    }
}

// Each text must give UNKNOWN (exponent MEXUNK, first word 1), flag -7, KLEVEL back at 0 and the
// three-line message. A tab, a newline and a comma are rejected although blanks are skipped, and
// empty or all-blank texts are rejected as well.
TEST_F(TextIO, InvalidTextsGiveUnknownAndOneMessage) {
    for (const char* text : {"1..2", "+-1", "--1", "1.2.3", "1X", "ABC", "1E5.5", "1E", "1E+", "1EE2", "1-",
                             "1,5", "\t1", "1 E 2 3 -", "", "   ", "-", "+", ".", "-.", "E", "E-", "1E5E2",
                             "#", "1\n"}) {
        SCOPED_TRACE(std::string("[") + text + "]");
        // Cleared per text so `printed` sees only this text's message.
        lines.clear();
        FMNumber x = read(text);
        EXPECT_EQ(x[0], FM.MEXUNK);
        EXPECT_EQ(x[1], 1);
        EXPECT_EQ(FM.KFLAG, -7);
        EXPECT_EQ(FM.KLEVEL, 0);
        EXPECT_TRUE(printed(" Error of type KFLAG = -7 in FM package in routine FMINP"));
        EXPECT_TRUE(printed(" Invalid input argument for this routine."));
        EXPECT_TRUE(printed(" UNKNOWN has been returned."));
    }
}

// At KLEVEL 1 an invalid text still gives UNKNOWN and -7 but prints nothing, and KLEVEL is left at
// 1; it is put back to 0 before checking that no line was written.
TEST_F(TextIO, NestedCallReportsNothing) {
    FM.KLEVEL = 1;
    FMNumber x = read("1..2");
    EXPECT_EQ(FM.KFLAG, -7);
    EXPECT_EQ(x[0], FM.MEXUNK);
    EXPECT_EQ(FM.KLEVEL, 1);
    FM.KLEVEL = 0;
    EXPECT_TRUE(lines.empty());
}

// The special words are read in either case, with blanks between sign and word, and in the short
// forms OVFL and UNFL. The result has the special exponent, ±1 in the first word, 0 in the second
// and a fresh accuracy word, with no flag. The text UNKNOWN instead yields UNKNOWN with flag -7.
TEST_F(TextIO, SpecialValueWordsWithSigns) {
    struct Case {
        const char* text;
        bool overflow;  // else underflow
        double sign;
    } cases[] = {
        {"OVERFLOW", true, 1},     {"+OVERFLOW", true, 1},     {"-OVERFLOW", true, -1},
        {" - overflow", true, -1}, {" + OVERFLOW ", true, 1},  {"UNDERFLOW", false, 1},
        {"-UNDERFLOW", false, -1}, {" - UNDERFLOW", false, -1}, {"+ underflow", false, 1},
        {"OVFL", true, 1},         {"-unfl", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FMNumber x = read(c.text);
        EXPECT_EQ(FM.KFLAG, 0);
        EXPECT_EQ(x[0], c.overflow ? FM.MEXOVF : FM.MEXUNF);
        EXPECT_EQ(x[1], c.sign);
        EXPECT_EQ(x[2], 0);
        EXPECT_EQ(x[-1], accuracy_of_fresh_value());
    }
    for (const char* text : {"UNKNOWN", "   UNKNOWN  ", "unknown"}) {
        SCOPED_TRACE(text);
        FMNumber x = read(text);
        EXPECT_EQ(x[0], FM.MEXUNK);
        EXPECT_EQ(x[1], 1);
        EXPECT_EQ(FM.KFLAG, -7);
    }
}

TEST_F(TextIO, ExponentsAtTheLimits) {
    // Seven decimal digits per word times MEXPMX + 1 words gives the decimal limit on either side.
    const long long top = 7LL * (FM.MEXPMX + 1);  // largest decimal exponent of a finite value
    const long long bottom = -7LL * (FM.MEXPMX + 1);  // smallest power of ten held
    // Finite cases are checked against MPFR. 1E(top) and below-bottom texts overflow or underflow
    // with flags -5 and -6. Exponents whose digits cannot all be read give -4: 2147483640 still
    // fits a 32-bit int, while one digit more does not.
    struct Case {
        std::string text;
        int exponent;  // 0: finite, else the special exponent word
        double sign;
        int kflag;
    } cases[] = {
        {"1E" + std::to_string(top - 1), 0, 1, 0},
        {"1E" + std::to_string(top), FM.MEXOVF, 1, -5},
        {"-1E" + std::to_string(bottom), 0, -1, 0},
        {"-1E" + std::to_string(bottom - 1), FM.MEXUNF, -1, -6},
        {"1E2147483640", FM.MEXOVF, 1, -5},     // last exponent digit still read
        {"1E21474836400", FM.MEXOVF, 1, -4},    // one digit too many
        {"-5E99999999999999", FM.MEXOVF, -1, -4},
        {"2E-21474836400", FM.MEXUNF, 1, -4},
        {"-2E-21474836400", FM.MEXUNF, -1, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        lines.clear();
        FMNumber x = read(c.text);
        EXPECT_EQ(FM.KFLAG, c.kflag);
        if (c.exponent == 0) {
            FMNumber want{};
            reference(c.text, want);
            EXPECT_TRUE(same_number(x, want));
        } else {
            EXPECT_EQ(x[0], c.exponent);
            EXPECT_EQ(x[1], c.sign);
            EXPECT_TRUE(printed("KFLAG = " + std::to_string(c.kflag) + " in FM package in routine FMINP"));
        }
    }
}

// LMBUFF + 1 characters are refused with -8 before any parsing. An integer of exactly LMBUFF
// digits reads with exponent ceil(LMBUFF / 7) words; for example 10 digits would give (10 + 6) / 7
// = 2.
TEST_F(TextIO, TextLongerThanTheBufferIsRefused) {
    std::string text(LMBUFF + 1, '1');
    FMNumber x = read(text);
    EXPECT_EQ(x[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -8);
    text.pop_back();
    x = read(text);  // exactly the buffer: a number
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(x[0], (LMBUFF + 6) / 7);
}

// Positions are 1-based and inclusive: 4..8 of "99 -12.5 77" is "-12.5", giving words -12 and
// 5000000 (0.5 of a seven-digit word). A start past the end is an empty range (-7), and a start
// below 1 is taken as position 1, so 1..2 reads "99".
TEST_F(TextIO, ReadsOnlyTheGivenRange) {
    const char line[] = "99 -12.5 77";
    FMNumber x{};
    FMINP(line, x, 4, 8);
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(x[0], 1);
    EXPECT_EQ(x[1], -12);
    EXPECT_EQ(x[2], 5000000);
    FMINP(line, x, 5, 4);  // empty range
    EXPECT_EQ(FM.KFLAG, -7);
    FMINP(line, x, -3, 2);  // start before the text is taken as its start
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(x[1], 99);
}

// ---------------------------------------------------------------- writing

TEST_F(TextIO, WritesTheThreeForms) {
    // Form 0 writes ".ddd" with an M exponent, form 1 one digit before the point, and form 2 fixed
    // point with KOUTDG digits after it. An exponent of 0 is written "M 0", with a blank where the
    // sign goes.
    FMNumber pi = read(PI_TEXT);
    FMNumber a = read("1234.5");
    FMNumber zero = read("0");
    FMNumber small = read("-1E-10");
    FMNumber b = read("-2.0005");
    FMNumber c = read("2.0004");
    FMNumber tiny = read("0.000123");
    FMNumber nines = read("999.9996");
    FMNumber d = read("12345.6");
    FMNumber e = read("-0.0004");
    FMNumber big = read("-98765432109876543210.5");
    struct Case {
        FMNumber* x;
        int form, digits, lb;
        const char* text;
    } cases[] = {
        {&pi, 0, 20, 40, " .31415926535897932385M+1"},
        {&pi, 1, 20, 40, " 3.1415926535897932385M+0"},
        {&a, 1, 5, 20, " 1.2345M+3"},
        {&a, 0, 5, 20, " .12345M+4"},
        {&zero, 0, 5, 20, " .00000M 0"},
        {&zero, 1, 5, 20, " 0.0000M 0"},
        {&small, 0, 5, 20, "-.10000M-9"},
        {&small, 1, 5, 20, "-1.0000M-10"},
        {&zero, 2, 0, 10, " 0"},
        {&zero, 2, 3, 10, " 0.000"},
        {&b, 2, 3, 10, "-2.001"},
        {&c, 2, 3, 10, " 2.000"},
        {&tiny, 2, 5, 10, " 0.00012"},
        {&nines, 2, 3, 10, " 1000.000"},
        {&d, 2, 0, 10, " 12346"},
        {&e, 2, 3, 10, "-0.000"},
        {&big, 2, 1, 30, "-98765432109876543210.5"},
        {&pi, 2, 30, 40, " 3.141592653589793238462643383280"},
        {&pi, 1, 2, 10, " 3.1M+0"},
    };
    // After every case the loop checks that FMOUT left KOUTFM and KOUTDG as `out` set them.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        const std::string got = out(*k.x, k.form, k.digits, k.lb);
        EXPECT_EQ(FM.KFLAG, 0);
        EXPECT_EQ(rtrim(got), k.text);
        EXPECT_EQ(FM.KOUTFM, k.form);
        EXPECT_EQ(FM.KOUTDG, k.digits);
    }
}

TEST_F(TextIO, RoundingToTheDigitsShownUsesEveryDigitHeld) {
    // Digits 101..126 are 4999...9: the 100-digit text must not round up,
    // however close the dropped part comes to a half.
    std::string text = "1." + std::string(99, '0') + "4" + std::string(19, '9');  // 120 digits: all held
    FMNumber x = read(text);
    EXPECT_EQ(rtrim(out(x, 1, 100, 120)), " 1." + std::string(99, '0') + "M+0");
    text = "1." + std::string(98, '0') + "15" + std::string(19, '0');  // an exact half rounds away
    x = read(text);
    EXPECT_EQ(rtrim(out(x, 1, 100, 120)), " 1." + std::string(98, '0') + "2M+0");
    // 100 significant digits are one nine before the point and 99 after, followed by a 5: the
    // carry runs through all of them into a new leading 1 and the exponent goes from 0 to 1.
    x = read("-9." + std::string(99, '9') + "5");  // all nines carry into a new leading digit
    EXPECT_EQ(rtrim(out(x, 1, 100, 120)), "-1." + std::string(99, '0') + "M+1");
    // In form 0 the same carry moves the leading digit across the point: .99999999996 to ten
    // digits becomes .1000000000 and the exponent rises to 2.
    x = read("9.9999999996");
    EXPECT_EQ(rtrim(out(x, 0, 10, 30)), " .1000000000M+2");
}

// 1E200 in fixed point with 2 decimals needs more than the 200 characters given, so the output
// falls back to form 0 with all digits (the expected text shows 120 after the point) while the
// caller's KOUTFM and KOUTDG stay 2 and 2.
TEST_F(TextIO, FixedPointTooLongFallsBackToAllDigits) {
    FMNumber x = read("1E200");
    std::string got = out(x, 2, 2, 200);
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(rtrim(got), " .1" + std::string(119, '0') + "M+201");
    EXPECT_EQ(FM.KOUTFM, 2);
    EXPECT_EQ(FM.KOUTDG, 2);
    // At 100 characters even the fallback does not fit: the whole line is stars and the flag is
    // -8.
    got = out(x, 2, 2, 100);  // even the fallback does not fit
    EXPECT_EQ(got, std::string(100, '*'));
    EXPECT_EQ(FM.KFLAG, -8);
}

// Each special value is written identically in all three forms and needs 12 characters; through an
// edit descriptor it is right-justified without the surrounding blanks.
TEST_F(TextIO, SpecialValuesAndTheirTexts) {
    FMNumber unknown = read("UNKNOWN"), pov = read("OVERFLOW"), nov = read("-OVERFLOW"),
             pun = read("UNDERFLOW"), nun = read("-UNDERFLOW");
    struct Case {
        FMNumber* x;
        const char* line;
        const char* field;
    } cases[] = {
        {&unknown, "   UNKNOWN  ", "UNKNOWN"},
        {&pov, " + OVERFLOW ", "+ OVERFLOW"},
        {&nov, " - OVERFLOW ", "- OVERFLOW"},
        {&pun, " + UNDERFLOW", "+ UNDERFLOW"},
        {&nun, " - UNDERFLOW", "- UNDERFLOW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (int form : {0, 1, 2}) {
            EXPECT_EQ(out(*c.x, form, 0, 12), c.line);
            EXPECT_EQ(FM.KFLAG, 0);
        }
        const std::string field = form("1PE120.100", *c.x, 120);
        EXPECT_EQ(field, std::string(120 - std::strlen(c.field), ' ') + c.field);
        // Reading the written line back gives the same exponent and sign word.
        FMNumber back = read(c.line);  // the texts read back as the same values
        EXPECT_EQ(back[0], (*c.x)[0]);
        EXPECT_EQ(back[1], (*c.x)[1]);
    }
    // One character short of the 12 needed gives all stars and -8.
    EXPECT_EQ(out(pov, 1, 0, 11), std::string(11, '*'));
    EXPECT_EQ(FM.KFLAG, -8);
}

// Too short a line is not truncated: every position is a star, the flag is -8 and the message
// names FMOUT.
TEST_F(TextIO, LineTooShortIsAllStarsWithMessage) {
    FMNumber x = read(PI_TEXT);
    std::string got = out(x, 1, 20, 25);  // 20 digits need 26
    EXPECT_EQ(got, std::string(25, '*'));
    EXPECT_EQ(FM.KFLAG, -8);
    EXPECT_TRUE(printed(" Error of type KFLAG = -8 in FM package in routine FMOUT"));
    EXPECT_TRUE(printed(" The result array is not big enough to hold the output character string"));
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_EQ(rtrim(out(x, 1, 20, 26)), " 3.1415926535897932385M+0");
    // A nine-digit exponent does not fit where a one-digit one does.
    x = read("1E-400000000");
    EXPECT_EQ(out(x, 1, 20, 26), std::string(26, '*'));
    EXPECT_EQ(FM.KFLAG, -8);
    EXPECT_EQ(rtrim(out(x, 1, 20, 34)), " 1.0000000000000000000M-400000000");
}

// One value in four spans the whole exponent range and the rest lie in -30..30; each is compared
// with the exact decimal value rounded to 100 digits. KFLAG is zeroed first so the check after
// shows FMFORM raised no flag.
TEST_F(TextIO, FormatForTheCalculatorIsTheExactValueRounded) {
    oracle::FMRandom rnd(31);
    const int n = oracle::sample(400);
    for (int i = 0; i < n; ++i) {
        FMNumber x{};
        if (i % 4 == 0) rnd.number(x, FM.NDIG, -FM.MEXPMX, FM.MEXPMX + 1);
        else rnd.number(x, FM.NDIG, -30, 30);
        const std::string want = exact_1pe(x, 120, 100);
        FM.KFLAG = 0;
        const std::string got = form("1PE120.100", x, 120);
        ASSERT_EQ(got, want) << oracle::words(x, FM.NDIG);
        ASSERT_EQ(FM.KFLAG, 0);
    }
    // Zero is written as 0. followed by 99 zeros, with the blank-signed exponent "M 0".
    FMNumber zero = read("0");
    const std::string text = "0." + std::string(99, '0') + "M 0";
    EXPECT_EQ(form("1PE120.100", zero, 120), std::string(120 - text.size(), ' ') + text);
}

TEST_F(TextIO, EditDescriptors) {
    FMNumber pi = read(PI_TEXT);
    FMNumber m = read("-2.5");
    FMNumber q = read("-0.4");
    FMNumber k = read("1234");
    FMNumber f = read("12345.678");
    struct Case {
        const char* descriptor;
        FMNumber* x;
        int width;
        const char* field;
    } cases[] = {
        {"I5", &m, 5, "   -3"},
        {"i3", &q, 3, "  0"},
        {"I4", &k, 4, "1234"},
        {"I3", &k, 3, "***"},
        {"F10.3", &f, 10, " 12345.678"},
        {"F10.1", &f, 10, "   12345.7"},
        {"F5.2", &f, 5, "*****"},
        {"F8.0", &f, 8, "   12346"},
        {"E12.5", &pi, 12, "   .31416M+1"},
        {"1PE12.5", &pi, 12, "   3.1416M+0"},
        {"1pe12.5", &pi, 12, "   3.1416M+0"},
        {"(1PE12.5)", &pi, 12, "   3.1416M+0"},
        {"1PE10.100", &pi, 10, "**********"},
        {"1PE12.5", &pi, 20, "           3.1416M+0"},  // right-justified in the whole text
        {"X12.5", &pi, 6, "******"},
    };
    // KFLAG 1 and KOUTFM 2, KOUTDG 7 are preset so the checks show that FMFORM leaves all three
    // untouched, even when it writes stars.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        FM.KFLAG = 1;
        FM.KOUTFM = 2;
        FM.KOUTDG = 7;
        const std::string got = form(c.descriptor, *c.x, c.width);
        EXPECT_EQ(got, c.field);
        EXPECT_EQ(FM.KFLAG, 1);
        EXPECT_EQ(FM.KOUTFM, 2);
        EXPECT_EQ(FM.KOUTDG, 7);
    }
    // E without a width writes 50 characters, right-justified in the text.
    EXPECT_EQ(form("1PE.20", pi, 60), std::string(36, ' ') + "3.1415926535897932385M+0");
    // With no digit count, all digits are written and they do not fit 50 characters, so the whole
    // 60-character text is stars.
    EXPECT_EQ(form("1PE", pi, 60), std::string(60, '*'));  // all digits need more than 50
}

// Two precisions; the sink is attached again after each FMSET. KOUTDG = 7 * NDIG writes every
// digit held, so reading back must give the same words exactly, and 30 spare characters leave room
// for sign, point and exponent. One value in three spans the whole exponent range.
TEST_F(TextIO, RoundTripWithAllDigits) {
    for (int nprec : {112, 1776}) {
        FMSET(nprec);
        FMSETSINK(sink, &lines);
        SCOPED_TRACE(FM.NDIG);
        oracle::FMRandom rnd(static_cast<std::uint64_t>(nprec));
        const int n = oracle::sample(nprec == 112 ? 300 : 60);
        const int lb = 7 * FM.NDIG + 30;
        std::vector<char> line(static_cast<size_t>(lb));
        for (int i = 0; i < n; ++i) {
            FMNumber x{};
            rnd.number(x, FM.NDIG, i % 3 == 0 ? -FM.MEXPMX : -40, i % 3 == 0 ? FM.MEXPMX + 1 : 40);
            for (int form : {0, 1}) {
                FM.KOUTFM = form;
                FM.KOUTDG = 7 * FM.NDIG;
                FMOUT(x, line.data(), lb);
                ASSERT_EQ(FM.KFLAG, 0);
                FMNumber y{};
                FMINP(line.data(), y, 1, lb);
                ASSERT_EQ(FM.KFLAG, 0);
                ASSERT_TRUE(same_number(y, x)) << std::string(line.data(), line.size());
            }
        }
    }
}

// Each written line starts with four blanks and holds at most 73 characters of the number; a
// longer number continues on the next line after a trailing " &". More than 20 lines for 20 values
// shows at least one continuation. FMREAD joins them back, and past the last value it returns
// UNKNOWN with -7.
TEST_F(TextIO, WrittenForReadingBackInContinuationLines) {
    for (int nprec : {112, 1776}) {
        FMSET(nprec);
        FMSETSINK(sink, &lines);
        SCOPED_TRACE(FM.NDIG);
        oracle::FMRandom rnd(5);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::vector<FMNumber> xs(20);
        for (auto& x : xs) {
            rnd.number(x, FM.NDIG, -FM.MEXPMX, FM.MEXPMX + 1);
            FMWRIT(f, x);
        }
        std::rewind(f);
        char buf[200];
        int count = 0;
        while (std::fgets(buf, sizeof buf, f)) {
            std::string l(buf);
            ASSERT_EQ(l.back(), '\n');
            l.pop_back();
            ASSERT_EQ(l.substr(0, 4), "    ");
            ASSERT_LE(l.size(), 4u + 73u + 2u);
            if (l.size() > 4 + 73) {
                ASSERT_EQ(l.substr(4 + 73), " &");
            }
            ++count;
        }
        EXPECT_GT(count, 20);
        std::rewind(f);
        for (auto& x : xs) {
            FMNumber y{};
            FMREAD(f, y);
            ASSERT_EQ(FM.KFLAG, 0);
            ASSERT_TRUE(same_number(y, x));
        }
        FMNumber y{};
        FMREAD(f, y);  // end of file
        EXPECT_EQ(y[0], FM.MEXUNK);
        EXPECT_EQ(FM.KFLAG, -7);
        std::fclose(f);
    }
}

// Records: "-1.5 &" continued by "E-3" with CRLF endings reads as -0.0015. Sixty joined 70-digit
// lines exceed the buffer and give -8 with a message, yet the following read starts at "42", so
// the oversized record has been consumed in full. "42 &" joins with the empty line after it.
TEST_F(TextIO, ReadingRecordsFromAFile) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::string big;
    for (int k = 0; k < 60; ++k) big += std::string(70, '1') + " &\n";  // 4200 digits: too long
    big += "1\n";
    const std::string content = "  -1.5 &\r\n  E-3\r\n" + big + "42   &  \n\n7\n";
    std::fwrite(content.data(), 1, content.size(), f);
    std::rewind(f);
    FMNumber x{};
    FMREAD(f, x);
    EXPECT_EQ(FM.KFLAG, 0);
    FMNumber want{};
    reference("-0.0015", want);
    EXPECT_TRUE(same_number(x, want));
    FMREAD(f, x);
    EXPECT_EQ(x[0], FM.MEXUNK);
    EXPECT_EQ(FM.KFLAG, -8);
    EXPECT_TRUE(printed(" Error of type KFLAG = -8 in FM package in routine FMREAD"));
    EXPECT_TRUE(printed(" The CMBUFF array is not big enough to hold the input character string"));
    FMREAD(f, x);  // "42 &" joined with the empty line after it
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(x[1], 42);
    FMREAD(f, x);
    EXPECT_EQ(x[1], 7);
    std::fclose(f);
}

// FMPRNT keeps the caller's KFLAG. Its lines have a six-blank indent and are at most KSCRWD - 1
// long, and their text joined equals one FMOUT line at the current settings. FMFPRT writes one
// line: the indent and then the 30-character field, and FMWRIT with no file writes to the same
// unit with a four-blank indent.
TEST_F(TextIO, PrintingOnUnitSix) {
    FMNumber pi = read(PI_TEXT);
    FM.KFLAG = -4;
    FMPRNT(pi);
    EXPECT_EQ(FM.KFLAG, -4);  // the status of the traced routine survives
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const auto& l : lines) {
        ASSERT_EQ(l.substr(0, 6), "      ");
        ASSERT_LE(l.size(), static_cast<size_t>(6 + FM.KSCRWD - 7));
        joined += l.substr(6);
    }
    const std::string line = out(pi, FM.KOUTFM, FM.KOUTDG, 200);
    EXPECT_EQ(joined, rtrim(line));
    lines.clear();
    FMFPRT("1PE30.20", pi);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "      " + std::string(6, ' ') + "3.1415926535897932385M+0");
    lines.clear();
    FMWRIT(nullptr, pi);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 6), "    3.");
}

// ---------------------------------------------------------------- hostile input

TEST_F(TextIO, AnyBytesOfAnyLengthReadSafely) {
    // Texts draw from an alphabet of the characters the reader handles, mixed with arbitrary
    // bytes; one in fifty is longer than LMBUFF. The flag must be one of the documented reading
    // flags and KLEVEL must return to 0.
    std::mt19937_64 gen(99);
    const char alphabet[] = "0123456789+-.EeDdQqMm OVFLUNKovflunk&*\t";
    const int n = oracle::sample(2000);
    for (int i = 0; i < n; ++i) {
        const size_t len = i % 50 == 0 ? LMBUFF + gen() % 3000 : gen() % 60;
        std::unique_ptr<char[]> text(len ? new char[len] : nullptr);  // exact size: a read past is caught
        for (size_t k = 0; k < len; ++k)
            text[k] = gen() % 3 ? alphabet[gen() % (sizeof alphabet - 1)] : static_cast<char>(gen() % 256);
        FMNumber x{};
        FMST2M(text.get(), static_cast<int>(len), x);
        const int kflag = FM.KFLAG;
        ASSERT_TRUE(kflag == 0 || kflag == -4 || kflag == -5 || kflag == -6 || kflag == -7 || kflag == -8)
            << kflag;
        ASSERT_EQ(FM.KLEVEL, 0);
        // The length check in FMST2M must catch every over-long text.
        if (len > static_cast<size_t>(LMBUFF)) {
            ASSERT_EQ(kflag, -8);
        }
        // A finite nonzero result must be normalized: the first word's magnitude in [1, MBASE) and
        // every later word in [0, MBASE).
        if (!oracle::is_special(x) && x[1] != 0) {
            ASSERT_GE(std::fabs(x[1]), 1);
            ASSERT_LT(std::fabs(x[1]), FM.MBASE);
            for (int k = 2; k <= FM.NDIG; ++k) ASSERT_TRUE(x[k] >= 0 && x[k] < FM.MBASE);
        }
        if (kflag == -7 || kflag == -8) {
            ASSERT_EQ(x[0], FM.MEXUNK);
        }
        // FMINP itself takes any length.
        FMINP(text.get(), x, 1, static_cast<int>(len));
        ASSERT_EQ(FM.KLEVEL, 0);
        ASSERT_TRUE(FM.KFLAG == 0 || FM.KFLAG == -4 || FM.KFLAG == -5 || FM.KFLAG == -6 || FM.KFLAG == -7);
    }
    // A long digit string straight to FMINP: its size decides the exponent.
    const int len = 50000;
    std::unique_ptr<char[]> digits(new char[len]);
    std::memset(digits.get(), '9', len);
    digits[0] = '1';
    FMNumber x{};
    FMINP(digits.get(), x, 1, len);
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(x[0], (len + 6) / 7);
    EXPECT_EQ(x[1], 200000);  // 1999...9 rounds up to 2000...0; the first word holds six digits
}

// Each output buffer has 16 sentinel bytes past the width given, and every FMOUT and FMFORM call,
// at every width, form and digit count, must leave them untouched.
TEST_F(TextIO, OutputFieldsOfAnyWidthStayInside) {
    FMNumber values[] = {read(PI_TEXT), read("-1E-400000000"), read("0"), read("UNKNOWN"), read("-OVERFLOW"),
                         read("123456789012345678901234567890")};
    const int widths[] = {0, 1, 2, 5, 11, 12, 13, 26, 50, 119, 120, 121, 3133, 3134, 3135, 5000};
    const char* descriptors[] = {"1PE120.100", "E5000.4000", "1PE0.0", "I0", "I5000", "F5000.3000", "F3.1",
                                 "E", "I", "F"};
    const char sentinel = '\x5a';
    for (auto& x : values) {
        for (int w : widths) {
            std::vector<char> buf(static_cast<size_t>(w) + 16, sentinel);
            for (int form : {0, 1, 2}) {
                for (int digits : {0, 5, 100, 4000}) {
                    FM.KOUTFM = form;
                    FM.KOUTDG = digits;
                    FMOUT(x, buf.data(), w);
                    for (size_t k = static_cast<size_t>(w); k < buf.size(); ++k) ASSERT_EQ(buf[k], sentinel);
                    ASSERT_EQ(FM.KLEVEL, 0);
                }
            }
            for (const char* d : descriptors) {
                FMFORM(d, x, buf.data(), w);
                for (size_t k = static_cast<size_t>(w); k < buf.size(); ++k) ASSERT_EQ(buf[k], sentinel) << d;
            }
        }
    }
    // Asking for more digits than any buffer holds must still return with KLEVEL back at 0.
    FM.KOUTFM = 1;
    FM.KOUTDG = 100000;  // more digits than any buffer holds
    FMPRNT(values[0]);
    FMNumber x = values[0];
    FMFPRT("1PE9999.9000", x);
    EXPECT_EQ(FM.KLEVEL, 0);
}

// ---------------------------------------------------------------- other bases

TEST_F(TextIO, BasesNotAPowerOfTenGoThroughTheArithmetic) {
    for (double base : {65536.0, 3.0 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3, 2.0}) {
        SCOPED_TRACE(base);
        FM.MBASE = base;
        FM.NDIG = base == 2 ? 200 : 30;
        FMBCON();
        FMNumber x = read("1.5");
        EXPECT_EQ(FM.KFLAG, 0);
        if (std::fmod(base, 2) == 0) {  // 1.5 is exact in an even base
            EXPECT_EQ(x[0], 1);
            EXPECT_EQ(x[1], 1);
            EXPECT_EQ(x[2], base / 2);
        }
        EXPECT_EQ(rtrim(out(x, 1, 10, 30)), " 1.500000000M+0");
        EXPECT_EQ(FM.MBASE, base);
        // Each text must read within one unit of MPFR's value. Written back with 30 digits, 'M' is
        // replaced by 'e' so MPFR can parse it, and the relative difference from the text must
        // stay below 1e-29.
        for (const char* text : {"-0.1", PI_TEXT, "6.02214076E23", "-1.602176634E-19", "123456789.987654321"}) {
            SCOPED_TRACE(text);
            x = read(text);
            EXPECT_EQ(FM.KFLAG, 0);
            mpfr_t ref;
            mpfr_init2(ref, 4000);
            mpfr_set_str(ref, text, 10, MPFR_RNDN);
            EXPECT_LE(oracle::ulp_error(x, ref, FM.NDIG), 1.0);
            // 30 digits written and read back agree with the text to 30 digits.
            const std::string line = out(x, 1, 30, 60);
            mpfr_t back;
            mpfr_init2(back, 4000);
            std::string t = rtrim(line);
            t[t.find('M')] = 'e';
            mpfr_set_str(back, t.c_str(), 10, MPFR_RNDN);
            mpfr_sub(back, back, ref, MPFR_RNDN);
            mpfr_div(back, back, ref, MPFR_RNDN);
            EXPECT_LT(std::fabs(mpfr_get_d(back, MPFR_RNDN)), 1e-29) << line;
            mpfr_clears(ref, back, nullptr);
        }
    }
}
