// The scale tables and the per-trace scale record.
#include <gtest/gtest.h>

#include <cstring>

#include "core/ScaleTables.h"

namespace {

TEST(ScaleTables, SensitivityTables) {
    // Each expected table ends in a 0 entry. The model-30 table has 0.025, 0.25, 2.5 and 25 where
    // the model-40 table has 0.02, 0.2, 2 and 20.
    const double model40[] = {0.0025, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 0};
    const double model30[] = {0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 25, 50, 100, 0};
    for (int i = 0; i < kSensRangeSize; ++i) {
        EXPECT_EQ(SensRange1[i], model40[i]) << i;
        EXPECT_EQ(SensRange2[i], model30[i]) << i;
    }
    struct Case {
        int model;
        const double* table;
    };
    // Model 40 selects the first table; 30, and also 10, select the second.
    const Case cases[] = {{30, SensRange2}, {40, SensRange1}, {10, SensRange2}};
    for (const auto& c : cases) {
        SelectSensRange(c.model);
        EXPECT_EQ(std::memcmp(SensRange, c.table, sizeof SensRange), 0) << c.model;
    }
    // SensRange is shared state, so model 40 is selected again before later tests run.
    SelectSensRange(40);
}

TEST(ScaleTables, TimeBasesAndSpectrumSteps) {
    EXPECT_EQ(TbaseRange[0], 1e-9);
    EXPECT_EQ(TbaseRange[2], 5e-9);
    EXPECT_EQ(TbaseRange[6], 1e-7);
    EXPECT_EQ(TbaseRange[15], 1e-4);
    EXPECT_EQ(TbaseRange[25], 0.2);
    EXPECT_EQ(TbaseRange[34], 200);
    EXPECT_EQ(TbaseRange[35], 0);
    // Each time base is 2 or 2.5 times the one before, following the 1, 2, 5 pattern.
    for (int i = 1; i < kTbaseRangeCount; ++i) {
        const double ratio = TbaseRange[i] / TbaseRange[i - 1];
        EXPECT_TRUE(std::abs(ratio - 2) < 1e-9 || std::abs(ratio - 2.5) < 1e-9) << i;
    }
    // The spectrum table starts at time base 6, so entry i − 6 holds 12.5 / TbaseRange[i]. At
    // index 34 that is 12.5 / 200 = 0.0625.
    for (int i = kTbaseFFTFirstIndex; i < kTbaseRangeCount; ++i) {
        EXPECT_EQ(TbaseRangeFFT[i - 6], 12.5 / TbaseRange[i]) << i;
        EXPECT_EQ(TbaseRangeFFTAt(i), 12.5 / TbaseRange[i]) << i;
    }
    EXPECT_DOUBLE_EQ(TbaseRangeFFT[0], 125e6);
    EXPECT_DOUBLE_EQ(TbaseRangeFFT[28], 0.0625);
    EXPECT_EQ(TbaseRangeFFT[29], 0);
}

TEST(ScaleTables, CheckedLookups) {
    SelectSensRange(40);
    struct Case {
        int index;
        double sens, tbase, fft;
    };
    // Out-of-range indices read 0 from every lookup. Sensitivity index 15 is the table's closing
    // 0, and spectrum indices below 6 also read 0.
    const Case cases[] = {
        {-1, 0, 0, 0},
        {0, 0.0025, 1e-9, 0},
        {5, 0.1, 5e-8, 0},
        {6, 0.2, 1e-7, 125e6},
        {14, 100, 5e-5, 12.5 / 5e-5},
        {15, 0, 1e-4, 12.5 / 1e-4},
        {34, 0, 200, 0.0625},
        {35, 0, 0, 0},
        {40000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SensRangeAt(c.index), c.sens) << c.index;
        EXPECT_EQ(TbaseRangeAt(c.index), c.tbase) << c.index;
        EXPECT_DOUBLE_EQ(TbaseRangeFFTAt(c.index), c.fft) << c.index;
    }
    const char* names[] = {"", "CH1 + CH2", "CH1 - CH2", "CH1 x CH2", "CH1 / CH2", "- CH1", "- CH2"};
    // Operator 0 has an empty name, and 7 and −1 fall outside the table and also give an empty
    // string.
    for (int op = 0; op < kExpressionMathCount; ++op) EXPECT_STREQ(ExpressionMathAt(op), names[op]);
    EXPECT_STREQ(ExpressionMathAt(7), "");
    EXPECT_STREQ(ExpressionMathAt(-1), "");
}

TEST(ScaleTables, TraceScaleRecord) {
    // The trace scale record and its four-entry array must keep these fixed sizes.
    EXPECT_EQ(sizeof(TraceScale), 40u);
    EXPECT_EQ(sizeof dataTrace / sizeof dataTrace[0], 4u);
}

}  // namespace
