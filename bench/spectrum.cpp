// Spectrum view: three spectra per display cycle, and the window's drawing at 1280 x 800.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/Fft.h"

namespace {

std::vector<int32_t> SineInput(int periods) {
    std::vector<int32_t> in(kFftPoints);
    for (int i = 0; i < kFftPoints; ++i)
        in[i] = static_cast<int32_t>(
                    std::lround(128.0 + 60.0 * std::sin(2.0 * 3.14159265358979 * periods * i / kFftPoints))) *
                    1024 +
                0x60000;
    return in;
}

void BM_ThreeSpectraPerCycle(benchmark::State& state) {
    const std::vector<int32_t> in[3] = {SineInput(10), SineInput(37), SineInput(123)};
    static uint32_t out[3][kFftPoints];
    const int16_t window = static_cast<int16_t>(state.range(0));
    const int16_t scale = static_cast<int16_t>(state.range(1));
    for (auto _ : state) {
        for (int t = 0; t < 3; ++t) {
            Fft(in[t].data(), in[t].size(), 0, 1, window, out[t], scale, 8.0 / 262143.0);
            FftApplyPosition(out[t], 22);
        }
        benchmark::DoNotOptimize(out);
    }
}
// Aim: below 0.3 ms per cycle.
BENCHMARK(BM_ThreeSpectraPerCycle)->Args({0, 0})->Args({4, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
