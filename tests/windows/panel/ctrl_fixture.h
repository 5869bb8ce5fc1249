// The main control panel built from the program's own resource file, linked
// to a simulated instrument on loopback.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "windows/common/Fenetres.h"
#include "app/CallbackTable.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/ListeAppareils.h"
#include "app/Main.h"
#include "core/SetupRecord.h"
#include "windows/display/Trace.h"
#include "link/GestionConfig.h"
#include "link/LinkPauses.h"
#include "link/communication.h"
#include "link/sim_fixture.h"
#include "windows/panel/Raccourcis.h"
#include "core/ScaleTables.h"
#include "windows/panel/controleScope.h"
#include "platform/sys/utility.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"

namespace ctrltest {

// ZRN30 and ZRN10 give their numbers; every other model, ZRN40 included, gives 40.
inline int ModelNumber(SimModel m) {
    switch (m) {
    case SimModel::ZRN30: return 30;
    case SimModel::ZRN10: return 10;
    default: return 40;
    }
}

// Each test links to a simulated instrument and then builds the control panel with Build; TearDown
// restores the pauses, Setup and language, and clears the window handles.
class CtrlPanelAtSim : public linktest::LinkAtSim {
protected:
    void SetUp() override {
        // The close and run/stop sequences run as the program runs them, with short pauses.
        savedPauses = Pauses();
        Pauses().afterFactoryReset = 0.05;
        Pauses().runStop = 0.05;
        LinkAtSim::SetUp();
        savedSetup_ = ::Setup;
        savedLangue_ = LangueAppli;
        // English captions, so label checks do not depend on the language left by another test.
        LangueAppli = LANG_ENGLISH;
        uitest::Reset();
        // Popups are answered by the test script instead of waiting for a user.
        uitest::EnableScriptedPopups(true);
        RegisterAllCallbacks();
        RegisterControlPanelCallbacks();
        // The close writes the entry's setup file and the settings here.
        const std::string folder = AppDataFolder();
        // The folder is created so the close can write the setup file and settings into it.
        MakeDir(folder.c_str());
        std::snprintf(RepConfigCourant, sizeof RepConfigCourant, "%s", folder.c_str());
        std::snprintf(FichierConfigCourant, sizeof FichierConfigCourant, "%s/ctrlpanel-test.stp", folder.c_str());
    }
    void TearDown() override {
        Pauses() = savedPauses;
        // The handles are cleared so no later test reaches panels discarded by uitest::Reset.
        for (int entry : {FenCtrl, FenAstuce, FenTrace, FenComm, FenTraceFFT, FenXY}) FenPrinc[entry] = 0;
        gToolbar = 0;
        CtrlSMenuBar = 0;
        uitest::Reset();
        ::Setup = savedSetup_;
        LangueAppli = savedLangue_;
        LinkAtSim::TearDown();
    }

    // Starts the instrument, connects, and builds the main panel for the model.
    void Build(SimModel model, const std::function<void()>& prepare = {},
               const std::function<void(SimConfig&)>& configure = {}) {
        SimConfig config = linktest::Model(model);
        // The configure callback changes the simulated instrument before it starts.
        if (configure) configure(config);
        StartInstrument(config);
        ASSERT_EQ(Connect(), VI_SUCCESS);
        ::Setup.modelNumber = ModelNumber(model);
        ::Setup.fftViewOpen = 0;
        ::Setup.mathShown = 0;
        ::Setup.mathOperator = 1;
        // The sensitivity range is picked by model number.
        SelectSensRange(::Setup.modelNumber);
        // The panel data start from init_par, then both probes at 1, both channels shown, and
        // units "V" padded with NULs to 4 bytes.
        data = init_par;
        data.probeCh1 = 1.0f;
        data.probeCh2 = 1.0f;
        data.shownCh1 = 1;
        data.shownCh2 = 1;
        std::memcpy(data.unitCh1, "V\0\0", 4);
        std::memcpy(data.unitCh2, "V\0\0", 4);
        // The prepare callback runs after the data are set and before the panel loads, so its
        // changes are what the panel is built from.
        if (prepare) prepare();
        panel = LoadPanel(0, kFichierUIR, kCtrlPanelResource);
        ASSERT_GT(panel, 0);
        FenPrinc[FenCtrl] = panel;
        ResetDialCom();
        // CreateControleScope must also create the menu bar and toolbar, which are checked next.
        CreateControleScope();
        ASSERT_GT(CtrlSMenuBar, 0);
        ASSERT_GT(gToolbar, 0);
    }

    // The value of each item of a list control, in list order.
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
        // -999 stays when the value cannot be read.
        int v = -999;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    int Attr(int control, int attribute) const {
        int v = -999;
        GetCtrlAttribute(panel, control, attribute, &v);
        return v;
    }
    // Waits until the instrument has handled everything sent before: it
    // answers commands in order on the one session.
    void Sync() const {
        // Without a session there is nothing to wait for.
        if (session == VI_NULL) return;
        ViUInt32 n = 0;
        // The reply to "*OPC?" comes only after every earlier command on this session has been
        // handled, so the blocking read is the wait.
        viWrite(session, reinterpret_cast<ViConstBuf>("*OPC?\r"), 6, &n);
        char reply[64];
        viRead(session, reinterpret_cast<ViBuf>(reply), sizeof reply, &n);
    }
    // Forgets every command sent so far.
    void ClearLog() {
        Sync();
        // Syncing first makes commands still in flight land in the log before it is cleared, not
        // after.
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

    int panel = 0;
    SetupRecord savedSetup_{};
    int savedLangue_ = 0;
    LinkPauses savedPauses;
};

}  // namespace ctrltest
