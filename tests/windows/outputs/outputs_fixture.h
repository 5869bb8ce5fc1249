// Windows of the outputs (About, system information, printing, export) built
// from the program's own resource file, linked to a simulated instrument on loopback.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "core/Langue.h"
#include "link/communication.h"
#include "link/sim_fixture.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"

namespace outputstest {

// Takes the web addresses the program hands to the desktop, in place of a browser
// (url_recorder.cpp).
void StartRecordingUrls();
void StopRecordingUrls();
std::vector<std::string> RecordedUrls();

class OutputsAtSim : public linktest::LinkAtSim {
protected:
    void SetUp() override {
        LinkAtSim::SetUp();
        savedLangue_ = LangueAppli;
        LangueAppli = LANG_ENGLISH;
        uitest::Reset();
        uitest::EnableScriptedPopups(true);
        uitest::ClearPopupLog();
        RegisterAllCallbacks();
        StartRecordingUrls();
    }
    void TearDown() override {
        StopRecordingUrls();
        for (int entry = 0; entry < WINDOW_HANDLE_COUNT; ++entry) FenPrinc[entry] = 0;
        uitest::Reset();
        LangueAppli = savedLangue_;
        LinkAtSim::TearDown();
    }
    // Starts the instrument and connects over TCP.
    void Connected(SimConfig config = {}) {
        StartInstrument(config);
        ASSERT_EQ(Connect(), VI_SUCCESS);
    }
    bool ReceivedCommand(const std::string& text) const {
        for (const std::string& c : Received())
            if (c == text) return true;
        return false;
    }

    int savedLangue_ = 0;
};

}  // namespace outputstest
