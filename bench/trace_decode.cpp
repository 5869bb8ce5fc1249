// Decoding the largest trace reply (two channels with zoom blocks and the
// measurement block) on each link, against a plain copy of the same bytes.
// Goal: well under 20 µs per reply.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/TraceReply.h"
#include "sim/TraceService.h"

namespace {

std::string LargestReply(bool usb) {
    SimTraceSettings s;
    s.zoomRatio = 2;
    s.measurementsOn = true;
    return MakeTraceReply(s, 0.01, TraceReplyFault::None, usb);
}

void Decode(benchmark::State& state, bool usb) {
    const std::string reply = LargestReply(usb);
    const auto* p = reinterpret_cast<const uint8_t*>(reply.data());
    static TraceReply out;
    for (auto _ : state) {
        int rc = DecodeTraceReply(usb ? TraceLink::Usb : TraceLink::Network, p, reply.size(), out);
        if (rc != TRACE_OK) state.SkipWithError("reply rejected");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

void BM_DecodeLargestNetworkReply(benchmark::State& state) {
    Decode(state, false);
}
void BM_DecodeLargestUsbReply(benchmark::State& state) {
    Decode(state, true);
}

// Baseline: copying the same bytes once.
void BM_CopyLargestReplyBaseline(benchmark::State& state) {
    const std::string reply = LargestReply(false);
    static uint8_t dst[kTraceReplyMaxBytes];
    for (auto _ : state) {
        std::memcpy(dst, reply.data(), reply.size());
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

// The framing step the refresh thread runs after each read.
void BM_FrameNetworkReply(benchmark::State& state) {
    const std::string reply = LargestReply(false);
    const auto* p = reinterpret_cast<const uint8_t*>(reply.data());
    for (auto _ : state) benchmark::DoNotOptimize(FrameTraceReply(TraceLink::Network, p, reply.size()));
}

}  // namespace

BENCHMARK(BM_CopyLargestReplyBaseline);
BENCHMARK(BM_DecodeLargestNetworkReply);
BENCHMARK(BM_DecodeLargestUsbReply);
BENCHMARK(BM_FrameNetworkReply);
BENCHMARK_MAIN();
