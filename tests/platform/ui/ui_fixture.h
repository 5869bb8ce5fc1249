// Shared set-up of the window toolkit's tests: callbacks that record what they receive,
// and the every-kind resource file.
#pragma once
#include <gtest/gtest.h>

#include "platform/ui/desktop.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

#include <mutex>
#include <string>
#include <vector>

struct Received {
    int panelOrBar, control, event, d1, d2;
    void* data;
};

inline std::mutex& receivedMx() {
    static std::mutex m;
    return m;
}
inline std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}
inline std::vector<Received> takeReceived() {
    std::lock_guard l(receivedMx());
    auto r = received();
    received().clear();
    return r;
}

inline int CtrlCb(int panel, int control, int event, void* data, int d1, int d2) {
    std::lock_guard l(receivedMx());
    received().push_back({panel, control, event, d1, d2, data});
    return 0;
}
inline int PanelCb(int panel, int event, void* data, int d1, int d2) {
    std::lock_guard l(receivedMx());
    received().push_back({panel, 0, event, d1, d2, data});
    return 0;
}
inline void MenuCb(int bar, int item, void* data, int panel) {
    std::lock_guard l(receivedMx());
    received().push_back({bar, item, -1, panel, 0, data});
}
inline int DiscardSelf(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        DiscardPanel(panel);
        // The panel's model is gone, its widgets still alive until the loop runs.
        int v = 0;
        EXPECT_EQ(GetCtrlVal(panel, 5, &v), UIEInvalidPanel);
    }
    return 0;
}

inline std::string everyFile() {
    return std::string(ZRN_SOURCE_DIR) + "/tests/data/ui/every.uir";
}
inline std::string dataFile(const char* name) {
    return std::string(ZRN_SOURCE_DIR) + "/tests/data/ui/" + name;
}

// The words a program gives the numeric boxes for a text they refuse, as the tests expect
// them ("%i": the box's decimals).
namespace refusal {
inline const char* const kTitle = "ERROR !";
inline const char* const kNotANumber =
    "This is not a number: type digits with a point or a comma as the decimal mark (2.5 or 2,5), without "
    "spaces, grouping marks or letters.";
inline const char* const kWholeOnly = "This box takes whole numbers only.";
inline const char* const kDecimals = "Too many decimals: this box takes %i at most.";
inline const char* const kNotAnAddress =
    "This is not an IP address: four numbers from 0 to 255 separated by dots (192.168.1.10).";
inline const char* const kByte = "An address byte is a whole number from 0 to 255.";
// "%t": a thousand as the system writes it; "%d": a decimal number with the other mark.
inline const char* const kThousands =
    "On this system %t is a thousand, and a box never reads it as a decimal number: type a thousand without a "
    "mark between thousands (1000), and decimals as %d.";
inline RefusalTexts English() {
    RefusalTexts t;
    t.title = [] { return kTitle; };
    t.notANumber = [] { return kNotANumber; };
    t.wholeNumbersOnly = [] { return kWholeOnly; };
    t.tooManyDecimals = [] { return kDecimals; };
    t.thousands = [] { return kThousands; };
    t.notAnAddress = [] { return kNotAnAddress; };
    t.notAnAddressByte = [] { return kByte; };
    return t;
}
}  // namespace refusal

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCallbacks(
            {{"CtrlCb", &CtrlCb}, {"PanelCb", &PanelCb}, {"MenuCb", &MenuCb}, {"DiscardSelf", &DiscardSelf}});
        SetRefusalTexts(refusal::English());
        takeReceived();
    }
    void TearDown() override {
        EXPECT_EQ(uitest::PendingAnswers(), 0) << "scripted answers left unused";
        uitest::Reset();
        takeReceived();
    }
    int load(int id) {
        int p = LoadPanel(0, everyFile().c_str(), id);
        EXPECT_GT(p, 0);
        return p;
    }
};
