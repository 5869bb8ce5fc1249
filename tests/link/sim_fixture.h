// A simulated instrument on loopback links for the link tests.
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/GestionConfig.h"
#include "link/communication.h"
#include "link_messages.h"
#include "platform/visa/virtual_usb.h"
#include "sim/SimServer.h"
#include "support/patience.h"

namespace linktest {

// Closes the command session, the resource-manager session and the HTTP session, each only when it
// is not VI_NULL, then zeroes the link flags; SetUp and TearDown both call it, so a test that
// stopped midway leaves no open link for the next one.
inline void CloseEverything() {
    if (session != VI_NULL) CloseComm(&session, 0);
    if (rmSession != VI_NULL) {
        viClose(rmSession);
        // Reset by hand after viClose so that a second call does not close the same handle again.
        rmSession = VI_NULL;
    }
    if (HTTP_session != VI_NULL) CloseCommHTTP(&HTTP_session);
    CnxHttp = 0;
    CnxEthernet = 0;
    DialUSB = 0;
    DialWiFi = 0;
    ActivWiFi = 0;
    ModuleWifi = 0;
}

class LinkAtSim : public ::testing::Test {
protected:
    // Starts an instrument of the given kind on 127.0.0.1 (and on the virtual
    // USB bus when `usb`).
    void StartInstrument(SimConfig config, bool usb = false) {
        // The instrument is built before the server because the server is given a reference to it;
        // TearDown releases them in the opposite order.
        scope = std::make_unique<SimInstrument>(config);
        SimServerOptions options;
        if (usb) {
            ASSERT_TRUE(usbDir.isValid());
            options.usbDir = usbDir.path().toStdString();
            // Set only for USB runs and overwritten each time; TearDown unsets it.
            setenv(kVirtualUsbDirEnv, options.usbDir.c_str(), 1);
        }
        server = std::make_unique<SimServer>(*scope, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        // Reached only when start succeeded, since a failed ASSERT returns from this function; the
        // port map and the address below then stay as they were.
        setenv(kTcpPortMapEnv, server->portMap().c_str(), 1);
        // The loopback address in the zero-padded dotted form that the link's address fields use.
        std::strcpy(data.ipAddress, "127.000.000.001");
    }
    // Connects the link as the connection sequence does.
    int Connect(bool usb = false) {
        DialUSB = usb ? 1 : 0;
        const std::string resource = usb ? server->usbResource() : server->commandResource();
        // TCP resources go in slot 0 and USB resources in slot 1; snprintf cuts a long name to the
        // slot size and always ends it with a terminator.
        std::snprintf(RessourceName[usb ? 1 : 0], sizeof RessourceName[0], "%s", resource.c_str());
        return InitCom(resource.c_str(), &session);
    }
    void SetUp() override {
        CloseEverything();
        // The caller's global database is kept here and data starts from init_par; TearDown puts
        // the saved copy back, so settings changed by a test do not leak into the next one.
        savedData = data;
        data = init_par;
    }
    void TearDown() override {
        CloseEverything();
        if (scope) {
            // gtest evaluates the streamed message only when the expectation fails, so front() is
            // reached only on a non-empty list.
            EXPECT_TRUE(scope->unknownCommands().empty()) << "unknown command: " << scope->unknownCommands().front();
        }
        // The server goes first because it still refers to the instrument.
        server.reset();
        scope.reset();
        data = savedData;
        unsetenv(kVirtualUsbDirEnv);
    }
    // The commands received since the log was last cleared.
    std::vector<std::string> Received() const {
        std::vector<std::string> out;
        // Only the command text of each log entry is kept, in the order received.
        for (const auto& e : scope->log()) out.push_back(e.text);
        return out;
    }
    ViUInt32 Timeout() const {
        ViUInt32 t = 0;
        // t starts at 0, so a read that fills nothing returns 0.
        viGetAttribute(session, VI_ATTR_TMO_VALUE, &t);
        return t;
    }

    QTemporaryDir usbDir;
    std::unique_ptr<SimInstrument> scope;
    std::unique_ptr<SimServer> server;
    InstrumentDatabase savedData{};
    MessageLog messages;
};

// Only the model is set; every other simulator setting keeps its default.
inline SimConfig Model(SimModel model) {
    SimConfig c;
    c.model = model;
    return c;
}

}  // namespace linktest
