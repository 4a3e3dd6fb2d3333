// The setting the core arithmetic tests run at: the calculator's precision,
// warnings off (each test looks at KFLAG itself), and the same setting again
// for the next test.
#pragma once

#include <gtest/gtest.h>

#include "common/oracle.h"
#include "fm/fmnumber.h"

template <class Base>
class ArithSettingOf : public Base {
protected:
    void SetUp() override {
        oracle::init();
        FMSET(112);
        FM.KWMODE = 0;
    }
    void TearDown() override { FMSET(112); }
};

using ArithSetting = ArithSettingOf<::testing::Test>;
