// The portable maths beside the C library's: what the same bits on every build cost per call.
// Inputs cycle through a table so neither side is folded at compile time.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "engine/core/portable_math.h"

namespace {

// The table climbs from Lo in 256 equal steps and stops one step short of Hi: for -7 and 7 the
// step is 14/256 = 0.0546875, so the last entry is 6.9453125.
template <int Lo, int Hi>
const std::array<float, 256>& Inputs() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = Lo + (Hi - Lo) * static_cast<float>(i) / static_cast<float>(t.size());
        return t;
    }();
    return table;
}

template <float (*F)(float), int Lo, int Hi>
void BM_Unary(benchmark::State& state) {
    // Fetched before the loop, so filling the table on first use is not timed.
    const auto& in = Inputs<Lo, Hi>();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index from 255 back to 0, so it has to match the table's size;
        // DoNotOptimize keeps the unused result from being dropped.
        benchmark::DoNotOptimize(F(in[i++ & 255]));
    }
}

float LibSin(float x) { return std::sin(x); }
float MySin(float x) { return eng::pm::Sin(x); }
float LibExp2(float x) { return std::exp2(x); }
float MyExp2(float x) { return eng::pm::Exp2(x); }
float LibLog2(float x) { return std::log2(x); }
float MyLog2(float x) { return eng::pm::Log2(x); }
float LibAsin(float x) { return std::asin(x); }
float MyAsin(float x) { return eng::pm::Asin(x); }
// The second argument is fixed at 0.75, so this pair covers only angles between -pi/2 and pi/2.
float LibAtan2(float x) { return std::atan2(x, 0.75f); }
float MyAtan2(float x) { return eng::pm::Atan2(x, 0.75f); }

BENCHMARK(BM_Unary<LibSin, -7, 7>)->Name("sin/libm");
BENCHMARK(BM_Unary<MySin, -7, 7>)->Name("sin/portable");
BENCHMARK(BM_Unary<LibExp2, -10, 10>)->Name("exp2/libm");
BENCHMARK(BM_Unary<MyExp2, -10, 10>)->Name("exp2/portable");
// Starts at 1 because log2 has no finite value at 0.
BENCHMARK(BM_Unary<LibLog2, 1, 4000>)->Name("log2/libm");
BENCHMARK(BM_Unary<MyLog2, 1, 4000>)->Name("log2/portable");
BENCHMARK(BM_Unary<LibAsin, -1, 1>)->Name("asin/libm");
BENCHMARK(BM_Unary<MyAsin, -1, 1>)->Name("asin/portable");
BENCHMARK(BM_Unary<LibAtan2, -5, 5>)->Name("atan2/libm");
BENCHMARK(BM_Unary<MyAtan2, -5, 5>)->Name("atan2/portable");

}  // namespace

BENCHMARK_MAIN();
