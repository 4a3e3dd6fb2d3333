// The function table's loose name matching and the functions' values.
#include "app/functions.h"
#include "calculator_fixture.h"

namespace calc_test {
namespace {

// Entries in table order: 1 LOG10, 2 LOG, 3 CMPLX, 4 SQRT, 5 IMAG, 6 REAL,
// 7 EXP, 8 ARSIN, 9 ASIN, 10 ARCOS, 11 ACOS, 12 ATAN2, 13 ATAN, 14 SINH,
// 15 COSH, 16 TANH, 17 SIN, 18 COS, 19 TAN, 20 ABS, 21 CONJG, 22 NINT,
// 23 INT, 24 MODULO, 25 MOD, 26 SIGN.
TEST(FunctionTable, NamesMatchAtTheirPositionsFirstEntryWins) {
    struct Case {
        const char* name;
        int entry;
    };
    const Case cases[] = {
        {"LOG10", 1}, {"LOG", 2}, {"CMPLX", 3}, {"SQRT", 4}, {"IMAG", 5}, {"REAL", 6}, {"EXP", 7},
        {"ARSIN", 8}, {"ASIN", 9}, {"ARCOS", 10}, {"ACOS", 11}, {"ATAN2", 12}, {"ATAN", 13},
        {"SINH", 14}, {"COSH", 15}, {"TANH", 16}, {"SIN", 17}, {"COS", 18}, {"TAN", 19}, {"ABS", 20},
        {"CONJG", 21}, {"NINT", 22}, {"INT", 23}, {"MODULO", 24}, {"MOD", 25}, {"SIGN", 26},
        // Letters after a name are tolerated.
        {"SINX", 17}, {"LOGARITHM", 2}, {"EXPONENTIAL", 7}, {"TANGENT", 19}, {"MODULUS", 25},
        // One or two letters before it, where position 2 or 3 is listed.
        {"XSIN", 17}, {"CDSIN", 17}, {"DSINH", 14}, {"ALOG", 2}, {"CDLOG", 2}, {"ALOG10", 1},
        {"DEXP", 7}, {"CDEXP", 7}, {"CSQRT", 4}, {"CDSQRT", 4}, {"CABS", 20}, {"CDABS", 20},
        {"AIMAG", 5}, {"DREAL", 6}, {"DCMPLX", 3}, {"DCONJG", 21}, {"DATAN2", 12}, {"XTAN", 19},
        {"ISIGN", 26}, {"DINT", 23},
        // Order decides between names that contain each other.
        {"ASINH", 9}, {"ARSINH", 8}, {"XARCOS", 10}, {"LOG10X", 1}, {"ATAN2X", 12},
        // Not at a listed position, or not a name of the table.
        {"XXTAN", 0}, {"XXXSIN", 0}, {"XXNINT", 0}, {"FOO", 0}, {"S", 0}, {"", 0}, {"SI N", 0}};
    // Asked again, as a loop does, a name keeps its entry; so does a name that
    // only shares the start of a remembered one.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) {
            EXPECT_EQ(FIND_FUNCTION(c.name), c.entry) << c.name;
            EXPECT_EQ(FIND_FUNCTION(c.name), c.entry) << c.name << " again";
        }
}

// Loose names reach the same operation as the exact name.
class FunctionValues : public Calculator {};

TEST_F(FunctionValues, LooseNamesGiveTheSameValue) {
    const char* pairs[][2] = {{"SINX(1)", "SIN(1)"},       {"XSIN(1)", "SIN(1)"},
                              {"ARSIN(0.5)", "ASIN(0.5)"}, {"ARCOS(0.5)", "ACOS(0.5)"},
                              {"ALOG(2)", "LOG(2)"},       {"DLOG10(2)", "LOG10(2)"},
                              {"CDEXP((1,1))", "EXP((1,1))"}, {"SIN(1, 2)", "SIN((1, 2))"}};
    for (const auto& pair : pairs) {
        const Outcome loose = run(pair[0]);
        const Outcome exact = run(pair[1]);
        EXPECT_EQ(loose.error, "") << pair[0];
        EXPECT_EQ(loose.re, exact.re) << pair[0];
        EXPECT_EQ(loose.im, exact.im) << pair[0];
    }
    EXPECT_NE(run("LOG10(2)").re, run("LOG(2)").re);
}

TEST_F(FunctionValues, TwoArgumentFunctionsTakeRealAndImaginaryParts) {
    mpfr_t half_pi;
    mpfr_init2(half_pi, 1000);
    mpfr_const_pi(half_pi, MPFR_RNDN);
    mpfr_div_ui(half_pi, half_pi, 2, MPFR_RNDN);
    EXPECT_EQ(run("ATAN2(0, 1)").re, exponential_text(half_pi));
    EXPECT_EQ(run("ATAN2(CMPLX(0, 1))").re, exponential_text(half_pi));
    mpfr_clear(half_pi);
}

TEST_F(FunctionValues, PrincipalLogarithmOfMinusOne) {
    mpfr_t pi;
    mpfr_init2(pi, 1000);
    mpfr_const_pi(pi, MPFR_RNDN);
    const Outcome outcome = run("LOG(-1)");
    EXPECT_EQ(outcome.re, exponential_text("0"));
    EXPECT_EQ(outcome.im, exponential_text(pi));
    mpfr_clear(pi);
}

}  // namespace
}  // namespace calc_test
