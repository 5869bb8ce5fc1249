// The main control panel built from the program's own resource file, its
// callbacks driven as a user drives them, against a simulated instrument on
// loopback. One base for both ways the tests build it: `CtrlPanelAtSim` (the
// panel alone, with its menu bar and tool bar) and `FrontPanel` (the panel and
// the trace window, with fixed channel and time-base settings).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/CallbackTable.h"
#include "app/ListeAppareils.h"
#include "app/Main.h"
#include "core/Langue.h"
#include "core/References.h"
#include "core/ScaleTables.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/LinkPauses.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "link/sim_fixture.h"
#include "platform/sys/utility.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Relabel.h"
#include "windows/display/Trace.h"
#include "windows/panel/Raccourcis.h"
#include "windows/panel/controleScope.h"

namespace paneltest {

inline int ModelNumber(SimModel m) {
    switch (m) {
    case SimModel::ZRN30: return 30;
    case SimModel::ZRN10: return 10;
    default: return 40;
    }
}

class PanelAtSim : public linktest::LinkAtSim {
public:
    void SetUp() override {
        // The close and run/stop sequences run as the program runs them, with short pauses.
        savedPauses = Pauses();
        Pauses().afterFactoryReset = 0.05;
        Pauses().runStop = 0.05;
        LinkAtSim::SetUp();
        savedSetup_ = ::Setup;
        savedLangue_ = LangueAppli;
        LangueAppli = LANG_ENGLISH;
        uitest::Reset();
        uitest::ClearPopupLog();
        uitest::EnableScriptedPopups(true);
        RegisterAllCallbacks();
    }
    void TearDown() override {
        Pauses() = savedPauses;
        for (int entry : {FenCtrl, FenAstuce, FenTrace, FenComm, FenTraceFFT, FenXY}) FenPrinc[entry] = 0;
        gToolbar = 0;
        CtrlSMenuBar = 0;
        uitest::Reset();
        ::Setup = savedSetup_;
        LangueAppli = savedLangue_;
        RestoreGlobals();
        LinkAtSim::TearDown();
    }
    // What a way of building puts back after each test, besides the setup and the language.
    virtual void RestoreGlobals() {}

    // Starts the instrument, connects, and fills the setup and the database
    // as a linked instrument of the model has them.
    void LinkInstrument(const SimConfig& config, int modelNumber) {
        StartInstrument(config);
        ASSERT_EQ(Connect(), VI_SUCCESS);
        ::Setup.modelNumber = modelNumber;
        ::Setup.fftViewOpen = 0;
        ::Setup.mathShown = 0;
        ::Setup.mathOperator = 1;
        SelectSensRange(::Setup.modelNumber);
        data = init_par;
        data.probeCh1 = 1.0f;
        data.probeCh2 = 1.0f;
        data.shownCh1 = 1;
        data.shownCh2 = 1;
        std::memcpy(data.unitCh1, "V\0\0", 4);
        std::memcpy(data.unitCh2, "V\0\0", 4);
    }
    // Loads the main panel and builds its controls, menu bar and tool bar.
    void LoadMainPanel() {
        panel = LoadPanel(0, kFichierUIR, kCtrlPanelResource);
        ASSERT_GT(panel, 0);
        FenPrinc[FenCtrl] = panel;
        ResetDialCom();
        CreateControleScope();
    }

    std::vector<int> RingValues(int control) const {
        int n = 0;
        GetNumListItems(panel, control, &n);
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            int v = -1;
            GetValueFromIndex(panel, control, i, &v);
            out.push_back(v);
        }
        return out;
    }
    std::string Label(int control) const {
        char label[256] = "";
        GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, label);
        return label;
    }
    std::string ItemLabel(int control, int index) const {
        char label[256] = "";
        GetLabelFromIndex(panel, control, index, label);
        return label;
    }
    int Int(int control) const {
        int v = -999;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    int Attr(int control, int attribute) const {
        int v = -999;
        GetCtrlAttribute(panel, control, attribute, &v);
        return v;
    }
    bool Visible(int p, int control) const {
        int v = -1;
        GetCtrlAttribute(p, control, ATTR_VISIBLE, &v);
        return v != 0;
    }
    // Waits until the instrument has handled everything sent before: it
    // answers commands in order on the one session.
    void Sync() const {
        if (session == VI_NULL) return;
        ViUInt32 n = 0;
        viWrite(session, reinterpret_cast<ViConstBuf>("*OPC?\r"), 6, &n);
        char reply[64];
        viRead(session, reinterpret_cast<ViBuf>(reply), sizeof reply, &n);
    }
    // Forgets every command sent so far.
    void ClearLog() {
        Sync();
        scope->clearLog();
    }
    // Commands the instrument received that start with `prefix`.
    std::vector<std::string> Sent(const std::string& prefix) const {
        Sync();
        std::vector<std::string> out;
        for (const std::string& t : Received())
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
    // What the instrument received since the log was cleared, the trigger
    // delay that every refresh of the panel sends again left out.
    // A marker command closes the list, so that everything sent before it
    // has arrived.
    std::vector<std::string> Settings() {
        const size_t from = scope->logSize();
        ConfigUsine(session);
        EXPECT_TRUE(scope->waitForCommand("*RST", testsupport::kMustCome, from));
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
    SetupRecord savedSetup_{};
    int savedLangue_ = 0;
    LinkPauses savedPauses;
};

}  // namespace paneltest

namespace ctrltest {

using paneltest::ModelNumber;

// The main panel alone; the close writes the entry's setup file and the
// settings in the test's application folder.
class CtrlPanelAtSim : public paneltest::PanelAtSim {
protected:
    void SetUp() override {
        PanelAtSim::SetUp();
        RegisterCallbackTable();
        const std::string folder = AppDataFolder();
        MakeDir(folder.c_str());
        std::snprintf(RepConfigCourant, sizeof RepConfigCourant, "%s", folder.c_str());
        std::snprintf(FichierConfigCourant, sizeof FichierConfigCourant, "%s/ctrlpanel-test.stp", folder.c_str());
    }

    // Starts the instrument, connects, and builds the main panel for the model.
    void Build(SimModel model, const std::function<void()>& prepare = {},
               const std::function<void(SimConfig&)>& configure = {}) {
        SimConfig config = linktest::Model(model);
        if (configure) configure(config);
        LinkInstrument(config, ModelNumber(model));
        if (HasFatalFailure()) return;
        if (prepare) prepare();
        LoadMainPanel();
        if (HasFatalFailure()) return;
        ASSERT_GT(CtrlSMenuBar, 0);
        ASSERT_GT(gToolbar, 0);
    }
};

}  // namespace ctrltest

namespace fronttest {

inline int ModelNumberOf(SimModel m) { return paneltest::ModelNumber(m); }

// The main panel and the trace window, with both channels at 1 V/div, DC,
// 1 ms/div and the trigger on channel 1.
class FrontPanel : public paneltest::PanelAtSim {
public:
    void SetUp() override {
        PanelAtSim::SetUp();
        savedDisplay_ = DataTrace;
        ResetAutoRange();
        ModeRoll = 0;
        MemSrcTrig = 0;
        SetInstrumentStopped(false);
    }
    void TearDown() override { PanelAtSim::TearDown(); }

    // Instrument of the model on loopback, linked; the main panel and the
    // trace window loaded; `prepare` adjusts `data` before the panel is built.
    void Build(SimModel model, const std::function<void()>& prepare = {}) { Build(linktest::Model(model), prepare); }
    void Build(const SimConfig& config, const std::function<void()>& prepare = {}) {
        LinkInstrument(config, ModelNumberOf(config.model));
        if (HasFatalFailure()) return;
        data.sensitivityCh1 = data.sensitivityCh2 = 8;  // 1 V/div
        data.couplingCh1 = data.couplingCh2 = 1;
        data.timeBaseIndex = data.requestedTimeBaseIndex = 18;  // 1 ms/div
        data.triggerMode = 0;
        data.triggerSource = 0;
        data.triggerType = 0;
        data.decimation = 20.0f;
        if (prepare) prepare();
        trace = LoadPanel(0, kFichierUIR, FenTrace);
        ASSERT_GT(trace, 0);
        FenPrinc[FenTrace] = trace;
        LoadMainPanel();
        if (HasFatalFailure()) return;
        scope->clearLog();
        uitest::ClearPopupLog();
    }

    int trace = 0;
    DisplayState savedDisplay_{};

protected:
    void RestoreGlobals() override {
        DataTrace = savedDisplay_;
        ModeRoll = 0;
    }
};

}  // namespace fronttest
