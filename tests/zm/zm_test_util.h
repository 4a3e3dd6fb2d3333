// Small helpers of the complex tests: numbers from decimal text, the
// special values, a fixture that captures unit 6.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/oracle.h"
#include "fm/machine.h"
#include "fm/special.h"
#include "zm/complex_oracle.h"

namespace zmt {

// x from a decimal text, rounded to the current NDIG.
inline FMNumber real(const char* text) {
    mpfr_t v;
    mpfr_init2(v, zmo::ref_bits(FM.NDIG));
    mpfr_set_str(v, text, 10, MPFR_RNDN);
    FMNumber x{};
    oracle::mpfr_to_fm(v, FM.NDIG, x);
    mpfr_clear(v);
    return x;
}

inline ZMNumber z(const char* re, const char* im) {
    ZMNumber r{};
    r.re = real(re);
    r.im = real(im);
    return r;
}

inline FMNumber special(int code) {
    FMNumber x{};
    FMSETSPECIAL(x, code, std::nearbyint(FM.NDIG * static_cast<double>(FM.ALG2MB)));
    return x;
}

// Exactly equal digits and exponent at the current NDIG.
inline bool same(const FMNumber& a, const FMNumber& b) {
    for (int k = 0; k <= FM.NDIG; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

inline bool is_unknown(const FMNumber& a) { return a[0] == FM.MEXUNK; }

// |got - want| within `units` units of the last digit of want.
inline bool close(const FMNumber& got, const FMNumber& want, double units = 1.0) {
    if (oracle::is_special(got) || oracle::is_special(want)) return same(got, want);
    mpfr_t w;
    mpfr_init2(w, zmo::ref_bits(FM.NDIG));
    oracle::fm_to_mpfr(want, FM.NDIG, w);
    const double e = oracle::ulp_error(got, w, FM.NDIG);
    mpfr_clear(w);
    return e <= units;
}

inline void capture(const char* line, int length, void* context) {
    static_cast<std::string*>(context)->append(line, length).append("\n");
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        FMSET(112);
        oracle::init();
        FMSETSINK(capture, &out);
    }
    void TearDown() override {
        FMSETSINK(nullptr, nullptr);
        FMSET(112);
    }
    // Number of warnings written so far.
    int warnings() const {
        int n = 0;
        for (std::size_t p = out.find("Error of type"); p != std::string::npos; p = out.find("Error of type", p + 1))
            ++n;
        return n;
    }
    std::string out;
};

}  // namespace zmt
