// Accuracy of every complex routine against MPC on random arguments at 18
// and 256 digits: every quadrant, wide magnitudes, near the axes, the unit
// circle, the branch points and the cuts.  Each part must be within one
// unit of the correctly rounded part, or, when the true part is below
// |result| * MBASE**-NDIG, that small itself.
#include <gtest/gtest.h>

#include "zm/complex_oracle.h"

namespace {

class Accuracy : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        FMSET(112);
        oracle::init();
    }
    void TearDown() override { FMSET(112); }
};

// All profiles of one routine at one precision; failures name the case.
void sweep(const zmo::Routine& r, int ndig, int per_profile, std::uint64_t seed) {
    zmo::ZRandom rnd(seed);
    int failures = 0;
    for (int p = 0; p < zmo::profile_count; ++p) {
        const bool cut = p == zmo::cut_neg || p == zmo::cut_real || p == zmo::cut_imag;
        if (cut && (!r.cuts || p != zmo::cut_profile(r.name))) continue;
        for (int i = 0; i < per_profile; ++i) {
            const zmo::Outcome o = zmo::run_case(r, rnd, ndig, p);
            if (!o.ok && ++failures <= 5) ADD_FAILURE() << o.why;
        }
    }
    EXPECT_EQ(failures, 0) << r.name << " at NDIG " << ndig;
}

TEST_P(Accuracy, AtCalculatorPrecision) {
    int count = 0;
    const zmo::Routine& r = zmo::routines(count)[GetParam()];
    sweep(r, 18, oracle::sample(25), 1000 + GetParam());
}

TEST_P(Accuracy, AtLargestUserPrecision) {
    int count = 0;
    const zmo::Routine& r = zmo::routines(count)[GetParam()];
    sweep(r, 256, oracle::sample(3), 2000 + GetParam());
}

int routine_count() {
    int count = 0;
    zmo::routines(count);
    return count;
}

INSTANTIATE_TEST_SUITE_P(Routines, Accuracy, ::testing::Range(0, routine_count()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             int count = 0;
                             return std::string(zmo::routines(count)[info.param].name);
                         });

}  // namespace
