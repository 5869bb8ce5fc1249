// The refresh rate reached against the simulated instrument on loopback, as a
// ratio of its limit 1 / (50 ms + round trip), and the process's CPU use at
// that rate (getrusage; the simulated instrument runs in the same process and
// is counted too). The round trip is measured first in the same run, with the
// same request on the same port-80 session.
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "windows/common/Fenetres.h"
#include "core/SetupRecord.h"
#include "windows/display/Trace.h"
#include "core/TraceReply.h"
#include "link/GestionConfig.h"
#include "link/communication.h"
#include "platform/ui/uitest.h"
#include "platform/visa/virtual_usb.h"
#include "sim/SimServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sums user and system time of this whole process, so the simulated instrument's server threads
// count too; seconds and microseconds of both are added separately.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Mean time of one request and its whole reply on the port-80 session.
double RoundTripSeconds(int count) {
    // The clock runs from before the first write to after the last reply, so dividing by `count`
    // gives the mean per request, e.g. 50 requests in 0.1 s give 2 ms.
    char request[kTraceRequestTextSize];
    const int len = BuildTraceRequest(request, sizeof request, TraceLink::Network, "127.0.0.1");
    std::vector<uint8_t> buf(kTraceReplyMaxBytes);
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        ViUInt32 n = 0;
        viWrite(HTTP_session, request, static_cast<ViUInt32>(len), &n);
        size_t have = 0;
        for (;;) {
            const TraceFrame f = FrameTraceReply(TraceLink::Network, buf.data(), have);
            // Stops once the framer has a whole reply or an error, or asks for no more bytes than
            // are already held, where reading further could not help.
            if (f.code != TRACE_NEED_MORE || f.needed <= have) break;
            ViUInt32 got = 0;
            viRead(HTTP_session, buf.data() + have, static_cast<ViUInt32>(f.needed - have), &got);
            // A read that yields nothing ends the measurement with -1.
            if (got == 0) return -1;
            have += got;
        }
    }
    return std::chrono::duration<double>(Clock::now() - t0).count() / count;
}

}  // namespace

int main(int argc, char** argv) {
    // Overwrite flag 0: a platform or resource folder already set by the caller is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
    QApplication app(argc, argv);
    RegisterTraceCallbacks();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;

    SimInstrument scope;
    SimServer server(scope);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "simulated instrument: %s\n", error.c_str());
        return 1;
    }
    // Unlike the two defaults above, this overwrites any value already in the environment.
    setenv(kTcpPortMapEnv, server.portMap().c_str(), 1);
    // `data` is replaced whole, which also replaces `ipAddress`, so the address is written again
    // after each assignment.
    data = init_par;
    std::strcpy(data.ipAddress, "127.000.000.001");
    DialUSB = 0;
    // Fails when InitCom reports an error or leaves no port-80 session open.
    if (InitCom(server.commandResource().c_str(), &session) < 0 || HTTP_session == VI_NULL) {
        std::fprintf(stderr, "no link to the simulated instrument\n");
        return 1;
    }
    data = scope.database();
    std::strcpy(data.ipAddress, "127.000.000.001");
    ResetDialCom();

    // Measured before the trace display starts, so the display's polling does not share the
    // session; e.g. a 2 ms round trip gives a limit of 1 / 0.052 ≈ 19.2 cycles/s.
    const double rtt = RoundTripSeconds(50);
    const double limit = 1.0 / (0.050 + rtt);

    LancerAffichageTrace();
    // Events run for 300 ms before the counters are read, so start-up cycles are left out.
    uitest::ProcessEvents(300);  // settle
    const RefreshCounters c0 = GetRefreshCounters();
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) uitest::ProcessEvents(20);
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    const RefreshCounters c1 = GetRefreshCounters();
    FermerAffichageTrace();

    // Only processed cycles count toward the rate; rejected ones are reported beside it, e.g. 96
    // processed in 5 s give 19.2 cycles/s.
    const double rate = (c1.processed - c0.processed) / elapsed;
    std::printf("round trip          %.3f ms\n", rtt * 1e3);
    std::printf("limit               %.2f cycles/s (1 / (50 ms + round trip))\n", limit);
    std::printf("reached             %.2f cycles/s over %.1f s (%llu processed, %llu rejected)\n", rate, elapsed,
                static_cast<unsigned long long>(c1.processed - c0.processed),
                static_cast<unsigned long long>(c1.rejected - c0.rejected));
    std::printf("ratio               %.3f (aim >= 0.95)\n", rate / limit);
    std::printf("CPU                 %.1f %% of one core (aim < 10 %%)\n", 100.0 * cpu / elapsed);

    // Both sessions are closed before the server they are connected to is stopped.
    CloseCommHTTP(&HTTP_session);
    CloseComm(&session, 1);
    server.stop();
    return 0;
}
