// Sessions over TCP socket resources, against loopback peers written here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/visa/virtual_usb.h"
#include "platform/visa/visa.h"
#include "platform/visa/peers.h"
#include "support/patience.h"

using namespace visa_test;

namespace {

// Owns a default resource manager for one scope. A failed open is only a non-fatal expectation, so
// rm can stay VI_NULL and the test goes on. The destructor closes rm, which, as the
// resource-manager test below shows, also closes every session still open from it.
struct Rm {
    ViSession rm = VI_NULL;
    Rm() { EXPECT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS); }
    ~Rm() { viClose(rm); }
};

// Writes the whole string in one viWrite. On success it checks that every byte was counted as
// written. On failure it checks no count, since the comparison is then with itself. It returns the
// status so the caller can assert on it.
ViStatus WriteText(ViSession s, const std::string& text) {
    ViUInt32 written = 0;
    ViStatus st = viWrite(s, text.data(), static_cast<ViUInt32>(text.size()), &written);
    EXPECT_EQ(written, st == VI_SUCCESS ? text.size() : written);
    return st;
}

// Answers each command with the text the test maps it to, sent in the given pieces.
std::function<void(int)> Answering(std::vector<std::string> pieces, int pauseMs = 0) {
    // The pieces and pause are copied into the handler, so it outlives this call. The loop runs
    // until ReadCommand gives an empty command. For each command it sends every piece in order,
    // waiting pauseMs after each one, so a pause makes the pieces likely to arrive as separate
    // segments. With no pieces, the peer reads commands and never answers.
    return [pieces, pauseMs](int fd) {
        while (!ReadCommand(fd).empty()) {
            for (const std::string& p : pieces) {
                SendAll(fd, p);
                if (pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            }
        }
    };
}

// Tells when a read on another thread has begun to wait for the instrument: before its first
// wait the session layer asks the wait hook whether the waiting thread draws windows.
std::atomic<int> gWaitsBegun{0};

// Only the VI_WAIT_QUERY phase is counted. Any other phase passes through without effect.
bool NoteWaitBegun(int phase) {
    if (phase == VI_WAIT_QUERY) ++gWaitsBegun;
    return false;  // no thread here draws windows: waits go in one piece
}

// The counter is reset before the hook is installed, so a count left by an earlier test cannot
// make Begun true early. The hook is global, so only one watch should exist at a time. Copying is
// deleted so the hook is removed exactly once, by the destructor.
struct WaitWatch {
    WaitWatch() {
        gWaitsBegun = 0;
        viSetWaitHook(&NoteWaitBegun);
    }
    ~WaitWatch() { viSetWaitHook(nullptr); }
    WaitWatch(const WaitWatch&) = delete;
    WaitWatch& operator=(const WaitWatch&) = delete;
    // True once a wait has begun.
    bool Begun() const {
        // Polls the counter through testsupport::Eventually, sleeping 1 ms between polls, and
        // returns what Eventually reports.
        return testsupport::Eventually([] { return gWaitsBegun.load() > 0; },
                                       [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    }
};

}  // namespace

TEST(TcpSession, EachReadEndsAtTheEndOfOneReply) {
    // Two replies in one segment: each read takes one, terminator included.
    TcpPeer peer(Answering({"ZRN40, v1.06/a/b, SN1\n\r0\n\r"}));
    Rm rm;
    ViSession s;
    // The second reply is not answered to a second command. It is already buffered from the same
    // segment, so the second read must come from the session's buffer.
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    ASSERT_EQ(WriteText(s, "\r*IDN?\r"), VI_SUCCESS);
    ViStatus st;
    EXPECT_EQ(ReadText(s, 1500, &st), "ZRN40, v1.06/a/b, SN1\n\r");
    EXPECT_EQ(st, VI_SUCCESS);
    EXPECT_EQ(ReadText(s, 1500, &st), "0\n\r");
    EXPECT_EQ(st, VI_SUCCESS);
    viClose(s);
}

TEST(TcpSession, ReplySplitAcrossSegmentsIsReadWhole) {
    // The terminator itself is split between two segments.
    TcpPeer peer(Answering({"192.168", ".0.25\n", "\r"}, 5));
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    // The three pauses must fit inside the time-out, so it is raised above the default.
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
    ASSERT_EQ(WriteText(s, ":SYST:COMM:SOCK:ADDR?\r"), VI_SUCCESS);
    ViStatus st;
    EXPECT_EQ(ReadText(s, 512, &st), "192.168.0.25\n\r");
    EXPECT_EQ(st, VI_SUCCESS);
}

TEST(TcpSession, ReadEndingAtItsCountReportsMaxCountAndKeepsTheRest) {
    TcpPeer peer(Answering({"HELLO WORLD\n\r"}));
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    ASSERT_EQ(WriteText(s, "Q?\r"), VI_SUCCESS);
    ViStatus st;
    // The count is reached first. Five bytes "HELLO" come back with VI_SUCCESS_MAX_CNT, and the 8
    // bytes " WORLD\n\r" stay buffered. The next read returns them and ends at the terminator with
    // plain VI_SUCCESS.
    EXPECT_EQ(ReadText(s, 5, &st), "HELLO");
    EXPECT_EQ(st, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(ReadText(s, 100, &st), " WORLD\n\r");
    EXPECT_EQ(st, VI_SUCCESS);
}

TEST(TcpSession, SuppressedEndReadsBlocksToTheirCount) {
    // A definite-length block whose data holds terminator bytes.
    std::string data(572, 'x');
    data[10] = '\n';
    data[11] = '\r';
    data[300] = '\n';
    data[301] = '\r';
    // The header "#3572" follows the IEEE 488.2 definite-length form: the digit 3 says three
    // length digits follow, and 572 is the data length. The data carries "\n\r" at offsets 10 and
    // 300, and the reply is split at offset 200 with a 5 ms pause.
    TcpPeer peer(Answering({"#3572" + data.substr(0, 200), data.substr(200) + "\n\r"}, 5));
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
    ASSERT_EQ(WriteText(s, "\r:SYST:SET?\r"), VI_SUCCESS);
    // End detection is switched off before the first read, so even the short header reads ignore
    // terminators and stop only at their counts.
    ASSERT_EQ(viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE), VI_SUCCESS);
    ViStatus st;
    EXPECT_EQ(ReadText(s, 2, &st), "#3");
    EXPECT_EQ(st, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(ReadText(s, 3, &st), "572");
    // 574 = 572 data bytes plus the trailing "\n\r". Both embedded terminators pass through, and
    // the read ends by count, hence VI_SUCCESS_MAX_CNT.
    EXPECT_EQ(ReadText(s, 574, &st), data + "\n\r");
    EXPECT_EQ(st, VI_SUCCESS_MAX_CNT);
}

TEST(TcpSession, TimeOutReportsTheBytesReceived) {
    TcpPeer peer(Answering({"0123456789"}));
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 1000);
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
    ASSERT_EQ(WriteText(s, "TRAC? INT1\r"), VI_SUCCESS);
    ViStatus st;
    // Ten bytes arrive with no terminator, and end detection is suppressed. The 100-byte read
    // therefore waits out the full 1000 ms and still hands back the 10 bytes, with VI_ERROR_TMO.
    EXPECT_EQ(ReadText(s, 100, &st), "0123456789");
    EXPECT_EQ(st, VI_ERROR_TMO);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 100);
    // Nothing at all: a failed read with no byte.
    EXPECT_EQ(ReadText(s, 100, &st), "");
    EXPECT_EQ(st, VI_ERROR_TMO);
    // Immediate time-out: only what is already there.
    viSetAttribute(s, VI_ATTR_TMO_VALUE, VI_TMO_IMMEDIATE);
    EXPECT_EQ(ReadText(s, 100, &st), "");
    EXPECT_EQ(st, VI_ERROR_TMO);
}

TEST(TcpSession, DataWithoutTerminatorEndsAtAPauseOfTheStream) {
    // The trace service's short reply: a header of commas and no terminator.
    TcpPeer peer(Answering({"0,0,0,0,0,0,2500,0,0,0,0,0,7,0,0,"}));
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 5000);
    ASSERT_EQ(WriteText(s, "GET /courbe HTTP/1.1\r\n"), VI_SUCCESS);
    ViStatus st;
    // End detection is on here but no terminator ever comes. The reply is 33 bytes, below the
    // count of 55, yet the read returns VI_SUCCESS well inside the 5000 ms time-out, because a
    // pause in the stream ends it.
    EXPECT_EQ(ReadText(s, 55, &st), "0,0,0,0,0,0,2500,0,0,0,0,0,7,0,0,");
    EXPECT_EQ(st, VI_SUCCESS);
}

TEST(TcpSession, ClosedConnectionEndsTheReplyThenFails) {
    // The peer answers one command with "LAST", which has no terminator, then shuts down only its
    // sending side.
    TcpPeer peer([](int fd) {
        ReadCommand(fd);
        SendAll(fd, "LAST");
        shutdown(fd, SHUT_WR);
    });
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    ASSERT_EQ(WriteText(s, "X\r"), VI_SUCCESS);
    ViStatus st;
    // The closed stream ends the reply: the buffered bytes come back as a success. Only the next
    // read, which finds nothing, reports VI_ERROR_CONN_LOST.
    EXPECT_EQ(ReadText(s, 100, &st), "LAST");
    EXPECT_EQ(st, VI_SUCCESS);
    EXPECT_EQ(ReadText(s, 100, &st), "");
    EXPECT_EQ(st, VI_ERROR_CONN_LOST);
}

TEST(TcpSession, FlushOfTheReadBufferDropsStaleBytes) {
    TcpPeer peer([](int fd) {
        // These bytes are sent before any command, so they are unsolicited and must not reach a
        // later read.
        SendAll(fd, "stale reply\n\rmore stale");
        while (!ReadCommand(fd).empty()) SendAll(fd, "fresh\n\r");
    });
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    ViStatus st;
    EXPECT_EQ(ReadText(s, 3, &st), "sta");  // part of it now sits in the session
    // The sleep gives the rest of the stale bytes time to reach the socket, so the read-buffer
    // flush has to drop those as well as what the session holds. Without this, the read after the
    // command would begin with "le reply\n\r".
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_EQ(viFlush(s, VI_WRITE_BUF), VI_SUCCESS);
    ASSERT_EQ(viFlush(s, VI_READ_BUF), VI_SUCCESS);
    ASSERT_EQ(WriteText(s, "Q?\r"), VI_SUCCESS);
    EXPECT_EQ(ReadText(s, 100, &st), "fresh\n\r");
}

TEST(TcpSession, ExclusiveLockRefusesASecondOpen) {
    TcpPeer peer(Answering({"ok\n\r"}));
    Rm rm;
    // second starts at a non-null value so the test can see that a refused open writes VI_NULL
    // back.
    ViSession first, second = 77;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_EXCLUSIVE_LOCK, 0, &first), VI_SUCCESS);
    // Even with a 50 ms open time-out, the held lock is reported as VI_ERROR_RSRC_LOCKED.
    EXPECT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_EXCLUSIVE_LOCK, 50, &second), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(second, VI_NULL);

    // Another process is refused too.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child opens its own resource manager, so the refusal must come from a lock seen across
    // processes. Its exit code is 0 only on VI_ERROR_RSRC_LOCKED. _exit skips atexit handlers and
    // static destructors in the child.
    if (child == 0) {
        ViSession crm, cs;
        viOpenDefaultRM(&crm);
        _exit(viOpen(crm, peer.Resource().c_str(), VI_EXCLUSIVE_LOCK, 0, &cs) == VI_ERROR_RSRC_LOCKED ? 0 : 1);
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);

    // A session without lock (the trace service's) still opens.
    ViSession shared;
    EXPECT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &shared), VI_SUCCESS);
    viClose(shared);

    ASSERT_EQ(viClose(first), VI_SUCCESS);
    // The exclusive lock was released by viClose(first), so the same exclusive open that failed
    // above now succeeds.
    EXPECT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_EXCLUSIVE_LOCK, 0, &second), VI_SUCCESS);
    viClose(second);
}

TEST(TcpSession, AbortFromAnotherThreadEndsABlockedRead) {
    TcpPeer peer(Answering({"late\n\r"}));
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    // The 20 s time-out is far beyond kMustCome, so the read can end in time only through the
    // abort.
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 20000);
    WaitWatch watch;
    auto reader = std::async(std::launch::async, [s] {
        ViStatus st;
        std::string text = ReadText(s, 100, &st);
        return st;
    });
    // The watch is created before the reader starts, so the hook sees the reader's first wait.
    // Aborting only after the wait has begun makes the test exercise ending a blocked read rather
    // than refusing a new one.
    ASSERT_TRUE(watch.Begun()) << "the read never began to wait";
    viAbortWaits(s);
    ASSERT_EQ(reader.wait_for(testsupport::kMustCome), std::future_status::ready);
    EXPECT_EQ(reader.get(), VI_ERROR_ABORT);
    // The request stays until cleared: a new wait ends at once.
    ViStatus st;
    // No command was written before the first read, so nothing is buffered here. The read fails at
    // once because the abort request is still set.
    ReadText(s, 100, &st);
    EXPECT_EQ(st, VI_ERROR_ABORT);
    viClearAbort(s);
    ASSERT_EQ(WriteText(s, "Q?\r"), VI_SUCCESS);
    // This reply answers "Q?\r". The peer never answered the aborted read, because no command had
    // been sent.
    EXPECT_EQ(ReadText(s, 100, &st), "late\n\r");
    EXPECT_EQ(st, VI_SUCCESS);
}

TEST(TcpSession, ClosingASessionEndsItsBlockedRead) {
    // With no pieces the peer never replies. Under an infinite time-out, only the close can end
    // the read.
    TcpPeer peer(Answering({}));
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, VI_TMO_INFINITE);
    WaitWatch watch;
    auto reader = std::async(std::launch::async, [s] {
        ViStatus st;
        ReadText(s, 100, &st);
        return st;
    });
    // Closed while the read waits, however late its thread starts.
    ASSERT_TRUE(watch.Begun()) << "the read never began to wait";
    ASSERT_EQ(viClose(s), VI_SUCCESS);
    ASSERT_EQ(reader.wait_for(testsupport::kMustCome), std::future_status::ready);
    EXPECT_EQ(reader.get(), VI_ERROR_ABORT);
    ViStatus st;
    ReadText(s, 100, &st);
    // The handle was closed, so it is no longer a valid object, even though it is the same numeric
    // value.
    EXPECT_EQ(st, VI_ERROR_INV_OBJECT);
}

TEST(TcpSession, ClosingTheResourceManagerClosesItsSessions) {
    std::atomic<bool> peerSawEnd{false};
    // The handler marks peerSawEnd once ReadCommand gives an empty command, that is, once the
    // session's connection has ended.
    TcpPeer peer([&](int fd) {
        while (!ReadCommand(fd).empty()) {}
        peerSawEnd = true;
    });
    // A plain ViSession is used here instead of Rm, because the test closes the manager itself and
    // then expects a second close to fail.
    ViSession rm, s, port80;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm, peer.Resource().c_str(), VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &port80), VI_SUCCESS);
    ViSession owner = VI_NULL;
    ASSERT_EQ(viGetAttribute(port80, VI_ATTR_RM_SESSION, &owner), VI_SUCCESS);
    EXPECT_EQ(owner, rm);
    // Closing the manager found through VI_ATTR_RM_SESSION invalidates both sessions opened from
    // it. Every later call on s, port80 or rm therefore gets VI_ERROR_INV_OBJECT.
    ASSERT_EQ(viClose(owner), VI_SUCCESS);
    EXPECT_EQ(viWrite(s, "X\r", 2, nullptr), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(viClose(port80), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(viClose(rm), VI_ERROR_INV_OBJECT);
    // Polls every 5 ms until the peer has seen its connection end, which shows the close reached
    // the socket and did not only invalidate the handles.
    EXPECT_TRUE(testsupport::Eventually([&] { return peerSawEnd.load(); },
                                        [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }));
    // The lock went with the session.
    Rm again;
    ViSession s2;
    EXPECT_EQ(viOpen(again.rm, peer.Resource().c_str(), VI_EXCLUSIVE_LOCK, 0, &s2), VI_SUCCESS);
}

TEST(TcpSession, AttributesKeepTheirValuesAndRefuseBadOnes) {
    TcpPeer peer(Answering({}));
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS);
    ViUInt32 tmo = 0;
    ASSERT_EQ(viGetAttribute(s, VI_ATTR_TMO_VALUE, &tmo), VI_SUCCESS);
    // 2000 ms is the time-out a new session starts with.
    EXPECT_EQ(tmo, 2000u);
    EXPECT_EQ(viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000), VI_SUCCESS);
    viGetAttribute(s, VI_ATTR_TMO_VALUE, &tmo);
    EXPECT_EQ(tmo, 3000u);
    EXPECT_EQ(viSetAttribute(s, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS), VI_SUCCESS);
    EXPECT_EQ(viSetAttribute(s, VI_ATTR_RD_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS), VI_SUCCESS);
    ViUInt16 mode = 0;
    viGetAttribute(s, VI_ATTR_RD_BUF_OPER_MODE, &mode);
    EXPECT_EQ(mode, VI_FLUSH_ON_ACCESS);
    // A value outside the known modes, or a boolean other than VI_TRUE or VI_FALSE, is refused
    // with VI_ERROR_NSUP_ATTR_STATE. The stored value stays as it was.
    EXPECT_EQ(viSetAttribute(s, VI_ATTR_RD_BUF_OPER_MODE, 9), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_EQ(viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, 2), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_EQ(viSetAttribute(s, VI_ATTR_RM_SESSION, 5), VI_ERROR_ATTR_READONLY);
    EXPECT_EQ(viSetAttribute(s, 0x12345, 5), VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(viSetBuf(s, VI_READ_BUF | VI_WRITE_BUF, 50000), VI_SUCCESS);
    char name[VI_FIND_BUFLEN];
    ASSERT_EQ(viGetAttribute(s, VI_ATTR_RSRC_NAME, name), VI_SUCCESS);
    EXPECT_EQ(std::string(name), peer.Resource());
    // VI_ATTR_MANF_ID exists for USB resources but is refused on a TCP socket session.
    EXPECT_EQ(viGetAttribute(s, VI_ATTR_MANF_ID, &mode), VI_ERROR_NSUP_ATTR);
}

TEST(TcpSession, BadResourceStringsAndAbsentInstrumentsAreRefused) {
    Rm rm;
    const char* bad[] = {"",
                         "TCPIP0::",
                         "TCPIP0::127.0.0.1::SOCKET",
                         "TCPIP0::127.0.0.1::0::SOCKET",
                         "TCPIP0::127.0.0.1::70000::SOCKET",
                         "TCPIP0::127.0.0.1::2x3::SOCKET",
                         "TCPIP0::127.0.0.1::23::INSTR",
                         "TCPIP0::::23::SOCKET",
                         "TCPIP0::host name::23::SOCKET",
                         "USB::0x5A52::0x0040::RAW",
                         "USB::0xZZ::0x0040::S1::RAW",
                         "USB::0x5A52::0x12345::S1::RAW",
                         "USB::0x5A52::0x0040::../x::RAW",
                         "USB::0x5A52::0x0040::S1::INSTR",
                         "GPIB0::1::INSTR"};
    // Each name must be refused with VI_ERROR_INV_RSRC_NAME, and the output must be reset from 99
    // to VI_NULL. The cases are: empty name, missing port, port 0, port above 65535, non-digit
    // port, INSTR suffix, empty host, host with a space, USB without serial, non-hex vendor, model
    // wider than 16 bits, serial with path characters, USB INSTR, and GPIB.
    for (const char* text : bad) {
        ViSession s = 99;
        EXPECT_EQ(viOpen(rm.rm, text, VI_NO_LOCK, 0, &s), VI_ERROR_INV_RSRC_NAME) << text;
        EXPECT_EQ(s, VI_NULL) << text;
    }
    ViSession s;
    EXPECT_EQ(viOpen(rm.rm, nullptr, VI_NO_LOCK, 0, &s), VI_ERROR_INV_RSRC_NAME);
    // Access mode 7 is not a mode the open accepts. The handle 0xDEAD was never opened by the
    // manager.
    EXPECT_EQ(viOpen(rm.rm, "TCPIP0::127.0.0.1::23::SOCKET", 7, 0, &s), VI_ERROR_INV_ACC_MODE);
    EXPECT_EQ(viOpen(0xDEAD, "TCPIP0::127.0.0.1::23::SOCKET", VI_NO_LOCK, 0, &s), VI_ERROR_INV_OBJECT);

    int closedPort;
    {
        TcpPeer gone(Answering({}));
        closedPort = gone.Port();
    }
    const std::string refused = "TCPIP0::127.0.0.1::" + std::to_string(closedPort) + "::SOCKET";
    EXPECT_EQ(viOpen(rm.rm, refused.c_str(), VI_NO_LOCK, 0, &s), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(viOpen(rm.rm, "USB::0x5A52::0x0040::NOSUCHUNIT::RAW", VI_EXCLUSIVE_LOCK, 0, &s), VI_ERROR_RSRC_NFOUND);
}

TEST(TcpSession, PortMapRedirectsFixedPorts) {
    TcpPeer peer(Answering({"mapped\n\r"}));
    // Entries are "from=to" pairs separated by commas. "bad" and "x=3" do not parse, and 99999 is
    // outside the port range. Those three therefore leave 25 as 25, and 443, which is absent, also
    // maps to itself.
    const std::string map = "80=1,bad,23=" + std::to_string(peer.Port()) + ",x=3,25=99999";
    setenv(kTcpPortMapEnv, map.c_str(), 1);
    EXPECT_EQ(MappedTcpPort(23), peer.Port());
    EXPECT_EQ(MappedTcpPort(80), 1);
    EXPECT_EQ(MappedTcpPort(25), 25);
    EXPECT_EQ(MappedTcpPort(443), 443);
    Rm rm;
    ViSession s;
    ASSERT_EQ(viOpen(rm.rm, "TCPIP0::127.0.0.1::23::SOCKET", VI_EXCLUSIVE_LOCK, 0, &s), VI_SUCCESS);
    // The map is consulted at open time only. After unsetenv, 23 maps to itself again, but the
    // session already open keeps talking to the peer.
    unsetenv(kTcpPortMapEnv);
    EXPECT_EQ(MappedTcpPort(23), 23);
    ASSERT_EQ(WriteText(s, "Q?\r"), VI_SUCCESS);
    ViStatus st;
    EXPECT_EQ(ReadText(s, 100, &st), "mapped\n\r");
}
