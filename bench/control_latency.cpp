// Latency of a main-panel control: from the commit of the CH1 coupling ring
// (as a user's change reaches the panel's callback) to the arrival of the last
// byte of its command at the simulated instrument, reported as a distribution
// (median, p90) over many commits. Beside it, in the same run and measured the
// same way, a write of the same bytes on the program's own command session and
// a bare write on a plain TCP socket to the same instrument: at tens of
// microseconds all three are set by thread wake-ups, so they are shown as
// figures of their own, not as a ratio. The panel refresh that follows the
// command (MAJ_controleScope) is not part of the measured latency.
//
// ZRN_BENCH_SHORT=1 (or --short): 20 commits of each instead of 400.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "app/CallbackTable.h"
#include "windows/common/Fenetres.h"
#include "app/Main.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/communication.h"
#include "core/ScaleTables.h"
#include "windows/panel/controleScope.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "platform/visa/visa.h"
#include "sim/SimServer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<SimInstrument> gScope;
std::unique_ptr<SimServer> gServer;
int gPanel = 0;
int gRawSocket = -1;
std::vector<double> gControlNs, gBareNs, gSessionNs;

// Time from t0 until the instrument logged `text` (at index `from` or later),
// in nanoseconds; negative when it never came.
double ArrivalAfter(Clock::time_point t0, size_t from, const std::string& text) {
    if (!gScope->waitForCommand(text, std::chrono::seconds(2), from)) return -1;
    for (const SimLogEntry& e : gScope->logSince(from)) {
        std::string t = e.text;
        if (!t.empty() && t[0] == ':') t.erase(0, 1);
        if (t == text) return std::chrono::duration<double, std::nano>(e.time - t0).count();
    }
    return -1;
}

bool Prepare() {
    gScope = std::make_unique<SimInstrument>();
    gServer = std::make_unique<SimServer>(*gScope);
    std::string error;
    if (!gServer->start(&error)) {
        std::fprintf(stderr, "simulated instrument: %s\n", error.c_str());
        return false;
    }
    setenv(kTcpPortMapEnv, gServer->portMap().c_str(), 1);
    std::strcpy(data.ipAddress, "127.000.000.001");
    if (InitCom(gServer->commandResource().c_str(), &session) < 0) return false;

    ::Setup.modelNumber = 40;
    SelectSensRange(40);
    data = init_par;
    data.probeCh1 = data.probeCh2 = 1.0f;
    data.shownCh1 = data.shownCh2 = 1;
    data.sensitivityCh1 = data.sensitivityCh2 = 8;
    data.timeBaseIndex = data.requestedTimeBaseIndex = 18;
    std::memcpy(data.unitCh1, "V\0\0", 4);
    std::memcpy(data.unitCh2, "V\0\0", 4);
    uitest::EnableScriptedPopups(true);
    RegisterAllCallbacks();
    gPanel = LoadPanel(0, kFichierUIR, kCtrlPanelResource);
    if (gPanel <= 0) return false;
    FenPrinc[FenCtrl] = gPanel;
    ResetDialCom();
    CreateControleScope();

    gRawSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(gServer->commandPort()));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (connect(gRawSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    int one = 1;
    setsockopt(gRawSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

void BM_CouplingControl(benchmark::State& state) {
    int coupling = 0;
    for (auto _ : state) {
        coupling = coupling == 0 ? 1 : 0;
        const std::string text = coupling == 0 ? "INP1:COUP AC" : "INP1:COUP DC";
        const size_t from = gScope->logSize();
        const Clock::time_point t0 = Clock::now();
        uitest::SetValueAsUser(gPanel, PANCTRL_COUPL_CH1, coupling);
        const double ns = ArrivalAfter(t0, from, text);
        if (ns < 0) {
            state.SkipWithError("command never arrived");
            return;
        }
        // The refresh's trigger delay also arrives before the next round.
        gScope->waitFor([](const SimLogEntry& e) { return e.text.find("SWE:OFFS:TIME") != std::string::npos; },
                        std::chrono::seconds(2), from);
        state.SetIterationTime(ns * 1e-9);
        gControlNs.push_back(ns);
    }
}

void BM_BareSocketWrite(benchmark::State& state) {
    int coupling = 0;
    for (auto _ : state) {
        coupling = coupling == 0 ? 1 : 0;
        const std::string text = coupling == 0 ? "INP1:COUP AC" : "INP1:COUP DC";
        const std::string bytes = ":" + text + "\r";
        const size_t from = gScope->logSize();
        const Clock::time_point t0 = Clock::now();
        if (write(gRawSocket, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("write failed");
            return;
        }
        const double ns = ArrivalAfter(t0, from, text);
        if (ns < 0) {
            state.SkipWithError("command never arrived");
            return;
        }
        state.SetIterationTime(ns * 1e-9);
        gBareNs.push_back(ns);
    }
}

// The same bytes written straight on the program's own command session.
void BM_SessionWrite(benchmark::State& state) {
    int coupling = 0;
    for (auto _ : state) {
        coupling = coupling == 0 ? 1 : 0;
        const std::string text = coupling == 0 ? "INP1:COUP AC" : "INP1:COUP DC";
        std::string bytes = ":" + text + "\r";
        const size_t from = gScope->logSize();
        const Clock::time_point t0 = Clock::now();
        ViUInt32 written = 0;
        viWrite(session, reinterpret_cast<ViBuf>(bytes.data()), static_cast<ViUInt32>(bytes.size()), &written);
        const double ns = ArrivalAfter(t0, from, text);
        if (ns < 0) {
            state.SkipWithError("command never arrived");
            return;
        }
        state.SetIterationTime(ns * 1e-9);
        gSessionNs.push_back(ns);
    }
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void Report(const char* what, const std::vector<double>& ns) {
    std::printf("%-56s median %7.1f us   p90 %7.1f us   (%zu)\n", what, Percentile(ns, 0.5) / 1000,
                Percentile(ns, 0.9) / 1000, ns.size());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    bool shortRun = false;
    for (int i = 1; i < argc; ++i) shortRun = shortRun || std::strcmp(argv[i], "--short") == 0;
    if (const char* e = std::getenv("ZRN_BENCH_SHORT"); e && *e && std::strcmp(e, "0") != 0) shortRun = true;
    const int commits = shortRun ? 20 : 400;
    benchmark::RegisterBenchmark("BM_SessionWrite", BM_SessionWrite)
        ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(commits);
    benchmark::RegisterBenchmark("BM_BareSocketWrite", BM_BareSocketWrite)
        ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(commits);
    benchmark::RegisterBenchmark("BM_CouplingControl", BM_CouplingControl)
        ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(commits);
    benchmark::Initialize(&argc, argv);
    if (!Prepare()) {
        std::fprintf(stderr, "could not set up the instrument and the panel\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    Report("control commit -> command at instrument", gControlNs);
    Report("write on the program's session -> command at instrument", gSessionNs);
    Report("bare socket write -> command at instrument", gBareNs);
    if (!gScope->unknownCommands().empty())
        std::printf("unknown command at the instrument: %s\n", gScope->unknownCommands().front().c_str());
    FenPrinc[FenCtrl] = 0;
    uitest::Reset();
    if (gRawSocket >= 0) close(gRawSocket);
    CloseComm(&session, 0);
    gServer->stop();
    benchmark::Shutdown();
    return 0;
}
