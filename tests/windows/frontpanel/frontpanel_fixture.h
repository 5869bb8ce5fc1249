// The main control panel built from the program's resource file, its
// callback driven as a user drives it, against a simulated instrument on
// loopback.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/Main.h"
#include "core/SetupRecord.h"
#include "core/References.h"
#include "windows/display/Trace.h"
#include "link/GestionConfig.h"
#include "link/LinkPauses.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "link/sim_fixture.h"
#include "core/ScaleTables.h"
#include "windows/panel/controleScope.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

extern int AutoRangeV;
extern int AutoRangeH;

namespace fronttest {

inline int ModelNumberOf(SimModel m) {
    return m == SimModel::ZRN30 ? 30 : m == SimModel::ZRN10 ? 10 : 40;
}

class FrontPanel : public linktest::LinkAtSim {
public:
    void SetUp() override {
        // The close and run/stop sequences run as the program runs them, with short pauses.
        savedPauses = Pauses();
        Pauses().afterFactoryReset = 0.05;
        Pauses().runStop = 0.05;
        LinkAtSim::SetUp();
        savedSetup_ = ::Setup;
        savedDisplay_ = DataTrace;
        savedLangue_ = LangueAppli;
        LangueAppli = LANG_ENGLISH;
        uitest::Reset();
        uitest::ClearPopupLog();
        uitest::EnableScriptedPopups(true);
        RegisterAllCallbacks();
        AutoRangeV = AutoRangeH = 0;
        ModeRoll = 0;
        MemSrcTrig = 0;
        StopRefresh = 0;
    }
    void TearDown() override {
        Pauses() = savedPauses;
        for (int entry : {FenCtrl, FenTrace, FenAstuce, FenTraceFFT, FenXY}) FenPrinc[entry] = 0;
        gToolbar = 0;
        CtrlSMenuBar = 0;
        uitest::Reset();
        ::Setup = savedSetup_;
        DataTrace = savedDisplay_;
        LangueAppli = savedLangue_;
        ModeRoll = 0;
        LinkAtSim::TearDown();
    }

    // Instrument of the model on loopback, linked; the main panel and the
    // trace window loaded; `prepare` adjusts `data` before the panel is built.
    void Build(SimModel model, const std::function<void()>& prepare = {}) { Build(linktest::Model(model), prepare); }
    void Build(const SimConfig& config, const std::function<void()>& prepare = {}) {
        StartInstrument(config);
        ASSERT_EQ(Connect(), VI_SUCCESS);
        ::Setup.modelNumber = ModelNumberOf(config.model);
        ::Setup.fftViewOpen = 0;
        ::Setup.mathShown = 0;
        ::Setup.mathOperator = 1;
        SelectSensRange(::Setup.modelNumber);
        data = init_par;
        data.probeCh1 = data.probeCh2 = 1.0f;
        data.shownCh1 = data.shownCh2 = 1;
        data.sensitivityCh1 = data.sensitivityCh2 = 8;  // 1 V/div
        data.couplingCh1 = data.couplingCh2 = 1;
        data.timeBaseIndex = data.requestedTimeBaseIndex = 18;  // 1 ms/div
        data.triggerMode = 0;
        data.triggerSource = 0;
        data.triggerType = 0;
        data.decimation = 20.0f;
        std::memcpy(data.unitCh1, "V\0\0", 4);
        std::memcpy(data.unitCh2, "V\0\0", 4);
        if (prepare) prepare();
        trace = LoadPanel(0, kFichierUIR, FenTrace);
        ASSERT_GT(trace, 0);
        FenPrinc[FenTrace] = trace;
        panel = LoadPanel(0, kFichierUIR, kCtrlPanelResource);
        ASSERT_GT(panel, 0);
        FenPrinc[FenCtrl] = panel;
        ResetDialCom();
        CreateControleScope();
        scope->clearLog();
        uitest::ClearPopupLog();
    }

    int Int(int control) const {
        int v = -999;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    bool Visible(int p, int control) const {
        int v = -1;
        GetCtrlAttribute(p, control, ATTR_VISIBLE, &v);
        return v != 0;
    }
    // What the instrument received since the log was cleared, the trigger
    // delay that every refresh of the panel sends again left out.
    // A marker command closes the list, so that everything sent before it
    // has arrived.
    std::vector<std::string> Settings() {
        const size_t from = scope->logSize();
        ConfigUsine(session);
        EXPECT_TRUE(scope->waitForCommand("*RST", std::chrono::seconds(3), from));
        std::vector<std::string> out;
        for (const std::string& t : Received())
            if (t.rfind(":SWE:OFFS:TIME", 0) != 0 && t != "*RST") out.push_back(t);
        return out;
    }
    std::vector<std::string> AllReceived() const { return Received(); }
    std::vector<std::string> PopupMessages() const {
        std::vector<std::string> out;
        for (const auto& p : uitest::PopupLog()) out.push_back(p.message);
        return out;
    }

    int panel = 0;
    int trace = 0;
    SetupRecord savedSetup_{};
    DisplayState savedDisplay_{};
    int savedLangue_ = 0;
    LinkPauses savedPauses;
};

}  // namespace fronttest
