// FMSET: the machine limits, the radix and digit count for a precision, the
// out-of-range precision message and the defaults of the settings record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fm/fmnumber.h"

namespace {

// Points at the running test's captured lines; SetUp sets it and TearDown puts it back to null, so
// collect may only run in between.
std::vector<std::string>* g_lines = nullptr;

// Sink passed to FMSETSINK: each call appends one emitted line, built from the pointer and an
// explicit length so it need not end in a terminator; the user-data pointer is ignored.
void collect(const char* line, int length, void*) { g_lines->emplace_back(line, static_cast<size_t>(length)); }

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines = &lines;
        FMSETSINK(collect, nullptr);
    }
    // The sink is removed before g_lines is cleared so no later output reaches a vector that is
    // gone; FMSET(112) then restores precision-112 settings for the next test.
    void TearDown() override {
        FMSETSINK(nullptr, nullptr);
        g_lines = nullptr;
        FMSET(112);
    }
    std::vector<std::string> lines;
};

// MBSAVD equal to MBASE shows the base-dependent constants were worked out for the current base.
TEST_F(Settings, MachineLimitsAndDerivedConstants) {
    FMSET(112);
    EXPECT_EQ(FM.DPIMAX, 9007199254740991.0);  // 2**53 - 1
    EXPECT_EQ(FM.INTLIM, 2147483647);          // 2**31 - 1
    EXPECT_EQ(FM.MBSMAX, 94906265);
    EXPECT_EQ(FM.MBASE, 10000000);
    EXPECT_EQ(FM.MEXPMX, 58455923);
    EXPECT_EQ(FM.MEXPIN, 117496405);
    EXPECT_EQ(FM.MEXUNF, -117497685);
    EXPECT_EQ(FM.MEXOVF, 117497685);
    EXPECT_EQ(FM.MEXUNK, 117498965);
    EXPECT_EQ(FM.IUNKNV, -117496405);
    EXPECT_EQ(FM.EPSDP, std::ldexp(1.0, -52));
    EXPECT_EQ(FM.SPBIG, 1.0E37f);
    EXPECT_EQ(FM.DPBIG, 1.0E74);
    EXPECT_EQ(FM.RUNKNV, -1.01f * 1.0E37f);
    EXPECT_EQ(FM.NGRDA, 1);
    EXPECT_EQ(FM.NGRDB, 2);
    EXPECT_EQ(FM.NGRDC, 2);
    EXPECT_EQ(FM.MEXFST, 23499281);
    EXPECT_EQ(FM.MBSAVD, FM.MBASE);
}

// Each case gives the requested precision, the NDIG it yields, the KOUTDG kept and whether a
// message is written. 112 gives 18 words and 100 gives 16. Requests from -8 through 1782 are
// accepted, with NDIG never below 2. At 1783 and above, or -9 and below, NDIG is clamped, KOUTDG
// is reset to 0 and a message is written.
TEST_F(Settings, DigitsForAPrecision) {
    struct Case {
        int nprec, ndig, koutdg;
        bool message;
    };
    const Case cases[] = {
        {112, 18, 112, false},   {100, 16, 100, false},   {0, 2, 0, false},       {1, 2, 1, false},
        {1775, 255, 1775, false}, {1782, 256, 1782, false}, {1783, 256, 0, true},  {2000, 256, 0, true},
        {-8, 2, -8, false},  {-9, 2, 0, true},        {-100, 2, 0, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case so the message check sees only this FMSET call's output.
        lines.clear();
        FMSET(c.nprec);
        EXPECT_EQ(FM.NDIG, c.ndig) << "NPREC " << c.nprec;
        EXPECT_EQ(FM.KOUTDG, c.koutdg) << "NPREC " << c.nprec;
        EXPECT_EQ(FM.MBASE, 10000000);
        EXPECT_EQ(!lines.empty(), c.message) << "NPREC " << c.nprec;
    }
}

TEST_F(Settings, PrecisionOutOfRangeMessage) {
    FMSET(2000);
    const std::vector<std::string> expected = {
        "",
        "",
        " Precision out of range when calling FMSET.  NPREC =                2000",
        " The nearest valid NDIG will be used instead:   NDIG =   256",
        "",
        "",
    };
    EXPECT_EQ(lines, expected);
}

// Every field is first given a non-default value, so each expectation shows FMSET wrote it.
// CNAMES[7] shows the name stack is reset at every level from 0 to 50. A valid precision writes
// nothing.
TEST_F(Settings, DefaultsAfterFmset) {
    FM.KFLAG = -4;
    FM.KLEVEL = 3;
    FM.KTRACE = 2;
    FM.KWMODE = 2;
    FM.KRNDMD = 0;
    FM.KACCTR = 1;
    FM.KCHECK = 1;
    FM.KSUBFL = 1;
    FM.CEXPCH = 'E';
    std::memcpy(FM.CNAMES[7], "FMADD ", 7);
    FMSET(112);
    EXPECT_EQ(FM.KFLAG, 0);
    EXPECT_EQ(FM.KLEVEL, 0);
    EXPECT_EQ(FM.KTRACE, 0);
    EXPECT_EQ(FM.KTRLVL, 1);
    EXPECT_EQ(FM.KWMODE, 1);
    EXPECT_EQ(FM.KRNDMD, 1);
    EXPECT_EQ(FM.KACCTR, 0);
    EXPECT_EQ(FM.KCHECK, 0);
    EXPECT_EQ(FM.KSUBFL, 0);
    EXPECT_EQ(FM.KOUTFM, 1);
    EXPECT_EQ(FM.KANGLE, 1);
    EXPECT_EQ(FM.KUNIT, 6);
    EXPECT_EQ(FM.KSCRWD, 80);
    EXPECT_EQ(FM.KEXPSW, 1);
    EXPECT_EQ(FM.CEXPCH, 'M');
    for (int level = 0; level <= 50; ++level) EXPECT_STREQ(FM.CNAMES[level], "MAIN  ") << level;
    EXPECT_TRUE(lines.empty());
}

TEST_F(Settings, InputCharacterTables) {
    FMSET(112);
    // KHASHT holds the character class and KHASHV its value, both indexed by character code minus
    // LHASH1; the unsigned char cast keeps bytes above 127 from going negative.
    auto cls = [](char c) { return FM.KHASHT[static_cast<unsigned char>(c) - LHASH1]; };
    auto val = [](char c) { return FM.KHASHV[static_cast<unsigned char>(c) - LHASH1]; };
    EXPECT_EQ(cls('+'), 1);
    EXPECT_EQ(val('+'), 1);
    EXPECT_EQ(cls('-'), 1);
    EXPECT_EQ(val('-'), -1);
    for (char c = '0'; c <= '9'; ++c) {
        EXPECT_EQ(cls(c), 2);
        EXPECT_EQ(val(c), c - '0');
    }
    EXPECT_EQ(cls('.'), 3);
    for (char c : std::string("EDQMedqm")) EXPECT_EQ(cls(c), 4) << c;
    for (char c : std::string(" xX,*/aZ")) {
        EXPECT_EQ(cls(c), 5) << c;
        EXPECT_EQ(val(c), 0) << c;
    }
}

}  // namespace
