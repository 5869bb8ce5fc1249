// The session layer against the simulated instrument: the same bytes and
// boundaries as the programs see them, on the virtual USB bus and over TCP.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/visa/virtual_usb.h"
#include "platform/visa/visa.h"
#include "sim/SimServer.h"

namespace {

std::string Query(ViSession s, const std::string& command, ViStatus* status) {
    viWrite(s, command.data(), static_cast<ViUInt32>(command.size()), nullptr);
    std::string reply(1500, '\0');
    ViUInt32 got = 0;
    *status = viRead(s, reply.data(), 1500, &got);
    reply.resize(got);
    return reply;
}

class SessionWithSim : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zrn-vusb-sim-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv(kVirtualUsbDirEnv, dir_.c_str(), 1);
        SimServerOptions options;
        options.usbDir = dir_;
        server_ = std::make_unique<SimServer>(scope_, options);
        std::string error;
        ASSERT_TRUE(server_->start(&error)) << error;
        setenv(kTcpPortMapEnv, server_->portMap().c_str(), 1);
        ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS);
    }
    void TearDown() override {
        viClose(rm_);
        server_.reset();
        unsetenv(kTcpPortMapEnv);
        unsetenv(kVirtualUsbDirEnv);
        std::filesystem::remove_all(dir_);
    }
    SimInstrument scope_;
    std::unique_ptr<SimServer> server_;
    std::string dir_;
    ViSession rm_ = VI_NULL;
};

}  // namespace

TEST_F(SessionWithSim, UsbInstrumentIsFoundOpenedAndAnswersOneReplyPerRead) {
    char expr[256], desc[VI_FIND_BUFLEN];
    std::snprintf(expr, sizeof expr,
                  "USB?*RAW{VI_ATTR_MANF_ID == 0x%x && (VI_ATTR_MODEL_CODE == 0x%x || VI_ATTR_MODEL_CODE == 0x%x)}",
                  usbManufacturerId, usbModelCode40, usbModelCodeOthers);
    ViFindList list;
    ViUInt32 count = 0;
    ASSERT_EQ(viFindRsrc(rm_, expr, &list, &count, desc), VI_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(std::string(desc), server_->usbResource());

    // The probe, then the connection right after it.
    ViSession probe, s;
    ASSERT_EQ(viOpen(rm_, desc, VI_EXCLUSIVE_LOCK, 50, &probe), VI_SUCCESS);
    viSetAttribute(probe, VI_ATTR_TMO_VALUE, 3000);
    ViStatus st;
    EXPECT_FALSE(Query(probe, "\r*IDN?\r", &st).empty());
    viClose(probe);
    ASSERT_EQ(viOpen(rm_, desc, VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
    const std::string idn = Query(s, "\r*IDN?\r", &st);
    EXPECT_EQ(st, VI_SUCCESS);
    ASSERT_GE(idn.size(), 2u);
    EXPECT_EQ(idn.rfind("ZRN40, v", 0), 0u) << idn;
    EXPECT_EQ(idn.substr(idn.size() - 2), kReplyTerminator);
    EXPECT_EQ(Query(s, "ZC:USED?\r", &st).substr(0, 1), "0");
    // A second program is refused while this session holds the instrument.
    ViSession other;
    EXPECT_EQ(viOpen(rm_, desc, VI_EXCLUSIVE_LOCK, 0, &other), VI_ERROR_RSRC_LOCKED);
    EXPECT_TRUE(scope_.unknownCommands().empty());
}

TEST_F(SessionWithSim, TcpCommandSessionAnswersThroughThePortMap) {
    ViSession s;
    ASSERT_EQ(viOpen(rm_, server_->commandResource().c_str(), VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
    ViStatus st;
    const std::string idn = Query(s, "\r*IDN?\r", &st);
    EXPECT_EQ(st, VI_SUCCESS);
    EXPECT_EQ(idn.rfind("ZRN40, v", 0), 0u) << idn;
    const std::string address = Query(s, ":SYST:COMM:SOCK:ADDR?\r", &st);
    EXPECT_EQ(st, VI_SUCCESS);
    EXPECT_EQ(address, "192.168.000.100" + std::string(kReplyTerminator));
    EXPECT_TRUE(scope_.unknownCommands().empty());
}
