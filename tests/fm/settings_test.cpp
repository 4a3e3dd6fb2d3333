#include <gtest/gtest.h>
#include "fm/fmnumber.h"
TEST(Settings, Placeholder) { FMSET(112); EXPECT_EQ(FM.NDIG, 18); }
