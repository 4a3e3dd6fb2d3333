// Scaffolding the test programs share: a fixture that starts every test from
// fresh settings with unit 6 captured, and small builders of FMNumbers.
#pragma once

#include <gtest/gtest.h>
#include <mpfr.h>

#include <string>
#include <string_view>
#include <vector>

#include "fm/fmnumber.h"

namespace testutil {

// oracle::init() and FMSET(112) before each test, unit 6 collected in unit6
// (one '\n' per line); the sink and FMSET(112) restored after it.  Derived
// fixtures that override SetUp or TearDown call these first.
class FMFixture : public ::testing::Test {
protected:
    std::string unit6;
    static void sink(const char* line, int length, void* context);
    void SetUp() override;
    void TearDown() override;
};

// FMSET(112) before each test, unit 6 collected line by line in lines; the
// sink and FMSET(112) restored after it.
class FMLinesFixture : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    static void sink(const char* line, int length, void* context);
    void SetUp() override;
    void TearDown() override;
    // The lines, each ended by '\n'.
    std::string text() const;
};

// A number at the current NDIG given word by word: accuracy, exponent, then
// the leading digits (the rest zero).  Nothing is checked or normalised.
FMNumber number(double e, std::vector<double> digits, double acc = 100);

// As oracle::ulp_error, and infinite also for a zero result where ref is
// not zero.
double strict_ulp_error(const FMNumber& got, const mpfr_t ref, int ndig);

// |got - ref| in units of the last digit of a finite, nonzero got, at nd
// digits.  Powers of MBASE are formed in floating point, so results near the
// ends of the exponent range cost no more than small ones.
double ulp_of_got(const FMNumber& got, const mpfr_t ref, int nd);

// Words 0..ndig (the current NDIG when 0) of a and b are equal.
bool same(const FMNumber& a, const FMNumber& b, int ndig = 0);

// A special value (KSP_UNKNOWN, KSP_POS_OVERFLOW, ...) with accuracy word 100.
FMNumber special(int code);

// As special(), with the accuracy word of a full value at the current NDIG.
FMNumber special_full(int code);

// The KSP code of "UNKNOWN", "+OVERFLOW", "-OVERFLOW", "+UNDERFLOW" or
// "-UNDERFLOW"; 0 (KSP_COMPUTE) for any other text.
int special_code(std::string_view name);

// A decimal text read by MPFR at `bits` bits, then rounded to nearest to ndig
// digits (the current NDIG when 0).  The working precision is a parameter
// because a text on a tie of the target digits rounds by it.
FMNumber from_text(const char* text, long bits = 4000, int ndig = 0);

}  // namespace testutil
