// The capture's download of two full records (CH1 and CH2, "TRAC? INTx",
// 100010 bytes each) from the simulated instrument over loopback through the
// link layer, as a ratio of a bare blocking socket reading the same replies
// from the same instrument. The two 0.5 s pauses of the run/stop commands
// around a capture are not part of the download and are reported beside it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/CaptureRecord.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugleBlocks.h"
#include "link/communication.h"
#include "platform/visa/virtual_usb.h"
#include "sim/SimServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The same two requests on a bare socket: write, then read exactly the block.
double BareSeconds(int port, int count) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<char> buf(100010);
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        for (const char* request : {"TRAC? INT1\r", "TRAC? INT2\r"}) {
            if (write(fd, request, std::strlen(request)) < 0) return -1;
            size_t have = 0;
            while (have < buf.size()) {
                const ssize_t n = read(fd, buf.data() + have, buf.size() - have);
                if (n <= 0) return -1;
                have += size_t(n);
            }
        }
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count() / count;
    close(fd);
    return s;
}

double LinkSeconds(int count) {
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (LectureTrace(session, 0, Signal[0], 0) != 0 || LectureTrace(session, 1, Signal[1], 0) != 0) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count() / count;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    SimInstrument scope;
    SimServerOptions options;
    options.tracePort = -1;
    SimServer server(scope, options);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "simulated instrument: %s\n", error.c_str());
        return 1;
    }
    setenv(kTcpPortMapEnv, server.portMap().c_str(), 1);
    data = init_par;
    std::strcpy(data.ipAddress, "127.000.000.001");
    DialUSB = 0;
    if (InitCom(server.commandResource().c_str(), &session) < 0) {
        std::fprintf(stderr, "no link to the simulated instrument\n");
        return 1;
    }
    LinkSeconds(2);  // warm up both sides
    BareSeconds(server.commandPort(), 2);
    const double bare = BareSeconds(server.commandPort(), count);
    const double link = LinkSeconds(count);
    if (bare <= 0 || link <= 0) {
        std::fprintf(stderr, "a transfer failed\n");
        return 1;
    }
    std::printf("bare socket         %.3f ms for two records (200020 bytes)\n", bare * 1e3);
    std::printf("link layer          %.3f ms for two records\n", link * 1e3);
    std::printf("ratio               %.3f (aim >= 0.9)\n", bare / link);
    std::printf("run/stop pauses     1000 ms per capture of a running instrument (not in the ratio)\n");
    CloseComm(&session, 1);
    server.stop();
    return 0;
}
