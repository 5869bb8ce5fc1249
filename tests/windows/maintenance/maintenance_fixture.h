// The maintenance windows against a simulated instrument: an entry connected
// through the real instrument list, then the window under test.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/program_fixture.h"
#include "core/Langue.h"
#include "platform/net/netns.h"
#include "platform/ui/uitest.h"
#include "windows/maintenance/MAJSoft.h"
#include "windows/maintenance/Reseau.h"
#include "windows/maintenance/Wifi.h"

namespace maintest {

using namespace apptest;

inline bool PopupSeen(const std::string& title, const std::string& message = "") {
    for (const auto& p : uitest::PopupLog())
        if (p.title == title && (message.empty() || p.message == message)) return true;
    return false;
}

// Inside a namespace of the test's own: nothing answers a ping, so that a
// loopback address other than the instrument's reads as free.
inline bool SilenceEchoReplies() {
    std::ofstream f("/proc/sys/net/ipv4/icmp_echo_ignore_all");
    f << "1\n";
    return static_cast<bool>(f);
}

class MaintenanceAtSim : public AppAtSim {
protected:
    void SetUp() override {
        AppAtSim::SetUp();
        LangueAppli = LANG_ENGLISH;
        uitest::EnableScriptedPopups(true);
    }
    void TearDown() override {
        uitest::ClearAnswers();
        AppAtSim::TearDown();
    }
    // Starts the instrument on `address` (a loopback address) and connects the
    // entry "Lab" to it, over the network or USB.
    void Connect(SimConfig config, const std::string& address, bool usb = false, bool followAddress = true) {
        SimServerOptions options;
        options.address = address;
        options.followAddress = followAddress;
        StartSimInstrument(config, usb, options);
        if (HasFatalFailure()) return;
        setenv(kTcpPortMapEnv, server->portMap().c_str(), 1);
        uint8_t b[4] = {0, 0, 0, 0};
        std::sscanf(address.c_str(), "%hhu.%hhu.%hhu.%hhu", &b[0], &b[1], &b[2], &b[3]);
        // The entry as the program leaves it: its record and its database, whose
        // address the trace service is reached at.
        LireSetupAveugle(nullptr, 1);
        CopierTexte(::Setup.serialNumber, config.serial.c_str());
        CopierTexte(::Setup.modelName, SimModelName(config.model).c_str());
        ::Setup.modelNumber = SimModelNumber(config.model);
        std::memcpy(::Setup.ipBytes, b, 4);
        ::Setup.linkType = usb ? LINK_USB : LINK_NETWORK;
        CopierTexte(data.ipAddress, address.c_str());
        SauverSetupAveugle(Path("Lab.ini").c_str());
        AffichePanelCom();
        ASSERT_GT(List(), 0);
        OpenSelected();
        ASSERT_NE(session, VI_NULL) << "the entry did not connect";
        ASSERT_GT(FenPrinc[FenCtrl].load(), 0);
        uitest::ClearPopupLog();
        // The instrument answers in order: once it has answered this, every
        // command of the connection has been logged and the clearing misses none.
        DialComGuard token;  // on USB the refresh shares the session
        ViUInt32 n = 0;
        viWrite(session, reinterpret_cast<ViConstBuf>("*OPC?\r"), 6, &n);
        char reply[64];
        viRead(session, reinterpret_cast<ViBuf>(reply), sizeof reply, &n);
        scope->clearLog();
    }
    // Commands received on the command session since the log was cleared, as the
    // log shows them. The live display's trace requests go on meanwhile on a link
    // of their own, at whatever pace the machine allows: they are left out.
    std::vector<std::string> Received() const {
        std::vector<std::string> out;
        for (const auto& e : scope->log())
            if (e.link != SimLink::Trace) out.push_back(e.text);
        return out;
    }
    bool ReceivedCommand(const std::string& text) const {
        for (const std::string& c : Received())
            if (Upper(c) == Upper(text)) return true;
        return false;
    }
};

}  // namespace maintest
