// Reference slots: capture, clearing, captions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/References.h"

namespace {

uint32_t gSpectra[kRefSlots][kTracePoints];

void FillLive(uint8_t base) {
    for (int k = 0; k < kTraceRows; ++k)
        for (int i = 0; i < kTracePoints; ++i) {
            Pt[k][i] = static_cast<uint8_t>(base + k * 10 + i % 7);
            PtZoom[k][i] = static_cast<uint8_t>(base + 100 + k);
        }
    for (int k = 0; k < kRefSlots; ++k)
        for (int i = 0; i < kTracePoints; ++i) gSpectra[k][i] = 1000u * (k + 1) + i;
}

RefCaptureSources Sources(bool w0, bool w1, bool w2, bool spectrumOpen) {
    RefCaptureSources s;
    s.wanted[0] = w0;
    s.wanted[1] = w1;
    s.wanted[2] = w2;
    s.spectra = spectrumOpen ? gSpectra : nullptr;
    s.timePerDivText = "200.0 us/div";
    s.sensLabel[0] = "500 mV";
    s.sensLabel[1] = "2 V";
    s.freqPerDivText = "50.00 kHz/div";
    s.fftSensLabel[0] = "10 dB";
    s.fftSensLabel[1] = "20 dB";
    return s;
}

class References : public ::testing::Test {
protected:
    void SetUp() override {
        RazTableauPtRef(kRefClearAll);
        FillLive(20);
    }
};

}  // namespace

TEST_F(References, CaptionsAndTheirBounds) {
    char out[kRefCaptionSize];
    BuildRefCaption(out, 0, "200.0 us/div", "500 mV");
    EXPECT_STREQ(out, "REF1: 200.0 us, 500 mV");
    BuildRefCaption(out, 1, "1.000 ms/div", "2 V");
    EXPECT_STREQ(out, "REF2: 1.000 ms, 2 V");
    BuildRefCaption(out, 2, "1.000 ms/div", "ignored");
    EXPECT_STREQ(out, "REF3: 1.000 ms, ");  // REF3 ends with ", "
    // A source text shorter than "/div" leaves no time text; null texts are empty.
    for (const char* shortText : {"", "s", "abc", "/div"}) {
        BuildRefCaption(out, 0, shortText, "1 V");
        EXPECT_STREQ(out, "REF1: , 1 V") << shortText;
    }
    BuildRefCaption(out, 1, nullptr, nullptr);
    EXPECT_STREQ(out, "REF2: , ");
    // Long texts are cut to 29 characters, never past the field.
    char guarded[kRefCaptionSize + 8];
    std::memset(guarded, '#', sizeof guarded);
    BuildRefCaption(guarded, 0, "123456789012345678901234567890123456789012345678901234567890/div",
                    "a long sensitivity label");
    EXPECT_EQ(std::strlen(guarded), 29u);
    EXPECT_EQ(std::string(guarded), std::string("REF1: 12345678901234567890123"));
    EXPECT_EQ(guarded[kRefCaptionSize], '#');
    BuildRefCaption(out, 7, "1 s/div", "x");  // a slot that does not exist gets no prefix
    EXPECT_STREQ(out, "1 s, ");
}

TEST_F(References, CaptureFillsWantedEmptySlotsOnly) {
    int got = CaptureReferences(Sources(true, false, true, true));
    EXPECT_EQ(got, 0b101);
    EXPECT_TRUE(RefSlotFilled(0));
    EXPECT_FALSE(RefSlotFilled(1));
    EXPECT_TRUE(RefSlotFilled(2));
    EXPECT_EQ(PtRef[0][6], Pt[0][6]);
    EXPECT_EQ(PtRef[2][2499], Pt[2][2499]);
    EXPECT_EQ(PtRefFFT[0][1249], gSpectra[0][1249]);
    EXPECT_EQ(PtRefFFT[0][1250], 0u);  // lines past 1249 are not copied
    EXPECT_STREQ(UnitRef[0], "REF1: 200.0 us, 500 mV");
    EXPECT_STREQ(UnitRef[2], "REF3: 200.0 us, ");
    EXPECT_STREQ(UnitRefFFT[0], "REF1: 50.00 kHz, 10 dB");
    // A filled slot is never overwritten.
    FillLive(60);
    EXPECT_EQ(CaptureReferences(Sources(true, true, true, true)), 0b010);
    EXPECT_EQ(PtRef[0][0], 20);
    EXPECT_EQ(PtRef[1][0], 60 + 10);
}

TEST_F(References, ZoomOnTakesTheZoomWindow) {
    RefCaptureSources s = Sources(false, true, false, true);
    s.zoomOn = true;
    CaptureReferences(s);
    EXPECT_EQ(PtRef[1][0], PtZoom[1][0]);
    EXPECT_EQ(PtRef[1][2499], PtZoom[1][2499]);
}

TEST_F(References, SpectrumViewClosedKeepsTheTraceWithoutSpectrum) {
    CaptureReferences(Sources(true, false, false, false));
    EXPECT_TRUE(RefSlotFilled(0));
    EXPECT_FALSE(RefSpectrumFilled(0));
    EXPECT_STREQ(UnitRefFFT[0], "");
}

// A trace whose first sample is at the bottom of the screen is still held:
// its slot reads as filled and is not captured again.
TEST_F(References, FirstSampleZeroStillHoldsTheSlot) {
    Pt[0][0] = 0;
    Pt[0][1] = 0;
    gSpectra[0][0] = 0;
    EXPECT_EQ(CaptureReferences(Sources(true, false, false, true)), 0b001);
    EXPECT_TRUE(RefSlotFilled(0));
    EXPECT_TRUE(RefSpectrumFilled(0));
    EXPECT_EQ(PtRef[0][0], 1);  // one code above the bottom edge
    EXPECT_EQ(PtRef[0][1], 0);  // the rest exactly as captured
    FillLive(90);
    EXPECT_EQ(CaptureReferences(Sources(true, false, false, true)), 0);
    EXPECT_EQ(PtRef[0][2], 20 + 2);
}

TEST_F(References, Clearing) {
    CaptureReferences(Sources(true, true, true, true));
    // Values other than 0, 1, 2 and 55 change nothing.
    for (int n : {3, -1, 54, 56, 1000}) {
        RazTableauPtRef(n);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(RefSlotFilled(k)) << n;
            EXPECT_NE(UnitRef[k][0], '\0') << n;
        }
    }
    RazTableauPtRef(1);
    EXPECT_FALSE(RefSlotFilled(1));
    EXPECT_FALSE(RefSpectrumFilled(1));
    EXPECT_EQ(PtRef[1][2499], 0);
    EXPECT_STREQ(UnitRef[1], "");
    EXPECT_STREQ(UnitRefFFT[1], "");
    EXPECT_TRUE(RefSlotFilled(0));
    // An empty slot still loses its captions (a setup file may hold a caption with an empty slot).
    std::strcpy(UnitRef[1], "REF2: stale");
    RazTableauPtRef(1);
    EXPECT_STREQ(UnitRef[1], "");
    RazTableauPtRef(kRefClearAll);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(RefSlotFilled(k));
        EXPECT_FALSE(RefSpectrumFilled(k));
        EXPECT_STREQ(UnitRef[k], "");
        EXPECT_STREQ(UnitRefFFT[k], "");
    }
    RazTableauPt();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Pt[k][1234], 0);
}
