// A query round trip through the session layer (viWrite + viRead of a short
// reply) against a loopback peer, next to the same exchange on a bare blocking
// socket against the same kind of peer; the ratio of the two is printed last.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/visa/visa.h"

namespace {

// This reply is 29 bytes and ends in "\n\r". The bare client reads until that pair arrives, and
// both benchmarks accept only exactly 29 bytes.
const std::string kReply = "ZRN40, v1.06/0/WIFI, 123456\n\r";

// Answers every command (text up to a carriage return) with kReply.
class QueryPeer {
public:
    // Binding with port 0 lets the kernel pick a free loopback port, which getsockname then reads
    // back. The acceptor thread starts one Serve worker per accepted connection.
    QueryPeer() {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listen_, 4);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] {
            for (;;) {
                int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                // Only the acceptor thread appends to fds_ and workers_. The destructor reads them
                // only after joining it.
                fds_.push_back(fd);
                workers_.emplace_back([fd] { Serve(fd); });
            }
        });
    }
    ~QueryPeer() {
        // Shutting the listening socket down makes the blocked accept4 fail, so the acceptor loop
        // returns and can be joined.
        shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        // Shutting each connection down makes its worker's recv return 0. The descriptors are
        // closed only after the workers are joined, so no worker uses a closed descriptor.
        for (int fd : fds_) shutdown(fd, SHUT_RDWR);
        for (auto& t : workers_) t.join();
        for (int fd : fds_) close(fd);
        close(listen_);
    }
    int Port() const { return port_; }

private:
    // Sends one reply per carriage return received. A command split across reads, or several
    // commands in one read, each get exactly one reply. TCP_NODELAY sends the short reply without
    // waiting to batch it.
    static void Serve(int fd) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char buffer[256];
        for (;;) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == '\r') send(fd, kReply.data(), kReply.size(), MSG_NOSIGNAL);
        }
    }
    int listen_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<int> fds_;
    std::vector<std::thread> workers_;
};

void BM_SessionQuery(benchmark::State& state) {
    QueryPeer peer;
    ViSession rm, s;
    viOpenDefaultRM(&rm);
    const std::string resource = "TCPIP0::127.0.0.1::" + std::to_string(peer.Port()) + "::SOCKET";
    if (viOpen(rm, resource.c_str(), VI_NO_LOCK, 0, &s) != VI_SUCCESS) {
        state.SkipWithError("open failed");
        return;
    }
    // VISA timeouts are in milliseconds, so a read waits up to 3 s.
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
    char reply[1500];
    for (auto _ : state) {
        ViUInt32 got = 0;
        viWrite(s, "*IDN?\r", 6, nullptr);
        // This passes only when the whole 29-byte reply comes back from a single viRead.
        if (viRead(s, reply, sizeof reply, &got) != VI_SUCCESS || got != kReply.size()) {
            state.SkipWithError("bad reply");
            break;
        }
    }
    // Closing the resource manager also closes the session opened under it. The peer is torn down
    // afterwards, when it leaves scope.
    viClose(rm);
}

void BM_BareSocketQuery(benchmark::State& state) {
    QueryPeer peer;
    // The same peer kind is used, with TCP_NODELAY on both ends, so the only difference from the
    // session case is the session layer.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(peer.Port()));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        state.SkipWithError("connect failed");
        close(fd);
        return;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char reply[1500];
    for (auto _ : state) {
        send(fd, "*IDN?\r", 6, MSG_NOSIGNAL);
        size_t got = 0;
        // Reads until the last two bytes received are "\n\r". The got < 2 test keeps the
        // comparison inside the buffer, and each recv is capped at the space left.
        while (got < 2 || std::memcmp(reply + got - 2, "\n\r", 2) != 0) {
            ssize_t n = recv(fd, reply + got, sizeof reply - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got != kReply.size()) {
            state.SkipWithError("bad reply");
            break;
        }
    }
    close(fd);
}

// Real time is used because each round trip waits on the peer's thread, which the caller's CPU
// time would not count.
BENCHMARK(BM_BareSocketQuery)->UseRealTime();
BENCHMARK(BM_SessionQuery)->UseRealTime();

// Keeps the median real time of each benchmark (the load of a shared machine
// makes single runs wander; the two are interleaved and repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Records only successful median aggregates, keyed by function name, then prints the runs as
    // the console reporter does.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=7", interleave = "--benchmark_enable_random_interleaving=true",
                aggregates = "--benchmark_report_aggregates_only=true", minTime = "--benchmark_min_time=0.2";
    // The defaults go right after the program name, so flags the user passes later on the command
    // line override them. The four strings must outlive args, which holds pointers into them.
    args.insert(args.begin() + 1, {reps.data(), interleave.data(), aggregates.data(), minTime.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = reporter.medians.find("BM_BareSocketQuery");
    const auto ours = reporter.medians.find("BM_SessionQuery");
    // The ratio is printed only when both medians exist and the bare one is above zero. For
    // example, 46 µs over 40 µs prints 1.15x.
    if (bare != reporter.medians.end() && ours != reporter.medians.end() && bare->second > 0)
        std::printf("session round trip / bare socket round trip (medians): %.2fx (goal <= 1.20x)\n",
                    ours->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
