// USB raw resources over the virtual bus (simulated instruments on local
// message sockets), and finding instruments by vendor and model codes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>

#include "platform/visa/virtual_usb.h"
#include "platform/visa/visa.h"
#include "platform/thread/end_of_task.h"
#include "platform/thread/stop_signal.h"
#include "platform/visa/peers.h"
#include "support/patience.h"

using namespace visa_test;

namespace {

// The vendor and both model codes fill the three %x placeholders. The "0x" prefix is written in
// the text itself.
const char* kExpr = "USB?*RAW{VI_ATTR_MANF_ID == 0x%x && (VI_ATTR_MODEL_CODE == 0x%x || VI_ATTR_MODEL_CODE == 0x%x)}";

// The expression is formatted into a 256-byte buffer. Longer results are cut short by snprintf.
std::string Expression(const char* format, unsigned vendor, unsigned m1, unsigned m2) {
    char text[256];
    std::snprintf(text, sizeof text, format, vendor, m1, m2);
    return text;
}

// A temporary bus folder named by ZRN_VIRTUAL_USB_DIR for the test's lifetime.
class VirtualBus : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's with a unique suffix and creates the folder. The folder is
        // published through the environment before the manager is opened.
        char tmpl[] = "/tmp/zrn-vusb-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv(kVirtualUsbDirEnv, dir_.c_str(), 1);
        ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS);
    }
    void TearDown() override {
        // The manager, and with it every session, is closed before the instruments are destroyed.
        // Then the variable is unset and the folder is removed.
        viClose(rm_);
        peers_.clear();
        unsetenv(kVirtualUsbDirEnv);
        std::filesystem::remove_all(dir_);
    }
    VirtualUsbPeer& AddInstrument(uint16_t vendor, uint16_t model, const std::string& serial,
                                  std::function<void(int)> handler) {
        // The reference returned stays valid as the vector grows, because each peer lives behind
        // its own unique_ptr.
        peers_.push_back(
            std::make_unique<VirtualUsbPeer>(dir_ + "/" + VirtualUsbSocketName(vendor, model, serial), handler));
        return *peers_.back();
    }
    std::vector<std::string> Find(const std::string& expr, ViStatus* status) {
        // Both outputs start at 99 so a failed search can be checked to reset them to 0 and
        // VI_NULL.
        ViFindList list = 99;
        ViUInt32 count = 99;
        char desc[VI_FIND_BUFLEN];
        std::vector<std::string> found;
        *status = viFindRsrc(rm_, expr.c_str(), &list, &count, desc);
        if (*status < VI_SUCCESS) {
            EXPECT_EQ(count, 0u);
            EXPECT_EQ(list, VI_NULL);
            return found;
        }
        // The first descriptor comes from viFindRsrc itself. viFindNext then supplies count-1
        // more, and one call past the end must report VI_ERROR_RSRC_NFOUND.
        found.push_back(desc);
        for (ViUInt32 i = 1; i < count; ++i) {
            EXPECT_EQ(viFindNext(list, desc), VI_SUCCESS);
            found.push_back(desc);
        }
        EXPECT_EQ(viFindNext(list, desc), VI_ERROR_RSRC_NFOUND);
        viClose(list);
        return found;
    }
    std::string dir_;
    ViSession rm_ = VI_NULL;
    std::vector<std::unique_ptr<VirtualUsbPeer>> peers_;
};

// Echoes each command's reply as one message per entry of replies.
std::function<void(int)> Replying(std::vector<std::string> replies) {
    // Each received message triggers one send per reply entry, so every entry leaves as its own
    // message. The loop ends when ReceiveMessage gives an empty message.
    return [replies](int fd) {
        while (!ReceiveMessage(fd).empty())
            for (const std::string& r : replies) send(fd, r.data(), r.size(), MSG_NOSIGNAL);
    };
}

}  // namespace

TEST_F(VirtualBus, FindListsOnlyTheWantedModels) {
    AddInstrument(0x5A52, 0x0040, "ZR40001", Replying({}));
    AddInstrument(0x5A52, 0x0030, "ZR30007", Replying({}));
    AddInstrument(0x5A52, 0x0099, "OTHER", Replying({}));
    AddInstrument(0x1234, 0x0040, "FOREIGN", Replying({}));
    // A plain file with an instrument's name is not an instrument.
    close(open((dir_ + "/5a52_0040_FILE.usb").c_str(), O_CREAT | O_WRONLY, 0600));

    ViStatus st;
    // Only vendor 0x5A52 with models 0x0040 and 0x0030 match. "OTHER" has a different model and
    // "FOREIGN" a different vendor.
    const std::vector<std::string> both = {"USB::0x5A52::0x0030::ZR30007::RAW", "USB::0x5A52::0x0040::ZR40001::RAW"};
    EXPECT_EQ(Find(Expression(kExpr, usbManufacturerId, usbModelCode40, usbModelCodeOthers), &st), both);
    EXPECT_EQ(st, VI_SUCCESS);
    // Codes without "0x" read as hexadecimal too.
    EXPECT_EQ(
        Find(Expression("USB?*RAW{VI_ATTR_MANF_ID == %X && (VI_ATTR_MODEL_CODE == %04X || VI_ATTR_MODEL_CODE == %x)}",
                        0x5A52, 0x0040, 0x0030),
             &st),
        both);
    // Both model alternatives are 0x0040, so only that instrument is listed.
    EXPECT_EQ(Find(Expression(kExpr, 0x5A52, 0x0040, 0x0040), &st), std::vector<std::string>{both[1]});
    EXPECT_EQ(Find("USB?*RAW{VI_ATTR_USB_SERIAL_NUM == \"OTHER\"}", &st),
              std::vector<std::string>{"USB::0x5A52::0x0099::OTHER::RAW"});
    EXPECT_TRUE(Find(Expression(kExpr, 0x5A52, 0x0010, 0x0011), &st).empty());
    EXPECT_EQ(st, VI_ERROR_RSRC_NFOUND);
    // A TCP socket pattern matches nothing on the USB bus and gives VI_ERROR_RSRC_NFOUND with an
    // empty list.
    EXPECT_TRUE(Find("TCPIP?*SOCKET", &st).empty());
    EXPECT_EQ(st, VI_ERROR_RSRC_NFOUND);
}

TEST_F(VirtualBus, MalformedFindExpressionsAreRefused) {
    const char* bad[] = {"",
                         "{VI_ATTR_MANF_ID == 0x5A52}",
                         "USB?*RAW{VI_ATTR_MANF_ID == 0x5A52",
                         "USB?*RAW{VI_ATTR_MANF_ID = 0x5A52}",
                         "USB?*RAW{VI_ATTR_MANF_ID == 0xG1}",
                         "USB?*RAW{VI_ATTR_MANF_ID == 0x5A52 &&}",
                         "USB?*RAW{(VI_ATTR_MANF_ID == 0x5A52}",
                         "USB?*RAW{VI_ATTR_BOGUS == 1}",
                         "USB?*RAW{VI_ATTR_MANF_ID == \"x\"}",
                         "USB?*RAW{VI_ATTR_MANF_ID == 0x5A52}}"};
    // The cases are: empty, no resource pattern, unclosed brace, single "=", bad hex digit,
    // dangling "&&", unbalanced parenthesis, unknown attribute, a string compared with a numeric
    // attribute, and a surplus brace. Each must give VI_ERROR_INV_EXPR with the count reset to 0.
    for (const char* expr : bad) {
        ViFindList list = 5;
        ViUInt32 count = 5;
        char desc[VI_FIND_BUFLEN];
        EXPECT_EQ(viFindRsrc(rm_, expr, &list, &count, desc), VI_ERROR_INV_EXPR) << expr;
        EXPECT_EQ(count, 0u);
    }
    // 5000 balanced levels of parentheses are still refused as an invalid expression. The list and
    // descriptor outputs are passed as null.
    std::string deep = "USB?*RAW{" + std::string(5000, '(') + "VI_ATTR_MANF_ID == 1" + std::string(5000, ')') + "}";
    ViUInt32 count;
    EXPECT_EQ(viFindRsrc(rm_, deep.c_str(), nullptr, &count, nullptr), VI_ERROR_INV_EXPR);
}

TEST_F(VirtualBus, MessagesAreReplies) {
    AddInstrument(0x5A52, 0x0040, "SN1", Replying({"ZRN40, v1.06/x/y, SN1\n\r", "second\n\r"}));
    ViSession s;
    ASSERT_EQ(viOpen(rm_, "USB::0x5A52::0x0040::SN1::RAW", VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    ViUInt32 written = 0;
    ASSERT_EQ(viWrite(s, "\r*IDN?\r", 7, &written), VI_SUCCESS);
    EXPECT_EQ(written, 7u);
    ViStatus st;
    // A read shorter than the message keeps the rest for the next read.
    EXPECT_EQ(ReadText(s, 5, &st), "ZRN40");
    EXPECT_EQ(st, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(ReadText(s, 1500, &st), ", v1.06/x/y, SN1\n\r");
    EXPECT_EQ(st, VI_SUCCESS);
    EXPECT_EQ(ReadText(s, 1500, &st), "second\n\r");
    EXPECT_EQ(st, VI_SUCCESS);
    ViUInt16 id = 0;
    ASSERT_EQ(viGetAttribute(s, VI_ATTR_MANF_ID, &id), VI_SUCCESS);
    EXPECT_EQ(id, 0x5A52);
    char serial[VI_FIND_BUFLEN];
    ASSERT_EQ(viGetAttribute(s, VI_ATTR_USB_SERIAL_NUM, serial), VI_SUCCESS);
    EXPECT_STREQ(serial, "SN1");
}

TEST_F(VirtualBus, SuppressedEndReadsAcrossMessagesToTheCount) {
    std::string body(70000, 'b');
    body[100] = '\n';
    AddInstrument(0x5A52, 0x0030, "SN2", Replying({"#5", "70000", body.substr(0, 30000), body.substr(30000) + "\n\r"}));
    ViSession s;
    // The codes in this name have no "0x" and are still read as hexadecimal.
    ASSERT_EQ(viOpen(rm_, "USB::5A52::0030::SN2::RAW", VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 2000);
    ASSERT_EQ(viWrite(s, "ZC:HTTP?\r", 9, nullptr), VI_SUCCESS);
    ASSERT_EQ(viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE), VI_SUCCESS);
    ViStatus st;
    EXPECT_EQ(ReadText(s, 2, &st), "#5");
    EXPECT_EQ(ReadText(s, 5, &st), "70000");
    // 70002 = 70000 body bytes plus "\n\r". The read spans two messages and passes the '\n' at
    // offset 100, ending by count.
    EXPECT_EQ(ReadText(s, 70002, &st), body + "\n\r");
    EXPECT_EQ(st, VI_SUCCESS_MAX_CNT);
}

TEST_F(VirtualBus, LongWritesAreSplitIntoBulkTransfers) {
    std::promise<std::vector<size_t>> sizes;
    AddInstrument(0x5A52, 0x0040, "SN3", [&](int fd) {
        std::vector<size_t> seen;
        size_t total = 0;
        // The peer collects message sizes until all 150000 bytes have arrived, reports them
        // through the promise, then keeps reading until the connection ends.
        while (total < 150000) {
            std::string m = ReceiveMessage(fd);
            if (m.empty()) break;
            seen.push_back(m.size());
            total += m.size();
        }
        sizes.set_value(seen);
        while (!ReceiveMessage(fd).empty()) {}
    });
    ViSession s;
    ASSERT_EQ(viOpen(rm_, "USB::0x5A52::0x0040::SN3::RAW", VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    std::vector<unsigned char> image(150000, 0x55);
    ViUInt32 written = 0;
    ASSERT_EQ(viWrite(s, image.data(), static_cast<ViUInt32>(image.size()), &written), VI_SUCCESS);
    EXPECT_EQ(written, 150000u);
    // 150000 bytes go out as two full 65536-byte transfers plus the remaining 18928 bytes.
    EXPECT_EQ(sizes.get_future().get(), (std::vector<size_t>{65536, 65536, 18928}));
}

TEST_F(VirtualBus, TimeOutReportsTheBytesReceived) {
    AddInstrument(0x5A52, 0x0040, "SN4", Replying({"0123456789"}));
    ViSession s;
    ASSERT_EQ(viOpen(rm_, "USB::0x5A52::0x0040::SN4::RAW", VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 1000);
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
    ASSERT_EQ(viWrite(s, "X\r", 2, nullptr), VI_SUCCESS);
    ViStatus st;
    // With end detection suppressed, 10 bytes never reach the count of 50. The read waits out the
    // 1000 ms and returns them with VI_ERROR_TMO.
    EXPECT_EQ(ReadText(s, 50, &st), "0123456789");
    EXPECT_EQ(st, VI_ERROR_TMO);
}

TEST_F(VirtualBus, HeldInstrumentAnswersBusy) {
    AddInstrument(0x5A52, 0x0040, "SN5", Replying({"ok\n\r"}));
    ViSession first, second = 3;
    ASSERT_EQ(viOpen(rm_, "USB::0x5A52::0x0040::SN5::RAW", VI_EXCLUSIVE_LOCK, 0, &first), VI_SUCCESS);
    // On USB a second exclusive open of a held instrument is refused with VI_ERROR_RSRC_LOCKED,
    // and the output is reset from 3 to VI_NULL.
    EXPECT_EQ(viOpen(rm_, "USB::0x5A52::0x0040::SN5::RAW", VI_EXCLUSIVE_LOCK, 0, &second), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(second, VI_NULL);
    // Freed by the close, it opens again at once, even with open time-out 0
    // (the instrument frees its claim a moment after the close).
    ASSERT_EQ(viClose(first), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm_, "USB::0x5A52::0x0040::SN5::RAW", VI_EXCLUSIVE_LOCK, 0, &second), VI_SUCCESS);
    ASSERT_EQ(viWrite(second, "Q\r", 2, nullptr), VI_SUCCESS);
    ViStatus st;
    EXPECT_EQ(ReadText(second, 10, &st), "ok\n\r");
}

TEST_F(VirtualBus, AbortEndsABlockedReadAndAVanishedInstrumentFails) {
    AddInstrument(0x5A52, 0x0040, "SN6", Replying({}));
    ViSession s;
    ASSERT_EQ(viOpen(rm_, "USB::0x5A52::0x0040::SN6::RAW", VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, VI_TMO_INFINITE);
    auto reader = std::async(std::launch::async, [s] {
        ViStatus st;
        ReadText(s, 100, &st);
        return st;
    });
    // A fixed sleep stands in for a wait hook here. The abort request stays set until cleared, so
    // the read ends with VI_ERROR_ABORT even if it starts after the abort.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    viAbortWaits(VI_NULL);  // every session
    ASSERT_EQ(reader.wait_for(testsupport::kMustCome), std::future_status::ready);
    EXPECT_EQ(reader.get(), VI_ERROR_ABORT);
    // The request is cleared for every session, so the reads below are not ended at once.
    viClearAbort(VI_NULL);

    // Destroying the peer removes the instrument's socket. The open session's next read fails with
    // VI_ERROR_CONN_LOST, and a new open finds nothing.
    peers_.clear();  // the instrument goes away
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 2000);
    ViStatus st;
    ReadText(s, 100, &st);
    EXPECT_EQ(st, VI_ERROR_CONN_LOST);
    ViSession again;
    EXPECT_EQ(viOpen(rm_, "USB::0x5A52::0x0040::SN6::RAW", VI_EXCLUSIVE_LOCK, 0, &again), VI_ERROR_RSRC_NFOUND);
}

TEST(StopSignal, PauseEndsWhenRaisedFromAnotherThread) {
    StopSignal stop;
    // Pause returns true when the whole delay passes and false when the signal is raised.
    EXPECT_TRUE(stop.Pause(1));
    auto pauser = std::async(std::launch::async, [&] { return stop.Pause(20000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.Raise();
    ASSERT_EQ(pauser.wait_for(testsupport::kMustCome), std::future_status::ready);
    EXPECT_FALSE(pauser.get());
    // The signal stays raised after waking the pause, so every later pause fails at once until
    // Reset.
    EXPECT_FALSE(stop.Pause(20000));  // stays raised
    stop.Reset();
    EXPECT_TRUE(stop.Pause(1));
}

// The end of the task raises every worker's stop signal at once, without a stopper, until it
// is forgotten; the thread that runs the end sequence is not stopped by it.
TEST(StopSignal, TheEndOfTheTaskRaisesEveryStopSignal) {
    // The end asked here is forgotten however the test leaves.
    struct ForgetTheEnd {
        ~ForgetTheEnd() { end_of_task::Forget(); }
    } forget;
    StopSignal first, second;
    std::promise<void> started;
    // The promise makes Ask come only after the pauser thread is running.
    auto pauser = std::async(std::launch::async, [&] {
        started.set_value();
        return first.Pause(600000);
    });
    started.get_future().wait();
    end_of_task::Ask();
    // A pause that did not end is ended by its own stop, so that the test fails, not hangs.
    const bool ended = pauser.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!ended) first.Raise();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(pauser.get());
    EXPECT_TRUE(first.Stopped());
    // second was never paused on, yet it also reads as stopped: Ask reaches every signal.
    EXPECT_TRUE(second.Stopped());
    EXPECT_FALSE(second.Pause(600000));
    {
        // Inside a Sequence the calling thread is not stopped by the end, so second's pause runs
        // its full 1 ms and returns true.
        const end_of_task::Sequence sequence;
        EXPECT_FALSE(second.Stopped());
        EXPECT_TRUE(second.Pause(1));
    }
    end_of_task::Forget();
    EXPECT_FALSE(first.Stopped());
    // After Forget, first no longer reads as stopped and pauses normally again, although it was
    // never reset.
    EXPECT_TRUE(first.Pause(1));
}

TEST(StopSignal, PauseLastsTheWholeDelayNeverLess) {
    // The refresh pause is 50 ms between polls; a pause must never end early.
    StopSignal stop;
    using Clock = std::chrono::steady_clock;
    // Each of 20 pauses is timed on the steady clock and must last at least 50000 µs.
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        ASSERT_TRUE(stop.Pause(50));
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        EXPECT_GE(took, 50000) << "pause " << i;
    }
}

TEST(RealUsb, AbsentHardwareFailsCleanly) {
    // With the folder variable unset, opens and searches use the real USB path, where this test
    // expects the instrument to be absent.
    unsetenv(kVirtualUsbDirEnv);
    ViSession rm, s = 9;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    EXPECT_EQ(viOpen(rm, "USB::0x5A52::0x0040::ZR40001::RAW", VI_EXCLUSIVE_LOCK, 0, &s), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(s, VI_NULL);
    ViUInt32 count = 7;
    // The search is called with null list and descriptor outputs, and must still set the count to
    // 0.
    EXPECT_EQ(viFindRsrc(rm, Expression(kExpr, 0x5A52, 0x0040, 0x0030).c_str(), nullptr, &count, nullptr),
              VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(count, 0u);
    viClose(rm);
}
