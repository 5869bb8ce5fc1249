// The session layer against the simulated instrument: the same bytes and
// boundaries as the programs see them, on the virtual USB bus and over TCP.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/visa/virtual_usb.h"
#include "platform/visa/visa.h"
#include "platform/thread/end_of_task.h"
#include "sim/SimServer.h"
#include "support/patience.h"

namespace {

std::string Query(ViSession s, const std::string& command, ViStatus* status) {
    viWrite(s, command.data(), static_cast<ViUInt32>(command.size()), nullptr);
    std::string reply(1500, '\0');
    ViUInt32 got = 0;
    *status = viRead(s, reply.data(), 1500, &got);
    reply.resize(got);
    return reply;
}

// Held replies let through one at a time as a wait for the instrument begins (the session layer
// asks the wait hook before each wait): such a reply comes while the session waits for it, after
// the reads before it gave up, however slow the machine.
std::atomic<SimInstrument*> gHeldAt{nullptr};
std::atomic<int> gWaitsToAnswer{0};

bool LetOneThroughAtAWait(int phase) {
    if (phase != VI_WAIT_QUERY) return false;
    SimInstrument* scope = gHeldAt.load();
    if (scope && gWaitsToAnswer.load() > 0) {
        --gWaitsToAnswer;
        scope->updateFaults([](SimFaults& f) { ++f.repliesLetThrough; });
    }
    return false;  // no thread here draws windows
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
        viSetWaitHook(nullptr);
        gHeldAt = nullptr;
        gWaitsToAnswer = 0;
        end_of_task::Forget();  // an end a test asked, also one that failed before forgetting it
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
    ViStatus st_ = VI_SUCCESS;

    void SetReplyDelay(int ms) {
        scope_.updateFaults([ms](SimFaults& f) { f.replyDelayMs = ms; });
    }
    // The instrument holds its replies from now on: none comes before the test lets it through.
    void HoldReplies() {
        scope_.updateFaults([](SimFaults& f) {
            f.holdReplies = true;
            f.repliesLetThrough = 0;
        });
    }
    // One more held reply goes when the next wait for the instrument begins.
    void LetOneThroughAtTheNextWait() {
        gHeldAt = &scope_;
        ++gWaitsToAnswer;
        viSetWaitHook(&LetOneThroughAtAWait);
    }
    void EndHold() {
        scope_.updateFaults([](SimFaults& f) { f.holdReplies = false; });
    }
    // A session on the instrument, on the virtual USB bus or over TCP; its replies prompt.
    ViSession OpenInstrument(bool usb) {
        SetReplyDelay(0);
        const std::string resource = usb ? server_->usbResource() : server_->commandResource();
        ViSession s = VI_NULL;
        EXPECT_EQ(viOpen(rm_, resource.c_str(), VI_EXCLUSIVE_LOCK, 2000, &s), VI_SUCCESS);
        return s;
    }
    // The same, the instrument claimed through it (VI_NULL where that failed).
    ViSession OpenClaimedInstrument(bool usb) {
        const ViSession s = OpenInstrument(usb);
        if (s == VI_NULL) return s;
        EXPECT_EQ(viWrite(s, "ZC:USED 1\r", 10, nullptr), VI_SUCCESS);
        if (!scope_.waitForCommand("ZC:USED 1", testsupport::kMustCome)) {
            ADD_FAILURE() << "the claim did not reach the instrument";
            viClose(s);
            return VI_NULL;
        }
        return s;
    }
    // The same, owing a reply: the instrument holds its replies from here (HoldReplies), so the
    // reply to its request comes later than its read waits, whatever the machine's speed.
    ViSession OpenClaimedInstrumentOwingAReply(bool usb) {
        const ViSession s = OpenClaimedInstrument(usb);
        if (s == VI_NULL) return s;
        HoldReplies();
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 200);
        ViStatus st;
        Query(s, "*IDN?\r", &st);
        EXPECT_EQ(st, VI_ERROR_TMO);
        EXPECT_EQ(viRepliesOwed(s), 1u);
        return s;
    }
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

// At the end of the task, a release written behind a request whose reply is still on its way
// reaches the instrument, also when the link is closed right after it: the instrument answers
// before it reads on. On the virtual USB bus and over TCP.
TEST_F(SessionWithSim, AtTheEndAReleaseWrittenBehindALateReplyReachesTheInstrument) {
    for (const bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        const ViSession s = OpenClaimedInstrumentOwingAReply(usb);
        ASSERT_NE(s, VI_NULL);
        ASSERT_TRUE(scope_.inUse());
        end_of_task::Ask();
        const size_t from = scope_.logSize();
        LetOneThroughAtTheNextWait();
        {
            // The release is the end sequence's own write.
            const end_of_task::Sequence sequence;
            EXPECT_EQ(viWrite(s, "ZC:USED 0\r", 10, nullptr), VI_SUCCESS);
        }
        viClose(s);
        EXPECT_TRUE(scope_.waitForCommand("ZC:USED 0", testsupport::kMustCome, from));
        EXPECT_FALSE(scope_.inUse());
        EXPECT_EQ(gWaitsToAnswer.load(), 0) << "the release did not wait for the reply owed";
        EndHold();
        end_of_task::Forget();
        scope_.clearLog();
    }
}

// Once the end is asked only the end sequence writes to the instrument: a write of any other
// thread is refused whole, however little it is, and waits for nothing, not even for a reply
// still owed, which is left to the end sequence's release; that release goes out alone. On the
// virtual USB bus and over TCP.
TEST_F(SessionWithSim, AtTheEndOnlyTheEndSequenceWrites) {
    for (const bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        const ViSession s = OpenClaimedInstrumentOwingAReply(usb);
        ASSERT_NE(s, VI_NULL);
        end_of_task::Ask();
        const size_t from = scope_.logSize();
        ViUInt32 written = 99;
        EXPECT_EQ(viWrite(s, ":TRIG:RUN:STAT 1\r", 17, &written), VI_ERROR_ABORT);
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(viRepliesOwed(s), 1u) << "the refused write waited for the owed reply";
        LetOneThroughAtTheNextWait();
        {
            const end_of_task::Sequence sequence;
            EXPECT_EQ(viWrite(s, "ZC:USED 0\r", 10, &written), VI_SUCCESS);
            EXPECT_EQ(written, 10u);
            EXPECT_EQ(viRepliesOwed(s), 0u) << "the release went out behind the owed reply";
        }
        EXPECT_EQ(gWaitsToAnswer.load(), 0) << "the release did not wait for the reply owed";
        EndHold();
        // One link, in order: once the release has come, whatever was written before it has too.
        ASSERT_TRUE(scope_.waitForCommand("ZC:USED 0", testsupport::kMustCome, from));
        const std::vector<SimLogEntry> log = scope_.logSince(from);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text.rfind("ZC:USED 0", 0), 0u) << log[0].text;
        EXPECT_FALSE(scope_.inUse());
        viClose(s);
        end_of_task::Forget();
        scope_.clearLog();
    }
}

// The end of the task ends a read under way at once, on either link; the end sequence's own
// exchanges go on: its query is answered.
TEST_F(SessionWithSim, TheEndStopsAReadButTheEndSequenceStillExchanges) {
    for (const bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        const ViSession s = OpenInstrument(usb);
        ASSERT_NE(s, VI_NULL);
        // The question is never answered: only the end can end its read.
        scope_.updateFaults([](SimFaults& f) { f.noReplyTo = {"ZC:USED?"}; });
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 600000);
        std::promise<void> asked;
        auto reader = std::async(std::launch::async, [&] {
            ViStatus st;
            viWrite(s, "ZC:USED?\r", 9, nullptr);
            asked.set_value();
            std::string reply(100, '\0');
            ViUInt32 got = 0;
            st = viRead(s, reply.data(), 100, &got);
            return st;
        });
        asked.get_future().wait();
        end_of_task::Ask();
        // A read the end did not end is ended by the session's own stop, so that the test
        // fails, not hangs.
        const bool ended = reader.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!ended) viAbortWaits(s);
        ASSERT_TRUE(ended);
        EXPECT_EQ(reader.get(), VI_ERROR_ABORT);
        scope_.updateFaults([](SimFaults& f) { f.noReplyTo.clear(); });
        {
            const end_of_task::Sequence sequence;
            viSetAttribute(s, VI_ATTR_TMO_VALUE, 5000);
            const std::string idn = Query(s, "*IDN?\r", &st_);
            EXPECT_EQ(st_, VI_SUCCESS);
            EXPECT_EQ(idn.rfind("ZRN40, v", 0), 0u) << idn;
        }
        viClose(s);
        end_of_task::Forget();
    }
}

namespace {

// When the instrument logged `command` (its arrival), the last time it came.
std::chrono::steady_clock::time_point Arrival(const SimInstrument& scope, const std::string& command) {
    std::chrono::steady_clock::time_point at{};
    for (const SimLogEntry& e : scope.log())
        if (e.text.rfind(command, 0) == 0) at = e.time;
    return at;
}

}  // namespace

// A read that gave up on its reply leaves it owed: the next request is written only once that
// late reply has come and been thrown away, so the next read gets the answer to its own
// request, never the late one. On the virtual USB bus and over TCP.
TEST_F(SessionWithSim, NothingIsWrittenBehindAnOwedReplyAndALateReplyIsNeverTheNextAnswer) {
    constexpr int kLateMs = 1000;
    for (const bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        const ViSession s = OpenInstrument(usb);
        ASSERT_NE(s, VI_NULL);
        // The reply leaves kLateMs after its request came at the earliest, and only once the
        // next write waits for it: the read gives up on it whatever the machine's speed.
        SetReplyDelay(kLateMs);
        HoldReplies();
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 200);
        ViStatus st;
        EXPECT_EQ(Query(s, "ZC:USED?\r", &st), "");
        EXPECT_EQ(st, VI_ERROR_TMO);
        EXPECT_EQ(viRepliesOwed(s), 1u);
        SetReplyDelay(0);
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 5000);
        LetOneThroughAtTheNextWait();
        ASSERT_EQ(viWrite(s, "*IDN?\r", 6, nullptr), VI_SUCCESS);
        const auto written = std::chrono::steady_clock::now();
        EXPECT_EQ(viRepliesOwed(s), 0u);
        EXPECT_EQ(gWaitsToAnswer.load(), 0) << "the write did not wait for the reply owed";
        EndHold();
        // The late reply left the instrument kLateMs after its request came: the next request
        // went out after it.
        const auto asked = Arrival(scope_, "ZC:USED?");
        EXPECT_GE(written - asked, std::chrono::milliseconds(kLateMs));
        std::string reply(1500, '\0');
        ViUInt32 got = 0;
        EXPECT_EQ(viRead(s, reply.data(), 1500, &got), VI_SUCCESS);
        reply.resize(got);
        EXPECT_EQ(reply.rfind("ZRN40, v", 0), 0u) << reply;
        viClose(s);
        scope_.clearLog();
    }
}

// Whatever is owed, an instrument that answers within 2 s reads the release the end writes,
// also when the link closes right after it: here two requests' replies came later than their
// reads waited, the second request written while the first reply was owed.
TEST_F(SessionWithSim, AtTheEndTheReleaseReachesAnInstrumentThatAnswersWhateverWasOwed) {
    for (const bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        const ViSession s = OpenClaimedInstrumentOwingAReply(usb);
        ASSERT_NE(s, VI_NULL);
        // Each reply comes once the next exchange waits for it, after its own read gave up.
        LetOneThroughAtTheNextWait();
        ViStatus st;
        Query(s, "ZC:USED?\r", &st);
        EXPECT_EQ(st, VI_ERROR_TMO);
        EXPECT_EQ(gWaitsToAnswer.load(), 0) << "the second request did not wait for the first reply";
        end_of_task::Ask();
        const size_t from = scope_.logSize();
        LetOneThroughAtTheNextWait();
        {
            const end_of_task::Sequence sequence;
            EXPECT_EQ(viWrite(s, "ZC:USED 0\r", 10, nullptr), VI_SUCCESS);
            EXPECT_EQ(viRepliesOwed(s), 0u);
            viClose(s);
        }
        EXPECT_TRUE(scope_.waitForCommand("ZC:USED 0", testsupport::kMustCome, from));
        EXPECT_FALSE(scope_.inUse());
        EXPECT_EQ(gWaitsToAnswer.load(), 0) << "the release did not wait for the reply owed";
        EndHold();
        end_of_task::Forget();
        scope_.clearLog();
    }
}

// The end waits for an owed reply at most 3 s: an instrument that never answers it gets the
// release after that wait, not at once (it reads it once it reads on), and not later.
TEST_F(SessionWithSim, AtTheEndTheWaitForAnOwedReplyIsBounded) {
    constexpr auto kBound = std::chrono::milliseconds(3000);
    // Far above the bound, below a wait that never ends: room for a loaded machine.
    constexpr auto kLoadMargin = std::chrono::seconds(6);
    for (const bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        const ViSession s = OpenInstrument(usb);
        ASSERT_NE(s, VI_NULL);
        scope_.updateFaults([](SimFaults& f) { f.noReplyTo = {"ZC:USED?"}; });
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 200);
        ViStatus st;
        Query(s, "ZC:USED?\r", &st);
        EXPECT_EQ(st, VI_ERROR_TMO);
        ASSERT_EQ(viRepliesOwed(s), 1u);
        end_of_task::Ask();
        const size_t from = scope_.logSize();
        const auto begun = std::chrono::steady_clock::now();
        {
            const end_of_task::Sequence sequence;
            EXPECT_EQ(viWrite(s, "ZC:USED 0\r", 10, nullptr), VI_SUCCESS);
        }
        const auto took = std::chrono::steady_clock::now() - begun;
        EXPECT_GE(took, kBound - std::chrono::milliseconds(50));
        EXPECT_LE(took, kBound + kLoadMargin);
        viClose(s);
        EXPECT_TRUE(scope_.waitForCommand("ZC:USED 0", std::chrono::seconds(10), from));
        scope_.updateFaults([](SimFaults& f) { f.noReplyTo.clear(); });
        end_of_task::Forget();
        scope_.clearLog();
    }
}
