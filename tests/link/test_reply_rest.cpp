// The rest of a reply longer than its buffer, against a loopback peer written
// here: it is read and dropped up to the reply's end, and a reply that ended
// exactly at the buffer's size leaves nothing to read and no failure behind.
#include <gtest/gtest.h>

#include <string>

#include "link/communication.h"
#include "platform/visa/peers.h"
#include "platform/visa/visa.h"

using visa_test::ReadCommand;
using visa_test::ReadText;
using visa_test::SendAll;
using visa_test::TcpPeer;

namespace {

void Write(ViSession s, const std::string& text) {
    ViUInt32 written = 0;
    ASSERT_EQ(viWrite(s, reinterpret_cast<ViConstBuf>(text.data()), static_cast<ViUInt32>(text.size()), &written),
              VI_SUCCESS);
}

TEST(ReplyRest, TheRestIsDroppedAndAnEmptyEndIsNoFailure) {
    struct Case {
        const char* what;
        std::string reply;  // the answer to "Q?", sent in one piece
        std::string start;  // what a 16-byte read takes of it
    };
    const Case cases[] = {
        // Exactly 16 bytes and no terminator: the read of the rest finds nothing
        // and its time-out is the reply's end, not a failure.
        {"a reply of exactly the buffer's size", "0123456789ABCDEF", "0123456789ABCDEF"},
        {"a reply longer than the buffer", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\n\r", "0123456789ABCDEF"},
    };
    for (const Case& c : cases) {
        TcpPeer peer([&c](int fd) {
            for (std::string command; !(command = ReadCommand(fd)).empty();)
                SendAll(fd, command == "Q?\r" ? c.reply : std::string("NEXT\n\r"));
        });
        ViSession rm = VI_NULL, s = VI_NULL;
        ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
        ASSERT_EQ(viOpen(rm, peer.Resource().c_str(), VI_NO_LOCK, 0, &s), VI_SUCCESS) << c.what;
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
        Write(s, "Q?\r");
        ViStatus status = VI_SUCCESS;
        EXPECT_EQ(ReadText(s, 16, &status), c.start) << c.what;
        ASSERT_EQ(status, VI_SUCCESS_MAX_CNT) << c.what;
        EXPECT_EQ(ReadRestOfReply(s, status), VI_SUCCESS) << c.what;
        // The session's time-out is back and the next reply is read whole.
        ViUInt32 timeout = 0;
        viGetAttribute(s, VI_ATTR_TMO_VALUE, &timeout);
        EXPECT_EQ(timeout, 3000u) << c.what;
        Write(s, "N?\r");
        EXPECT_EQ(ReadText(s, 64, &status), "NEXT\n\r") << c.what;
        EXPECT_EQ(status, VI_SUCCESS) << c.what;
        viClose(s);
        viClose(rm);
    }
}

}  // namespace
